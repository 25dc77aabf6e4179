/*
 * Links a component to its surroundings: the transform and active state come from its GameObject,
 * changes of enabling or idling go to that object's scene, and routines go to the current engine.
 * All but the constructors and destructor therefore need an attached component, save that
 * IsActiveAndEnabled answers false before waking.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

// A copy is a new component: fresh token and state, attached to nothing yet; only whether it is enabled carries over.
Component::Component(const Component& other) : LiveObject(other), _enabled(other._enabled) {}

Component::~Component() = default;

Transform& Component::GetTransform() const
{
    return _gameObject->GetTransform();
}

bool Component::IsActiveAndEnabled() const
{
    // _awoken is tested first, so a fresh component with no object yet stops here before the
    // pointer is followed.
    return _awoken && _enabled && !_markedForDestroy && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
    {
        return;
    }
    // Stored before the scene is told, because the scene is handed only the component and not the
    // new value.
    _enabled = enabled;
    _gameObject->GetScene().RefreshEnabled(*this);
}

void Component::SetHookIdle(Hook hook, bool idle)
{
    _gameObject->GetScene().SetHooksIdle(*this, hook, idle);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return Engine::Current().StartRoutine(*this, std::move(routine));
}

RoutineHandle Component::StartRoutine(float seconds, std::function<void()> action)
{
    return Engine::Current().StartRoutine(*this, seconds, std::move(action));
}
