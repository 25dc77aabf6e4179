#pragma once

#include "engine/core/Component.h"
#include "engine/core/LiveObject.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class Scene;
class Template;

// A scene object: name, tag, layer, active flag, its Transform and its components. Objects are created by a Scene
// (GameObject::Create makes one in the running scene) and destroyed at the end of the frame by Destroy.
class GameObject : public LiveObject
{
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    // A new empty object at the root of the running scene.
    static GameObject& Create(std::string name);
    // Marks the object and its children for destruction at the end of the frame (after delaySeconds of game time
    // when given). From the moment it is marked the object is inactive and receives no hooks.
    static void Destroy(GameObject& object, float delaySeconds = 0.0f);
    static void Destroy(Component& component);
    // A copy of the template at a world position and rotation, under parent when given.
    static GameObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    // A copy of the template as a child of parent, keeping the template's local placement.
    static GameObject& Instantiate(const Template& source, Transform& parent);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    bool IsMarkedForDestroy() const { return _markedForDestroy; }
    bool SurvivesSceneLoads() const { return _survivesSceneLoads; }
    // Keeps this object (moved to the root) when the scene is reloaded.
    void MarkSurvivesSceneLoads();

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        AttachComponent(std::move(component));
        return added;
    }

    template <typename T>
    T* GetComponent() const
    {
        for (const auto& component : _components)
        {
            if (auto* match = dynamic_cast<T*>(component.get()); match && !component->_markedForDestroy)
            {
                return match;
            }
        }
        return nullptr;
    }

    // Components of a kind on this object and its descendants, in hierarchy order (parent first, siblings in
    // order); with includeInactive false only those on objects active in the hierarchy. Appends to out.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !_activeInHierarchy)
        {
            return;
        }
        for (const auto& component : _components)
        {
            if (auto* match = dynamic_cast<T*>(component.get()); match && !component->_markedForDestroy)
            {
                out.push_back(match);
            }
        }
        for (const Transform* child : _transform.Children())
        {
            child->GetGameObject().GetComponentsInChildren(out, includeInactive);
        }
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        GetComponentsInChildren(found, includeInactive);
        return found;
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !_activeInHierarchy)
        {
            return nullptr;
        }
        if (T* own = GetComponent<T>())
        {
            return own;
        }
        for (const Transform* child : _transform.Children())
        {
            if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
            {
                return found;
            }
        }
        return nullptr;
    }

    // The first component of a kind on this object or the nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const
    {
        for (const Transform* walk = &_transform; walk; walk = walk->Parent())
        {
            if (T* found = walk->GetGameObject().GetComponent<T>())
            {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Engine;

    void AttachComponent(std::unique_ptr<Component> component);

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _markedForDestroy = false;
    bool _destroyed = false;
    bool _survivesSceneLoads = false;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};

// Components are written against GameObject; their base comes with it.
#include "engine/core/ComponentOf.h"
