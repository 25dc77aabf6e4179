/*
 * Owns the objects of one scene and turns changes of parent, active flag or enabled flag into
 * Awake, OnEnable and OnDisable calls. Those changes end in Wake or Disable, which keep the
 * per-frame hook lists, sorted by creation index, in step with what is enabled. Clone raises
 * _deferDepth so that nothing wakes in a half-built tree, and EndDefer then wakes it from the top.
 * Destruction has two stages: in a live scene MarkForDestroy silences its target at once, and
 * DestroyMarked later calls OnDestroy and frees the memory.
 */
#include "engine/core/Scene.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

Scene::Scene(Engine* engine) : _engine(engine) {}

Scene::~Scene()
{
    // Bodies of the physics world may point into objects: the world goes first.
    _physics.reset();
    // These lists hold plain pointers, so they are emptied before _objects frees what they point
    // to.
    _updaters.clear();
    _fixedUpdaters.clear();
    _lateUpdaters.clear();
    _toStart.clear();
    _roots.clear();
    _objects.clear();
}

// The object is held through a unique_ptr, so the returned reference stays valid when _objects
// grows, until DestroyMarked frees the object.
GameObject& Scene::CreateObject(std::string name, Transform* parent)
{
    auto created = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *created;
    _objects.push_back(std::move(created));
    if (parent)
    {
        object._transform.Attach(parent);
        // Set directly, since a new object has no components to wake: under an inactive parent it
        // starts inactive.
        object._activeInHierarchy = parent->GetGameObject()._activeInHierarchy;
    }
    else
    {
        _roots.push_back(&object);
    }
    return object;
}

// A result of -1 means the object is not a root, which OnParentChanged uses as its membership
// test.
int Scene::RootIndex(const GameObject& object) const
{
    const auto it = std::find(_roots.begin(), _roots.end(), &object);
    return it == _roots.end() ? -1 : static_cast<int>(it - _roots.begin());
}

// Keeps _roots in step with the parent link; a new root goes last. A move from one parent to
// another leaves _roots alone, but the active state is still worked out again because the new
// parent may differ in it.
void Scene::OnParentChanged(GameObject& object)
{
    const bool isRoot = object._transform.Parent() == nullptr;
    const bool wasRoot = RootIndex(object) >= 0;
    if (isRoot && !wasRoot)
    {
        _roots.push_back(&object);
    }
    else if (!isRoot && wasRoot)
    {
        std::erase(_roots, &object);
    }
    RefreshActive(object);
}

void Scene::OnComponentAdded(Component& component)
{
    if (!IsLive())
    {
        return;
    }
    // Counting starts at 1 and an index is not reused, so the hook lists can be searched by it. It
    // must be set before Wake, which may put the component on a list.
    component._creationIndex = ++_createdComponents;
    CountLive(component, 1);
    if (_deferDepth == 0 && component._gameObject->_activeInHierarchy)
    {
        Wake(component);
    }
}

void Scene::RefreshActive(GameObject& object)
{
    const Transform* parent = object._transform.Parent();
    SetActiveInHierarchy(object, parent == nullptr || parent->GetGameObject()._activeInHierarchy);
}

// Recomputes the object's state and then visits its children even when the object itself did not
// change. If a parent turns active while a child's _activeSelf is false, the child and everything
// below it stay inactive.
void Scene::SetActiveInHierarchy(GameObject& object, bool parentActive)
{
    // A marked object counts as inactive, so its whole subtree stops now although its memory stays
    // until DestroyMarked.
    const bool active = parentActive && object._activeSelf && !object._markedForDestroy;
    if (active != object._activeInHierarchy)
    {
        object._activeInHierarchy = active;
        // A scene being built wakes nothing until it is done, but what was awake before stops at once.
        if (IsLive() && (_deferDepth == 0 || !active))
        {
            // Hooks may add components or deactivate the object again: walk by index and re-read.
            for (std::size_t i = 0; i < object._components.size(); ++i)
            {
                Component& component = *object._components[i];
                // If a hook deactivates the object midway, the nested call has already disabled
                // what was awake, and this test keeps the outer loop from waking the rest.
                if (active && object._activeInHierarchy)
                {
                    Wake(component);
                }
                else if (!active && component._enabledNotified)
                {
                    Disable(component);
                }
            }
        }
    }
    const auto& children = object._transform.Children();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        SetActiveInHierarchy(children[i]->GetGameObject(), object._activeInHierarchy);
    }
}

