#pragma once

#include "engine/core/LiveObject.h"
#include "engine/core/MathTypes.h"

#include <string_view>
#include <vector>

class GameObject;

// Placement of a GameObject: local position, rotation and scale relative to the parent, and the ordered children.
// World values are derived from the parent chain on every read, so they are never stale. Weak references to a
// Transform read as absent once its object is destroyed.
class Transform : public LiveObject
{
public:
    explicit Transform(GameObject& gameObject) : _gameObject(&gameObject) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_gameObject; }

    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& position) { _localPosition = position; }
    void SetLocalRotation(const Quaternion& rotation) { _localRotation = glm::normalize(rotation); }
    void SetLocalScale(const Vector3& scale) { _localScale = scale; }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Matrix4 LocalToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const;

    Vector3 Forward() const;
    Vector3 Up() const;
    Vector3 Right() const;

    Transform* Parent() const { return _parent; }
    // Reparents this transform; with worldPositionStays the world placement is kept, otherwise the local one.
    // Null detaches it to the scene's root. The new parent must belong to the same scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const { return *_children.at(static_cast<std::size_t>(index)); }
    int SiblingIndex() const;
    // A descendant by a path of child names separated by '/', or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;

    void Attach(Transform* parent);

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation = IdentityRotation;
    Vector3 _localScale{1.0f};
};
