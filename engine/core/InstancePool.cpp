/*
 * Hands out hidden copies of a template again instead of making a new one each time. Both Spawn
 * overloads get a hidden copy from Take and pass it to Show, which activates it and, for a
 * positive lifetime, starts a routine on the owner that hides it again. A copy's own active flag
 * tells whether it is free. Fill has to run first, as it sets the owner and template that the
 * other methods use.
 */
#include "engine/core/InstancePool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

#include <cstddef>

void InstancePool::Fill(Component& owner, const Template& source, int count, Transform* parent)
{
    _owner = &owner;
    _source = &source;
    _parent = parent;
    _copies.clear();
    // A negative count is reserved as 0, because cast to size_t it would become an enormous
    // number.
    _copies.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        MakeCopy().SetActive(false);
    }
}

GameObject& InstancePool::Spawn(float lifetimeSeconds)
{
    return Show(Take(), lifetimeSeconds);
}

GameObject& InstancePool::Spawn(const Vector3& position, const Quaternion& rotation, float lifetimeSeconds)
{
    GameObject& copy = Take();
    // The copy is placed while still hidden, so hooks that run on activation see the new position.
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    return Show(copy, lifetimeSeconds);
}

GameObject& InstancePool::Take()
{
    const Transform& placement = _source->Root().GetTransform();
    for (const WeakRef<GameObject>& entry : _copies)
    {
        // Copies that no longer exist give null and are skipped. ActiveSelf is tested, so a shown
        // copy under an inactive parent still counts as in use.
        if (GameObject* copy = entry.Get(); copy && !copy->ActiveSelf() && !copy->IsMarkedForDestroy())
        {
            Transform& transform = copy->GetTransform();
            // An earlier use may have moved or scaled the copy, so the template's placement is
            // restored.
            transform.SetLocalPositionAndRotation(placement.LocalPosition(), placement.LocalRotation());
            transform.SetLocalScale(placement.LocalScale());
            return *copy;
        }
    }
    // Every copy is shown (or went with its parent): one more, hidden until Show.
    GameObject& copy = MakeCopy();
    copy.SetActive(false);
    return copy;
}

GameObject& InstancePool::Show(GameObject& copy, float lifetimeSeconds)
{
    copy.SetActive(true);
    if (lifetimeSeconds > 0.0f)
    {
        // The copy's place in the list, not a reference to it, is captured: the action stays within the routine's own
        // storage.
        int index = 0;
        // The search has no end check: it relies on copy coming from Take, whose copies are in
        // this list.
        while (_copies[static_cast<std::size_t>(index)].Get() != &copy)
        {
            ++index;
        }
        _owner->StartRoutine(lifetimeSeconds,
                             [this, index]
                             {
                                 // The copy may be gone when its lifetime ends, and then there is
                                 // nothing to hide.
                                 if (GameObject* shown = _copies[static_cast<std::size_t>(index)].Get())
                                 {
                                     shown->SetActive(false);
                                 }
                             });
    }
    return copy;
}

GameObject& InstancePool::MakeCopy()
{
    // If no parent was given or it no longer exists, the template's local placement is used as the
    // world placement.
    Transform* parent = _parent.Get();
    GameObject& copy = parent ? GameObject::Instantiate(*_source, *parent)
                              : GameObject::Instantiate(*_source, _source->Root().GetTransform().LocalPosition(),
                                                        _source->Root().GetTransform().LocalRotation());
    // Places are never reused: a pending lifetime names its copy by place.
    _copies.emplace_back(&copy);
    return copy;
}