// Brings a component as far as its state allows: Awake once in its life, then OnEnable once per
// enabling. Repeated calls do nothing while _enabledNotified is set, so callers need not check
// first.
void Scene::Wake(Component& component)
{
    GameObject& object = *component._gameObject;
    if (component._markedForDestroy)
    {
        return;
    }
    if (!component._awoken)
    {
        // Set before the call, so that an Awake that leads back here does not run a second time.
        component._awoken = true;
        component.Awake();
    }
    // Awake may have deactivated or destroyed the object (a duplicate singleton does).
    if (object._activeInHierarchy && component._enabled && !component._enabledNotified && !component._markedForDestroy)
    {
        component._enabledNotified = true;
        if (IsLive())
        {
            // A component that has started returns straight to its hook lists; one that has not
            // waits in _toStart. Both happen before OnEnable, so a hook that disables the
            // component again finds it listed and Disable can take it off.
            if (component._started)
            {
                InsertHooks(component, ~component._idleHooks);
            }
            else
            {
                _toStart.push_back(&component);
            }
        }
        component.OnEnable();
    }
}

// Disabling takes effect even while waking is deferred; enabling then waits for the WakeTree pass
// of EndDefer.
void Scene::RefreshEnabled(Component& component)
{
    if (!IsLive())
    {
        return;
    }
    if (!component._enabled && component._enabledNotified)
    {
        Disable(component);
    }
    else if (component._enabled && _deferDepth == 0 && component._gameObject->_activeInHierarchy)
    {
        Wake(component);
    }
}

void Scene::Disable(Component& component)
{
    component._enabledNotified = false;
    if (component._started)
    {
        // Idle hooks are left out because SetHooksIdle has already taken the component off those
        // lists.
        EraseHooks(component, ~component._idleHooks);
    }
    component.OnDisable();
}

void Scene::InsertHooks(Component& component, std::uint8_t hooks)
{
    hooks &= component.DefinedHooks();
    if (hooks & Component::UpdateHook)
    {
        Insert(_updaters, component);
    }
    if (hooks & Component::FixedUpdateHook)
    {
        Insert(_fixedUpdaters, component);
    }
    if (hooks & Component::LateUpdateHook)
    {
        Insert(_lateUpdaters, component);
    }
}

void Scene::EraseHooks(Component& component, std::uint8_t hooks)
{
    hooks &= component.DefinedHooks();
    if (hooks & Component::UpdateHook)
    {
        Erase(_updaters, component);
    }
    if (hooks & Component::FixedUpdateHook)
    {
        Erase(_fixedUpdaters, component);
    }
    if (hooks & Component::LateUpdateHook)
    {
        Erase(_lateUpdaters, component);
    }
}

void Scene::SetHooksIdle(Component& component, std::uint8_t hooks, bool idle)
{
    // Keeps just the bits that really flip. With _idleHooks 001 and hooks 011, making them idle
    // changes 010 and gives 011; ending the idling changes 001 and gives 000. Without this filter,
    // Insert could meet a component already on its list.
    const std::uint8_t changed = idle ? hooks & ~component._idleHooks : hooks & component._idleHooks;
    component._idleHooks ^= changed;
    if (IsLive() && component._started && component._enabledNotified)
    {
        if (idle)
        {
            EraseHooks(component, changed);
        }
        else
        {
            InsertHooks(component, changed);
        }
    }
}

void Scene::CountLive(const Component& component, int change)
{
    const auto count = [change](auto& list, std::size_t& components)
    {
        // With room for 4, a fifth component reserves max(5, 8) = 8 places; from an empty list the
        // first reserves max(1, 0) = 1. Going down never shrinks the list.
        components = change > 0 ? components + 1 : components - 1;
        if (components > list.capacity())
        {
            // Doubling: a scene that grows one component at a time moves its lists a few times, not on every one.
            list.reserve(std::max(components, 2 * list.capacity()));
        }
    };
    count(_toStart, _liveComponents);
    const std::uint8_t hooks = component.DefinedHooks();
    if (hooks & Component::UpdateHook)
    {
        count(_updaters, _updateComponents);
    }
    if (hooks & Component::FixedUpdateHook)
    {
        count(_fixedUpdaters, _fixedUpdateComponents);
    }
    if (hooks & Component::LateUpdateHook)
    {
        count(_lateUpdaters, _lateUpdateComponents);
    }
}

bool Scene::CreatedBefore(const HookEntry& entry, std::uint64_t creationIndex)
{
    return entry.CreationIndex < creationIndex;
}

