/*
 * Connects an object to the scene that owns it. Create and Instantiate work on the engine's active
 * scene, while Destroy, SetActive and AttachComponent go to the scene the object was built with.
 * The object keeps its own flags and component list and tells the scene about changes.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

#include <cassert>

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject()
{
    // Children are owned by the scene, not by their parent: unlink them so none points back here.
    for (Transform* child : _transform._children)
    {
        child->_parent = nullptr;
    }
    if (_transform._parent)
    {
        // The parent's list holds a plain pointer to this transform, which would dangle once the
        // object is gone.
        std::erase(_transform._parent->_children, &_transform);
    }
}

GameObject& GameObject::Create(std::string name)
{
    return Engine::Current().ActiveScene().CreateObject(std::move(name));
}

void GameObject::Destroy(GameObject& object, float delaySeconds)
{
    // With no positive delay, or in a scene that is not live, the object is marked at once.
    if (delaySeconds > 0.0f && object._scene->IsLive())
    {
        Engine::Current().DestroyLater(object, delaySeconds);
        return;
    }
    object._scene->MarkForDestroy(object);
}

void GameObject::Destroy(Component& component)
{
    component.GetGameObject()._scene->MarkForDestroy(component);
}

GameObject& GameObject::Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent)
{
    Scene& scene = Engine::Current().ActiveScene();
    scene.BeginDefer();
    GameObject& copy = scene.Clone(source.Root(), parent);
    // The copy is placed before EndDefer receives it, so it already stands at its final position
    // by then.
    copy._transform.SetPositionAndRotation(position, rotation);
    scene.EndDefer(&copy);
    return copy;
}

GameObject& GameObject::Instantiate(const Template& source, Transform& parent)
{
    return Engine::Current().ActiveScene().Clone(source.Root(), &parent);
}

void GameObject::SetLayer(int layer)
{
    // Where asserts are compiled out, the value is clamped instead: -1 becomes 0 and 40 becomes
    // 31.
    assert(layer >= 0 && layer < 32 && "GameObject::SetLayer: layers are 0..31");
    _layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
    {
        return;
    }
    _activeSelf = active;
    _scene->RefreshActive(*this);
}

void GameObject::MarkSurvivesSceneLoads()
{
    _transform.SetParent(nullptr);
    _survivesSceneLoads = true;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component)
{
    // The owner is set and the component stored before the scene is told, so OnComponentAdded gets
    // an attached component.
    component->_gameObject = this;
    Component& added = *component;
    _components.push_back(std::move(component));
    _scene->OnComponentAdded(added);
}
