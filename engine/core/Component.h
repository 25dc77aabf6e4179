#pragma once

#include "engine/core/LiveObject.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>

class GameObject;
class Transform;
class Collider;
struct Collision;
class CloneMap;

// Base of everything attached to a GameObject. The engine calls the hooks in the order the frame defines: Awake when
// the component is created on an object active in the hierarchy (or when that object first becomes active), Start
// before its first Update, then Update / FixedUpdate / LateUpdate while the object is active, OnEnable / OnDisable when
// the object becomes active or inactive in the hierarchy (or the component is enabled or disabled), and OnDestroy once,
// at the end of the frame it is destroyed.
//
// Concrete components derive from ComponentOf<T> (ComponentOf.h, also reached through GameObject.h), which supplies the
// copy used when a template is instantiated.
class Component : public LiveObject
{
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    // Active in the hierarchy, enabled, awake and not marked for destruction: the component receives its hooks.
    bool IsActiveAndEnabled() const;

    // A disabled component on an active object still wakes (Awake) but gets no other hook and its routines wait;
    // disabling calls OnDisable and enabling OnEnable (Start too, when it has not started). The object is untouched.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // The per-frame hooks a kind defines: the frame loop walks only the components that have each one.
    enum Hook : std::uint8_t
    {
        UpdateHook = 1,
        FixedUpdateHook = 2,
        LateUpdateHook = 4
    };
    // Every hook, unless the kind says otherwise (ComponentOf works it out from the kind's own declarations).
    virtual std::uint8_t DefinedHooks() const { return UpdateHook | FixedUpdateHook | LateUpdateHook; }

    // A component with nothing to do in a hook for a while (an idle animator, a particle system with nothing live)
    // can leave that hook's walk and come back when it has work: an idle hook is not called, costs the frame nothing
    // and allocates nothing to leave or rejoin. Idle holds across disabling and enabling, and can be set from any hook
    // (the component's own included): one that comes back during the walk of that hook is called in it when its place
    // in creation order is still ahead. A copy starts with no hook idle.
    void SetHookIdle(Hook hook, bool idle);
    bool IsHookIdle(Hook hook) const { return (_idleHooks & hook) != 0; }

    // Runs a coroutine on the scaled game clock; it runs at once up to its first wait and ends with this component.
    RoutineHandle StartRoutine(Routine routine);
    // Waits that many game seconds, then calls the action.
    RoutineHandle StartRoutine(float seconds, std::function<void()> action);

    // A copy for a new object (template instantiation). References into the template are mapped in OnCloned.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Called on a fresh copy once its whole object tree exists: map references to objects of the template onto the
    // corresponding objects of the copy.
    virtual void OnCloned(const CloneMap& /*map*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    GameObject* _gameObject = nullptr;
    // Place in the running scene's creation order.
    std::uint64_t _creationIndex = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledNotified = false;
    bool _started = false;
    bool _markedForDestroy = false;
    bool _destroyed = false;
    std::uint8_t _idleHooks = 0;
};