void Scene::Insert(HookList& list, Component& component)
{
    // A component just started goes last, unless it was made before another that started sooner; one enabled again
    // goes back to its place in creation order.
    const auto at = std::lower_bound(list.begin(), list.end(), component._creationIndex, CreatedBefore);
    assert((at == list.end() || at->Target != &component) && "a component is on a hook list once");
    const auto index = static_cast<std::size_t>(at - list.begin());
    list.insert(at, {&component, component._creationIndex});
    // An entry put in before the walk's place shifts the rest up by one. With Next at 3, an
    // insertion at index 1 moves Next to 4, so no entry is called twice; one at index 3 or later
    // is still reached by this walk.
    if (_walk.List == &list && index < _walk.Next)
    {
        ++_walk.Next;
    }
}

void Scene::Erase(HookList& list, Component& component)
{
    // The search finds the first entry whose index is not lower, which may be another component,
    // hence the check of Target. A component that is not listed is left without effect.
    const auto at = std::lower_bound(list.begin(), list.end(), component._creationIndex, CreatedBefore);
    if (at == list.end() || at->Target != &component)
    {
        return;
    }
    const auto index = static_cast<std::size_t>(at - list.begin());
    list.erase(at);
    // The mirror of Insert: with Next at 3, removing index 2 moves the following entry into its
    // place, so Next drops to 2 and that entry is not skipped.
    if (_walk.List == &list && index < _walk.Next)
    {
        --_walk.Next;
    }
}

Scene::HookWalk& Scene::BeginWalk(HookList& list)
{
    _walk = {&list, 0};
    return _walk;
}

// Wakes parents before children and stops at inactive objects. Size and active state are read
// again on each step because hooks may change both.
void Scene::WakeTree(GameObject& root)
{
    if (!root._activeInHierarchy)
    {
        return;
    }
    for (std::size_t i = 0; i < root._components.size() && root._activeInHierarchy; ++i)
    {
        Wake(*root._components[i]);
    }
    const auto& children = root._transform.Children();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        WakeTree(children[i]->GetGameObject());
    }
}

// Only the outermost call wakes anything, and it uses its own root: at depth 2 the inner call just
// lowers the count. A null root stands for the whole scene.
void Scene::EndDefer(GameObject* root)
{
    assert(_deferDepth > 0);
    if (--_deferDepth > 0 || !IsLive())
    {
        return;
    }
    if (root)
    {
        WakeTree(*root);
        return;
    }
    for (std::size_t i = 0; i < _roots.size(); ++i)
    {
        WakeTree(*_roots[i]);
    }
}

// CloneTree records each original with its copy, the map is sealed, and then OnCloned runs with
// the complete map, so a copy can look up counterparts that were made after it. Waking comes last,
// so Awake sees the finished tree.
GameObject& Scene::Clone(const GameObject& source, Transform* parent)
{
    CloneMap map;
    std::vector<Component*> copies;
    BeginDefer();
    GameObject& root = CloneTree(source, parent, map, copies);
    map.Seal();
    for (Component* copy : copies)
    {
        copy->OnCloned(map);
    }
    EndDefer(&root);
    return root;
}

GameObject& Scene::CloneTree(const GameObject& source, Transform* parent, CloneMap& map,
                             std::vector<Component*>& copies)
{
    GameObject& copy = CreateObject(source._name, parent);
    map.Add(source, copy);
    map.Add(source._transform, copy._transform);
    copy._tag = source._tag;
    copy._layer = source._layer;
    copy._transform.SetLocalPositionAndRotation(source._transform.LocalPosition(), source._transform.LocalRotation());
    copy._transform.SetLocalScale(source._transform.LocalScale());
    // Done before the components are attached, so the flag change has none of this copy's
    // components to notify.
    copy.SetActive(source._activeSelf);
    for (const auto& component : source._components)
    {
        std::unique_ptr<Component> clone = component->Clone();
        map.Add(*component, *clone);
        copies.push_back(clone.get());
        copy.AttachComponent(std::move(clone));
    }
    for (const Transform* child : source._transform.Children())
    {
        CloneTree(child->GetGameObject(), &copy._transform, map, copies);
    }
    return copy;
}

void Scene::MarkForDestroy(GameObject& object)
{
    if (object._markedForDestroy || object._destroyed)
    {
        return;
    }
    object._markedForDestroy = true;
    _markedObjects.push_back(&object);
    // The mark must already be set, since SetActiveInHierarchy reads it to turn the object off.
    RefreshActive(object);
}

