#pragma once

#include "engine/core/FixedStepSystem.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Engine;

// Holds a tree of GameObjects. The running scene belongs to the Engine and calls the components' lifecycle hooks;
// a template's scene is inert (its components never wake). Objects are kept in creation order, roots in order.
class Scene
{
public:
    // A scene whose components are driven by engine; null makes an inert scene (templates).
    explicit Scene(Engine* engine);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    bool IsLive() const { return _engine != nullptr; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& Roots() const { return _roots; }
    std::size_t ObjectCount() const { return _objects.size(); }

    // The first component of a kind in creation order, on an active object unless includeInactive.
    template <typename T>
    T* FindFirst(bool includeInactive = false) const
    {
        for (const auto& object : _objects)
        {
            if (includeInactive || object->ActiveInHierarchy())
            {
                if (T* found = object->GetComponent<T>())
                {
                    return found;
                }
            }
        }
        return nullptr;
    }

    // The physics world of this scene, made on first use by the physics layer; null when the scene has none.
    FixedStepSystem* Physics() const { return _physics.get(); }
    void SetPhysics(std::unique_ptr<FixedStepSystem> physics) { _physics = std::move(physics); }
    // A scene load: the system is replaced by its successor, which keeps only what survives the load.
    void ReplacePhysicsForLoad()
    {
        if (_physics)
        {
            _physics = _physics->ForSceneLoad();
        }
    }

    // A copy of source (an object of an inert scene) with all its descendants, placed under parent. The whole tree
    // is made before any copied component wakes.
    GameObject& Clone(const GameObject& source, Transform* parent);

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;
    friend class Engine;

    // One component on a hook list, with its place in creation order kept beside it so that the list is searched
    // without reading the components.
    struct HookEntry
    {
        Component* Target;
        std::uint64_t CreationIndex;
    };
    using HookList = std::vector<HookEntry>;

    // Where the frame loop's walk through one hook list stands: the next entry. Entries put on or taken off the list
    // meanwhile keep the place.
    struct HookWalk
    {
        HookList* List = nullptr;
        std::size_t Next = 0;
    };

    void OnParentChanged(GameObject& object);
    int RootIndex(const GameObject& object) const;
    void OnComponentAdded(Component& component);
    void RefreshActive(GameObject& object);
    void SetActiveInHierarchy(GameObject& object, bool parentActive);
    void Wake(Component& component);
    void RefreshEnabled(Component& component);
    // The component stops receiving hooks: off the hook lists, then OnDisable.
    void Disable(Component& component);
    // The lists of the hooks a component has and does not leave idle; it is on them while started and enabled.
    void InsertHooks(Component& component, std::uint8_t hooks);
    void EraseHooks(Component& component, std::uint8_t hooks);
    void SetHooksIdle(Component& component, std::uint8_t hooks, bool idle);
    // A live component comes (change 1) or goes (change -1): the start list and the hook lists keep room for every
    // live component that may join them, so that enabling one in play never grows a list.
    void CountLive(const Component& component, int change);
    static bool CreatedBefore(const HookEntry& entry, std::uint64_t creationIndex);
    void Insert(HookList& list, Component& component);
    void Erase(HookList& list, Component& component);
    HookWalk& BeginWalk(HookList& list);
    void EndWalk() { _walk = {}; }
    void WakeTree(GameObject& root);
    void BeginDefer() { ++_deferDepth; }
    void EndDefer(GameObject* root);
    GameObject& CloneTree(const GameObject& source, Transform* parent, CloneMap& map, std::vector<Component*>& copies);

    // End of frame: OnDestroy and removal of what was marked; returns false when nothing was marked.
    bool DestroyMarked();
    void DestroyTree(GameObject& object);
    void MarkForDestroy(GameObject& object);
    void MarkForDestroy(Component& component);
    void DestroyAllButSurvivors();

    Engine* _engine;
    int _deferDepth = 0;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    std::uint64_t _createdComponents = 0;
    // The components of each per-frame hook, in creation order: those of the kinds that define it that have started,
    // are active and enabled and do not leave it idle, so that a walk calls every entry and costs nothing for others.
    HookList _updaters;
    HookList _fixedUpdaters;
    HookList _lateUpdaters;
    // Live components, and those that define Update, FixedUpdate and LateUpdate: the room each list keeps.
    std::size_t _liveComponents = 0;
    std::size_t _updateComponents = 0;
    std::size_t _fixedUpdateComponents = 0;
    std::size_t _lateUpdateComponents = 0;
    HookWalk _walk;
    // Components enabled since the frame's Start pass that have not started yet.
    std::vector<Component*> _toStart;
    std::vector<GameObject*> _markedObjects;
    std::vector<Component*> _markedComponents;
    // What DestroyMarked is destroying; kept with its room between frames so that a destruction allocates nothing.
    std::vector<Component*> _destroyingComponents;
    std::vector<GameObject*> _destroyingObjects;
    std::unique_ptr<FixedStepSystem> _physics;
};
