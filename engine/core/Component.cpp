#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

Component::Component(const Component& /*other*/) : LiveObject() {}

Component::~Component() = default;

Transform& Component::GetTransform() const
{
    return _gameObject->GetTransform();
}

bool Component::IsActiveAndEnabled() const
{
    return _awoken && !_markedForDestroy && _gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return Engine::Current().StartRoutine(*this, std::move(routine));
}

RoutineHandle Component::StartRoutine(float seconds, std::function<void()> action)
{
    return Engine::Current().StartRoutine(*this, seconds, std::move(action));
}