void Scene::MarkForDestroy(Component& component)
{
    if (component._markedForDestroy || component._destroyed)
    {
        return;
    }
    component._markedForDestroy = true;
    _markedComponents.push_back(&component);
    if (component._enabledNotified)
    {
        Disable(component);
    }
}

// Each round handles marked components first and then marked objects. An object marked by a
// component's OnDestroy still joins the same round, while one marked inside DestroyTree waits for
// the next.
bool Scene::DestroyMarked()
{
    if (_markedObjects.empty() && _markedComponents.empty())
    {
        return false;
    }
    // OnDestroy may mark more, even what this pass has already destroyed: run rounds until nothing is left, and free
    // nothing before the last round, so every marked pointer stays readable.
    assert(_destroyingComponents.empty() && _destroyingObjects.empty() && "DestroyMarked is not reentrant");
    std::vector<Component*>& components = _destroyingComponents;
    std::vector<GameObject*>& objects = _destroyingObjects;
    while (!_markedObjects.empty() || !_markedComponents.empty())
    {
        // Earlier rounds stay in the vector for the final clean-up, so this round starts at the
        // old end.
        const std::size_t firstComponent = components.size();
        components.insert(components.end(), _markedComponents.begin(), _markedComponents.end());
        _markedComponents.clear();
        for (std::size_t i = firstComponent; i < components.size(); ++i)
        {
            Component* component = components[i];
            // A component may have been marked and then destroyed along with its object in an
            // earlier round; it must not get OnDestroy or be counted down twice.
            if (component->_destroyed || component->_gameObject->_destroyed)
            {
                continue;
            }
            component->_destroyed = true;
            if (component->_awoken)
            {
                component->OnDestroy();
            }
            if (_engine)
            {
                CountLive(*component, -1);
                _engine->OnComponentDestroyed(*component);
            }
        }
        const std::size_t firstObject = objects.size();
        objects.insert(objects.end(), _markedObjects.begin(), _markedObjects.end());
        _markedObjects.clear();
        for (std::size_t i = firstObject; i < objects.size(); ++i)
        {
            if (!objects[i]->_destroyed)
            {
                DestroyTree(*objects[i]);
            }
        }
    }
    const auto gone = [](const Component* component)
    {
        return component->_destroyed || component->_gameObject->_destroyed;
    };
    // The hook lists let go of every component as it was disabled.
    std::erase_if(_toStart, gone);
    // Only components of surviving objects are removed one by one; the others are freed with their
    // object. This reads _gameObject, so it must run before _objects lets go of anything.
    for (Component* component : components)
    {
        if (!component->_gameObject->_destroyed)
        {
            std::erase_if(component->_gameObject->_components,
                          [&](const auto& owned) { return owned.get() == component; });
        }
    }
    // Only the top of a destroyed tree is cut from a surviving parent, which would otherwise keep
    // a pointer to a freed child.
    for (GameObject* object : objects)
    {
        if (object->_transform.Parent() && !object->_transform.Parent()->GetGameObject()._destroyed)
        {
            object->_transform.Attach(nullptr);
        }
    }
    // The roots are filtered while the objects can still be read; only then does _objects free
    // them.
    std::erase_if(_roots, [](const GameObject* root) { return root->_destroyed; });
    std::erase_if(_objects, [](const auto& object) { return object->_destroyed; });
    components.clear();
    objects.clear();
    return true;
}

void Scene::DestroyTree(GameObject& object)
{
    // The flags are set before any hook runs, so a MarkForDestroy on this object from its own
    // OnDestroy returns without queueing it again.
    object._destroyed = true;
    object._markedForDestroy = true;
    object._activeInHierarchy = false;
    for (const auto& component : object._components)
    {
        if (component->_destroyed)
        {
            continue;
        }
        component->_destroyed = true;
        // OnDisable comes before OnDestroy. A component that never awoke gets neither.
        if (component->_enabledNotified)
        {
            Disable(*component);
        }
        if (component->_awoken)
        {
            component->OnDestroy();
        }
        if (_engine)
        {
            CountLive(*component, -1);
            _engine->OnComponentDestroyed(*component);
        }
    }
    const auto& children = object._transform.Children();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        DestroyTree(children[i]->GetGameObject());
    }
}

void Scene::DestroyAllButSurvivors()
{
    // A copy, because marking runs OnDisable hooks, which may change _roots during the loop. Only
    // the flag of the root decides for its whole tree.
    const std::vector<GameObject*> roots = _roots;
    for (GameObject* root : roots)
    {
        if (!root->_survivesSceneLoads)
        {
            MarkForDestroy(*root);
        }
    }
    DestroyMarked();
}
