#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

// A copy is a new component: fresh token and state, attached to nothing yet.
Component::Component(const Component& other) : LiveObject(other) {}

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
