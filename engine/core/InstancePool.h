#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/WeakRef.h"

#include <vector>

class Component;
class GameObject;
class Template;
class Transform;

// Copies of one template made ahead in the running scene and used again, so that an effect spawned in play makes no
// objects. A copy handed out is placed as the template's root is, or where Spawn says, and shown: its components'
// OnEnable run again, as on a fresh copy (a particle system replays its burst; state a component keeps across
// deactivation, such as an animator's, is the caller's to restart). After its lifetime it is hidden and waits for the
// next Spawn.
//
// The pool belongs to its owner component, whose clock times the lifetimes, and must not outlive it; the copies belong
// to the scene and go with it. Copies are made by Fill (at a scene's start) and by Spawn only when every copy is in
// use.
class InstancePool
{
public:
    // Forgets earlier copies and makes count hidden copies of source now, under parent when given.
    void Fill(Component& owner, const Template& source, int count, Transform* parent = nullptr);
    bool IsFilled() const { return _source != nullptr; }

    // A copy at the template's own placement, under the pool's parent. A lifetime of 0 or less keeps it shown until the
    // scene ends.
    GameObject& Spawn(float lifetimeSeconds);
    // A copy at that world position and rotation, with the template's scale.
    GameObject& Spawn(const Vector3& position, const Quaternion& rotation, float lifetimeSeconds);

    // Copies made, shown or not.
    int Size() const { return static_cast<int>(_copies.size()); }

private:
    // A hidden copy, made when there is none; placed as the template's root.
    GameObject& Take();
    GameObject& Show(GameObject& copy, float lifetimeSeconds);
    GameObject& MakeCopy();

    Component* _owner = nullptr;
    const Template* _source = nullptr;
    WeakRef<Transform> _parent;
    std::vector<WeakRef<GameObject>> _copies;
};
