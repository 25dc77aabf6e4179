/*
 * Ties a collider component to the Bullet shape and object that stand for it. Enabling adds it to
 * the scene's PhysicsWorld; Build makes the shape and, unless a body takes that shape, a static or
 * trigger object, which Enter puts into the simulation and Release takes out. Changing a setting
 * marks the collider, its body and the world dirty, while SyncFromTransform moves an object that
 * is already built after its Transform.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace
{
// A trigger's Bullet object. It keeps the pairs of the bodies whose bounds overlap its own, each with the collision
// algorithm its exact tests reuse, so that a step looks at those alone; the world's narrowphase never pairs it with
// anything: its overlaps are tested where the bodies end each step.
class TriggerObject final : public btPairCachingGhostObject
{
public:
    // Without this flag Bullet does not consult the override below and lets the pair collide.
    TriggerObject() { m_checkCollideWith = 1; }

    bool checkCollideWithOverride(const btCollisionObject* /*other*/) const override { return false; }
};

std::uint32_t NextSerial()
{
    static std::uint32_t next = 0;
    return ++next;
}
} // namespace

Collider::Collider(const Vector3& center) : _center(center), _serial(NextSerial()) {}

// A copy takes the settings but a serial of its own; its world, body, shape and object start at
// their defaults.
Collider::Collider(const Collider& other)
    : Component(other), _center(other._center), _isTrigger(other._isTrigger), _serial(NextSerial())
{
}

Collider::~Collider()
{
    if (_world)
    {
        _world->Remove(*this);
    }
}

void Collider::SetCenter(const Vector3& center)
{
    _center = center;
    MarkDirty();
}

void Collider::SetIsTrigger(bool isTrigger)
{
    if (_isTrigger == isTrigger)
    {
        return;
    }
    if (_world)
    {
        _world->ForgetPairs(*this);
    }
    // The body gains or loses a solid part either way.
    MarkDirty();
    _isTrigger = isTrigger;
}

void Collider::MarkDirty()
{
    _dirty = true;
    if (_body)
    {
        _body->_dirty = true;
    }
    if (_world)
    {
        _world->MarkDirty();
    }
}

float Collider::EdgeMargin(float smallestHalfExtent)
{
    constexpr float bulletDefaultMargin = 0.04f;
    // A half extent of 0.1 gives a margin of 0.02; from 0.2 up the default of 0.04 holds.
    return std::min(bulletDefaultMargin, 0.2f * smallestHalfExtent);
}

void Collider::OnEnable()
{
    Join();
}

void Collider::OnDisable()
{
    if (_world)
    {
        _world->Remove(*this);
    }
}

void Collider::Join()
{
    PhysicsWorld::Of(GetGameObject().GetScene()).Add(*this);
}

void Collider::Build()
{
    // The old object goes first, since it points at the shape about to be replaced.
    Release();
    _dirty = false;
    Transform& transform = GetTransform();
    _builtScale = transform.LossyScale();
    // The signed scale is kept for SyncFromTransform to compare; the shape takes its absolute
    // value.
    _shape = CreateShape(glm::abs(_builtScale));
    if (IsPartOfBody())
    {
        return;
    }
    _object = _isTrigger ? std::make_unique<TriggerObject>() : std::make_unique<btCollisionObject>();
    _object->setCollisionShape(_shape.get());
    _object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               (_isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    _object->setFriction(PhysicsWorld::SurfaceFriction);
    _object->setUserPointer(this);
    _object->setUserIndex(PhysicsWorld::ColliderObject);
    // Resting static objects let the narrowphase skip their pairs with sleeping bodies.
    _object->setActivationState(ISLAND_SLEEPING);
    _syncedStamp = transform.WorldChangeStamp();
    PlaceObject(transform.LocalToWorldMatrix());
    if (!_parked)
    {
        Enter();
    }
}

void Collider::Enter()
{
    if (_isTrigger)
    {
        // The broadphase proxy exists once the object has been added, so the trigger's bounds are
        // read after this call.
        _world->Bullet().addCollisionObject(_object.get(), PhysicsWorld::TriggerGroup, PhysicsWorld::TriggerMask);
        auto& ghost = static_cast<btPairCachingGhostObject&>(*_object);
        btBroadphaseProxy* proxy = ghost.getBroadphaseHandle();
        _world->_triggers.push_back({this, &ghost, &ghost.getOverlappingPairCache()->getOverlappingPairArray(), proxy,
                                     PhysicsWorld::ToGlm(proxy->m_aabbMin), PhysicsWorld::ToGlm(proxy->m_aabbMax)});
    }
    else
    {
        _world->Bullet().addCollisionObject(_object.get(), PhysicsWorld::StaticGroup, PhysicsWorld::StaticMask);
    }
    _world->_placed.push_back(this);
    _world->MarkFollowersStale();
}

void Collider::Release()
{
    if (_object)
    {
        if (!_parked)
        {
            _world->Bullet().removeCollisionObject(_object.get());
        }
        _world->ForgetObject(*_object);
        _object.reset();
        std::erase(_world->_placed, this);
        _world->MarkFollowersStale();
        _world->ForgetTrigger(*this);
    }
    // Freed after the object, which holds a plain pointer to it.
    _shape.reset();
}

void Collider::SyncFromTransform()
{
    if (!_object || _dirty)
    {
        return;
    }
    Transform& transform = GetTransform();
    const std::uint64_t stamp = transform.WorldChangeStamp();
    if (stamp == _syncedStamp)
    {
        return;
    }
    // Stored before the matrix test, so that a change which ends at the same placement is not read
    // again next time.
    _syncedStamp = stamp;
    ++_world->_work.PosesRead;
    const Matrix4 world = transform.LocalToWorldMatrix();
    if (world == _syncedMatrix)
    {
        return;
    }
    if (transform.LossyScale() != _builtScale)
    {
        // A new scale needs a new shape, not just a pose, so the move is left to the rebuild.
        MarkDirty();
        return;
    }
    PlaceObject(world);
    // Setting a pose does not move the object's bounds in the broadphase, so they are renewed
    // before TakeTriggerBounds.
    _world->Bullet().updateSingleAabb(_object.get());
    if (_isTrigger)
    {
        _world->TakeTriggerBounds(*this);
    }
}

void Collider::PlaceObject(const Matrix4& world)
{
    // The centre goes through the full matrix so that scale and rotation move it; the pose carries
    // no scale, since the shape already has it.
    const Vector3 origin(world * Vector4(_center, 1.0f));
    _object->setWorldTransform(PhysicsWorld::Pose(origin, GetTransform().Rotation()));
    _syncedMatrix = world;
    _object->setUserIndex2(PhysicsWorld::StepMark(_world->_stepIndex));
}
