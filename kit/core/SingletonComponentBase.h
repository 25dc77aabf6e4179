#pragma once

#include "kit/core/FrameYield.h"
#include "kit/core/Task.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"

namespace GorvoGameKit::Core
{
// What both singleton flavours share: one weak slot per concrete type T, filled by the first copy at its creation.
// A later copy destroys its whole object at creation and never runs OnSingletonAwake. With SurvivesSceneLoads the
// instance's object is kept across scene loads.
template <typename T, bool SurvivesSceneLoads>
class SingletonComponentBase : public ComponentOf<T>
{
public:
    // The live instance, or null before one registered and after it was destroyed.
    static T* Instance() { return _instance.Get(); }

    // Completes with the instance once one is alive, checking once per frame; no time-out.
    static Task<T*> AwaitInstance()
    {
        while (!Instance())
        {
            co_await FrameYield{};
        }
        co_return Instance();
    }

    // Registration happens here; subclasses hook into OnSingletonAwake instead.
    void Awake() final
    {
        if (Instance())
        {
            GameObject::Destroy(this->GetGameObject());
            return;
        }
        _instance = WeakRef<T>(static_cast<T*>(this));
        if constexpr (SurvivesSceneLoads)
        {
            this->GetGameObject().MarkSurvivesSceneLoads();
        }
        OnSingletonAwake();
    }

protected:
    virtual void OnSingletonAwake() {}

private:
    static inline WeakRef<T> _instance;
};
} // namespace GorvoGameKit::Core
