#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;
class PhysicsWorld;
class RigidBody;

// Base of the collision shapes (BoxCollider, SphereCollider, CapsuleCollider, CylinderCollider): a centre in the
// object's local space and a solid or trigger flag. A solid collider on an object with a RigidBody, or below one in
// the hierarchy (the nearest body up the parent chain), is part of that body's shape; any other collider is static and
// takes its Transform's pose at every physics step. A trigger never pushes anything: it reports OnTriggerEnter /
// OnTriggerExit for the colliders of rigid bodies that overlap it. A trigger below a body belongs to it (its callbacks
// also reach the body's object) but is not part of its shape: it takes its Transform's pose before each step, like a
// static collider. The world scale of the Transform scales the shape.
//
// The collider is in its scene's PhysicsWorld while it is active and enabled, and leaves it at once when its object
// is deactivated or destroyed. The shape of a body is taken when the body or one of its colliders is added or changed:
// moving a collider's object relative to its body later does not move the shape.
class Collider : public Component
{
public:
    Collider(const Collider& other);
    ~Collider() override;

    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);
    bool IsTrigger() const { return _isTrigger; }
    // Changing the flag of a collider in the world ends its contacts silently; they begin again as new ones.
    void SetIsTrigger(bool isTrigger);

    // The body this collider belongs to, or null for a static collider and for one that is not in a world.
    RigidBody* AttachedRigidbody() const { return _body; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(const Vector3& center);
    // Subclasses call this when their size changes.
    void MarkDirty();
    // Bullet rounds the edges of boxes and cylinders by a margin inside the shape: small shapes get a smaller one.
    static float EdgeMargin(float smallestHalfExtent);
    // Sizes below this are raised to it so that no shape is degenerate.
    static constexpr float MinimumSize = 1e-4f;

    // The content fields every collider has: "Center" and "IsTrigger".
    template <typename T>
    static void DescribeCollider(FieldSet<T>& fields)
    {
        fields.Field("Center", static_cast<Vector3 T::*>(&Collider::_center));
        fields.Field("IsTrigger", static_cast<bool T::*>(&Collider::_isTrigger));
    }

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    // The Bullet shape with the sizes multiplied by the absolute world scale, centred on the shape's centre.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;

    void Join();
    bool IsPartOfBody() const { return _body && !_isTrigger; }
    // Makes the shape at the current scale and, unless the collider is part of a body, its own static object.
    void Build();
    // Puts the collider's own object into the simulation.
    void Enter();
    void Release();
    // Follows the Transform when the collider has its own object.
    void SyncFromTransform();
    void PlaceObject(const Matrix4& world);

    Vector3 _center;
    bool _isTrigger = false;
    std::uint32_t _serial;

    PhysicsWorld* _world = nullptr;
    RigidBody* _body = nullptr;
    bool _dirty = true;
    // Out of the simulation but kept built (PhysicsWorld::SetParked).
    bool _parked = false;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;
    Vector3 _builtScale{1.0f};
    // The Transform's world matrix and change stamp when the collider's object last took its pose.
    Matrix4 _syncedMatrix{0.0f};
    std::uint64_t _syncedStamp = 0;
};
