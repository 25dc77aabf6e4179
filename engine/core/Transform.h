#pragma once

#include "engine/core/LiveObject.h"
#include "engine/core/MathTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

class GameObject;

// Placement of a GameObject: local position, rotation and scale relative to the parent, and the ordered children.
// World values are derived from the parent chain and kept until the chain's change stamp moves on, so they are never
// stale and a transform that stays put costs a walk up its parents per read. Weak references to a Transform read as
// absent once its object is destroyed.
class Transform : public LiveObject
{
public:
    explicit Transform(GameObject& gameObject) : _gameObject(&gameObject) { Touch(); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_gameObject; }

    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& position)
    {
        _localPosition = position;
        Touch();
    }
    void SetLocalRotation(const Quaternion& rotation)
    {
        _localRotation = glm::normalize(rotation);
        Touch();
    }
    void SetLocalScale(const Vector3& scale)
    {
        _localScale = scale;
        Touch();
    }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    // Returns the new world matrix, made at once: the physics keeps it right after writing a body's pose.
    const Matrix4& SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // The reference stays valid until this transform or an ancestor changes.
    const Matrix4& LocalToWorldMatrix() const;
    const Matrix4& WorldToLocalMatrix() const;
    // Differs from a value read earlier when the world placement may have changed since: a local value of this
    // transform or of an ancestor was set, or one of them got a new parent. Cheaper than LocalToWorldMatrix, so that a
    // follower reads the matrix again only when this changes.
    std::uint64_t WorldChangeStamp() const
    {
        std::uint64_t stamp = _changeStamp;
        for (const Transform* walk = _parent; walk; walk = walk->_parent)
        {
            stamp = walk->_changeStamp > stamp ? walk->_changeStamp : stamp;
        }
        return stamp;
    }
    // The stamp of this Transform's own latest change (a local value set, or a new parent), ancestors left out: its
    // WorldChangeStamp is the higher of this and its parent's. So a walk over siblings reads their parent's once.
    std::uint64_t OwnChangeStamp() const { return _changeStamp; }
    // The highest stamp any Transform has taken: while it stays the same, no Transform has changed.
    static std::uint64_t LastChangeStamp() { return _lastChangeStamp; }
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
    // Every change takes a stamp higher than all before it, so that a change anywhere up the chain raises the
    // chain's highest stamp.
    void Touch() { _changeStamp = ++_lastChangeStamp; }
    // The parent's WorldChangeStamp, or 0 for a root.
    std::uint64_t ParentStamp() const { return _parent ? _parent->WorldChangeStamp() : 0; }
    // The local position and rotation that put this Transform at a world position and rotation under its parent, whose
    // chain stamp is parentStamp.
    Vector3 LocalPositionFor(const Vector3& position, std::uint64_t parentStamp) const;
    Quaternion LocalRotationFor(const Quaternion& rotation, std::uint64_t parentStamp) const;
    // The world values for stamp, this Transform's WorldChangeStamp read once by the caller.
    const Matrix4& MatrixAt(std::uint64_t stamp) const;
    const Matrix4& InverseAt(std::uint64_t stamp) const;
    Quaternion RotationAt(std::uint64_t stamp) const;

    // The world values below hold for the chain stamp beside each; 0 is never a chain stamp of a live transform, since
    // construction touches it.
    struct WorldCache
    {
        Matrix4 LocalToWorld{1.0f};
        Matrix4 WorldToLocal{1.0f};
        Quaternion Rotation = IdentityRotation;
        std::uint64_t MatrixStamp = 0;
        std::uint64_t InverseStamp = 0;
        std::uint64_t RotationStamp = 0;
    };

    static inline std::uint64_t _lastChangeStamp = 0;

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation = IdentityRotation;
    Vector3 _localScale{1.0f};
    std::uint64_t _changeStamp = 0;
    mutable WorldCache _world;
};
