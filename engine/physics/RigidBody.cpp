/*
 * Keeps a Bullet rigid body and a game object's Transform in agreement, in both directions. Calls
 * that change motion first go through Built, which joins the world if needed, refreshes it and
 * takes over a Transform pose set elsewhere. Build makes the Bullet object from the attached solid
 * colliders, with its origin at the centre of mass, and Enter adds it to the simulation.
 * PrepareStep applies a queued kinematic move before a step, and WriteBack copies the simulated
 * pose out after it. The stored matrix and change stamp tell outside changes from the body's own.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFields.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{
// A resting body falls asleep after two seconds below these speeds (units and radians per second). Bullet's linear
// threshold (0.8) would freeze a slowly tipping pin; a pin standing on the floor rocks at a few tenths of a radian per
// second, so a lower angular one would keep it awake.
constexpr float LinearSleepingThreshold = 0.1f;
constexpr float AngularSleepingThreshold = 0.5f;
constexpr float AngularDamping = 0.05f;
// Continuous collision detection starts when a step moves a body by more than this share of its smallest size; it
// sweeps a sphere of the second share, well inside the shape.
constexpr float CcdMotionShare = 0.5f;
constexpr float CcdSphereShare = 0.2f;
// Bullet takes mass 0 as immovable, so a dynamic body must stay above it.
constexpr float MinimumMass = 1e-4f;

// Volume of the axis-aligned box around the unrotated shape, not of the shape itself: a sphere of
// radius 0.5 counts as 1, the same as a unit cube.
float BoundsVolume(const btCollisionShape& shape)
{
    btVector3 min;
    btVector3 max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    return size.x() * size.y() * size.z();
}

// The absolute value is needed because q and -q are the same rotation. The tolerance lets through
// turns up to about 0.16 degrees.
bool IsIdentity(const Quaternion& rotation)
{
    return std::abs(rotation.w) >= 1.0f - 1e-6f;
}
} // namespace

RigidBody::RigidBody() = default;

// Copies the settings only. The world, the Bullet objects and the collider lists start at their
// defaults, so two bodies never share one Bullet object.
RigidBody::RigidBody(const RigidBody& other)
    : ComponentOf<RigidBody>(other), _mass(other._mass), _isKinematic(other._isKinematic)
{
}

RigidBody::~RigidBody()
{
    // The world's lists and the Bullet object's user pointer hold plain pointers to this body, so
    // it has to leave before it is destroyed.
    if (_world)
    {
        _world->Remove(*this);
    }
}

void RigidBody::SetMass(float mass)
{
    assert(mass > 0.0f && "RigidBody::SetMass: the mass must be positive");
    // Where asserts are compiled out, zero or a negative mass becomes MinimumMass.
    _mass = std::max(mass, MinimumMass);
    Rebuild();
}

void RigidBody::SetIsKinematic(bool isKinematic)
{
    if (_isKinematic == isKinematic)
    {
        return;
    }
    _isKinematic = isKinematic;
    // Drops a move meant for the old kind. The body may still be on the world's list, which
    // PrepareStep tolerates.
    _hasPendingMove = false;
    Rebuild();
}

void RigidBody::Rebuild()
{
    _dirty = true;
    if (_world)
    {
        // At once, so that reads right after a switch already see the new kind of body.
        _world->MarkDirty();
        _world->Refresh();
    }
}

void RigidBody::MovePosition(const Vector3& position)
{
    _pendingMove = position;
    // Only the first call before a step queues the body; later ones just replace the target. Moves
    // to x = 1 and then x = 2 leave one entry, with target 2.
    if (!_hasPendingMove)
    {
        _hasPendingMove = true;
        if (_world)
        {
            _world->_pendingMoves.push_back(this);
        }
    }
}

Vector3 RigidBody::Position() const
{
    return GetTransform().Position();
}

Quaternion RigidBody::Rotation() const
{
    return GetTransform().Rotation();
}

Vector3 RigidBody::Velocity() const
{
    // Reads the Bullet object as it is, without joining or refreshing the world, and gives zero
    // while none is built.
    return _body ? PhysicsWorld::ToGlm(_body->getLinearVelocity()) : Vector3(0.0f);
}

void RigidBody::SetVelocity(const Vector3& velocity)
{
    btRigidBody* body = Built();
    if (!body || _isKinematic)
    {
        return;
    }
    body->setLinearVelocity(PhysicsWorld::ToBullet(velocity));
    Activate();
}

void RigidBody::AddImpulse(const Vector3& impulse)
{
    btRigidBody* body = Built();
    if (!body || _isKinematic)
    {
        return;
    }
    // Bullet's impulse functions do not wake a sleeping body, so it is activated here first.
    Activate();
    body->applyCentralImpulse(PhysicsWorld::ToBullet(impulse));
}

void RigidBody::AddImpulseAtPosition(const Vector3& impulse, const Vector3& position)
{
    btRigidBody* body = Built();
    if (!body || _isKinematic)
    {
        return;
    }
    Activate();
    // Bullet expects the point relative to the centre of mass, in world axes; a plain world point
    // would make the spin depend on where in the world the body is.
    body->applyImpulse(PhysicsWorld::ToBullet(impulse),
                       PhysicsWorld::ToBullet(position) - body->getCenterOfMassPosition());
}

void RigidBody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier)
{
    btRigidBody* body = Built();
    if (!body || _isKinematic)
    {
        return;
    }
    // Relies on the Bullet object, so it must come after the check of Built.
    const Vector3 point = ClosestPoint(centre);
    const float distance = glm::length(point - centre);
    if (radius > 0.0f && distance > radius)
    {
        return;
    }
    // The strength falls off linearly: force 10, radius 4 and distance 1 give 10 × (1 - 0.25) =
    // 7.5. A radius of zero or less means no limit and no falloff.
    const float magnitude = radius > 0.0f ? force * (1.0f - distance / radius) : force;
    // Distance was measured from the real centre; only the direction uses the lowered one. With
    // the centre at the origin, the point at (1, 0, 0) and a modifier of 1, the push goes along
    // (1, 1, 0).
    const Vector3 away = point - (centre - Vector3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(away);
    // The two points coincide, so there is no direction and the division below would be by zero.
    if (length <= 1e-6f)
    {
        return;
    }
    Activate();
    body->applyImpulse(PhysicsWorld::ToBullet(away * (magnitude / length)),
                       PhysicsWorld::ToBullet(point) - body->getCenterOfMassPosition());
}

bool RigidBody::IsSleeping() const
{
    return _body && _body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp()
{
    if (Built())
    {
        Activate();
    }
}

// Uses _body and _world unchecked, so callers must know the body is built. Bullet keeps a
// kinematic body's DISABLE_DEACTIVATION state through this call.
void RigidBody::Activate()
{
    _body->activate(true);
    _body->setUserIndex2(PhysicsWorld::StepMark(_world->_stepIndex));
}

void RigidBody::Describe(FieldSet<RigidBody>& fields)
{
    PhysicsFields::Positive(fields, "Mass", &RigidBody::_mass);
    fields.Field("IsKinematic", &RigidBody::_isKinematic);
}

void RigidBody::OnEnable()
{
    Join();
}

void RigidBody::OnDisable()
{
    if (_world)
    {
        _world->Remove(*this);
    }
}

void RigidBody::Join()
{
    PhysicsWorld::Of(GetGameObject().GetScene()).Add(*this);
}

PhysicsWorld* RigidBody::World()
{
    // An active body without a world joins at its first use, so the call is not lost.
    if (!_world && IsActiveAndEnabled())
    {
        Join();
    }
    return _world;
}

// The returned pointer holds only until the next Build or Release, both of which destroy the
// Bullet object.
btRigidBody* RigidBody::Built()
{
    PhysicsWorld* world = World();
    if (!world)
    {
        return nullptr;
    }
    // Refresh comes first because SyncFromTransform does nothing while the body is dirty.
    world->Refresh();
    SyncFromTransform();
    return _body.get();
}

void RigidBody::Build()
{
    PhysicsWorld& world = *_world;
    btVector3 linearVelocity(0.0f, 0.0f, 0.0f);
    btVector3 angularVelocity(0.0f, 0.0f, 0.0f);
    const bool joining = !_body;
    if (_body)
    {
        // Velocity survives a rebuild of the same kind, such as a change of mass, but not a switch
        // between kinematic and dynamic.
        if (_builtKinematic == _isKinematic)
        {
            linearVelocity = _body->getLinearVelocity();
            angularVelocity = _body->getAngularVelocity();
        }
        // A parked body is not in the Bullet world, so there is nothing to remove.
        if (!_parked)
        {
            world.Bullet().removeRigidBody(_body.get());
        }
        world.ForgetObject(*_body);
        _body.reset();
    }
    // Freed after the Bullet body, which points to this shape.
    _ownShape.reset();
    _dirty = false;

    Transform& transform = GetTransform();
    const Matrix4 matrix = transform.LocalToWorldMatrix();
    const Vector3 position(matrix[3]);
    const Quaternion rotation = transform.Rotation();
    const Quaternion inverse = glm::inverse(rotation);

    // The solid parts in the object's frame (world scale, no rotation), and their centre weighted by bounds volume.
    _solids.clear();
    std::vector<Vector3> centres;
    std::vector<Quaternion> turns;
    Vector3 weightedSum(0.0f);
    float totalWeight = 0.0f;
    for (Collider* collider : _attached)
    {
        if (collider->_isTrigger)
        {
            continue;
        }
        // The shape must exist by now, as its bounds give the weight below.
        if (collider->_dirty)
        {
            collider->Build();
        }
        const Transform& part = collider->GetTransform();
        _solids.push_back(collider);
        // Undoes the object's position and rotation but leaves its scale in: an offset of 1 under
        // a scale of 2 becomes 2.
        centres.push_back(inverse * (part.TransformPoint(collider->_center) - position));
        turns.push_back(inverse * part.Rotation());
        const float weight = BoundsVolume(*collider->_shape);
        weightedSum += weight * centres.back();
        totalWeight += weight;
    }
    // Weights 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3. Without solid parts the object's origin
    // serves.
    _centerOfMass = totalWeight > 0.0f ? weightedSum / totalWeight : Vector3(0.0f);

    btCollisionShape* shape = nullptr;
    if (_solids.empty())
    {
        _ownShape = std::make_unique<btEmptyShape>();
        shape = _ownShape.get();
    }
    else if (_solids.size() == 1 && IsIdentity(turns.front()))
    {
        // A lone unturned part needs no compound, since its centre is the centre of mass. The
        // collider keeps ownership of the shape.
        shape = _solids.front()->_shape.get();
    }
    else
    {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(_solids.size()));
        for (std::size_t i = 0; i < _solids.size(); ++i)
        {
            // Bullet puts the centre of mass at the body's origin, so the parts are shifted to lie
            // around it. The compound does not own its child shapes.
            compound->addChildShape(PhysicsWorld::Pose(centres[i] - _centerOfMass, turns[i]), _solids[i]->_shape.get());
        }
        shape = compound.get();
        _ownShape = std::move(compound);
    }

    // With mass 0 contacts cannot push the kinematic body.
    const float mass = _isKinematic ? 0.0f : _mass;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!_isKinematic)
    {
        if (_solids.empty())
        {
            // No shape to take it from: that of a solid ball of radius 0.5.
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        }
        else
        {
            shape->calculateLocalInertia(mass, inertia);
        }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    // The Bullet pose is that of the centre of mass. An object at height 2 with its centre of mass
    // 1 above gives 3; WriteBack subtracts the same offset.
    info.m_startWorldTransform = PhysicsWorld::Pose(position + rotation * _centerOfMass, rotation);
    info.m_angularDamping = AngularDamping;
    info.m_friction = PhysicsWorld::SurfaceFriction;
    info.m_linearSleepingThreshold = LinearSleepingThreshold;
    info.m_angularSleepingThreshold = AngularSleepingThreshold;
    _body = std::make_unique<btRigidBody>(info);
    _body->setUserPointer(this);
    _body->setUserIndex(PhysicsWorld::BodyObject);
    if (_isKinematic)
    {
        _body->setCollisionFlags(_body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Kept awake for good, so that its moves are taken in at every step.
        _body->setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        btVector3 min;
        btVector3 max;
        shape->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 size = max - min;
        const float smallest = size[size.minAxis()];
        // For a 1 × 2 × 1 box the smallest size is 1: sweeping starts beyond 0.5 of motion in a
        // step, with a sphere of radius 0.2.
        _body->setCcdMotionThreshold(CcdMotionShare * smallest);
        _body->setCcdSweptSphereRadius(CcdSphereShare * smallest);
        _body->setLinearVelocity(linearVelocity);
        _body->setAngularVelocity(angularVelocity);
    }
    _builtKinematic = _isKinematic;
    if (!_parked)
    {
        // Only a first build asks for the rest test; a rebuilt body was already in the world.
        Enter(joining);
    }
    // Recorded so that the next SyncFromTransform does not take this pose for an outside change.
    _builtScale = transform.LossyScale();
    _syncedMatrix = matrix;
    _syncedStamp = transform.WorldChangeStamp();
}

void RigidBody::Enter(bool testRest)
{
    PhysicsWorld& world = *_world;
    if (_isKinematic)
    {
        world.Bullet().addRigidBody(_body.get(), PhysicsWorld::KinematicGroup, PhysicsWorld::KinematicMask);
    }
    else
    {
        world.Bullet().addRigidBody(_body.get(), PhysicsWorld::DynamicGroup, PhysicsWorld::DynamicMask);
        if (testRest)
        {
            world._joinedAtRest.push_back(this);
        }
    }
    _body->setUserIndex2(PhysicsWorld::StepMark(world._stepIndex));
    _placedForStep = world._stepIndex;
}

// Takes the same order as the teardown in Build: out of the simulation, forgotten by the world,
// then destroyed, with the shape last.
void RigidBody::Release()
{
    if (_body)
    {
        if (!_parked)
        {
            _world->Bullet().removeRigidBody(_body.get());
        }
        _world->ForgetObject(*_body);
        _body.reset();
    }
    _ownShape.reset();
    _solids.clear();
}

void RigidBody::SyncFromTransform()
{
    if (!_body || _dirty)
    {
        return;
    }
    Transform& transform = GetTransform();
    const std::uint64_t stamp = transform.WorldChangeStamp();
    // Cheap way out for the common case, before any matrix is fetched.
    if (stamp == _syncedStamp)
    {
        return;
    }
    _syncedStamp = stamp;
    ++_world->_work.PosesRead;
    // A Transform set to the pose it had does not wake the body.
    const Matrix4 matrix = transform.LocalToWorldMatrix();
    if (matrix == _syncedMatrix)
    {
        return;
    }
    // Scale is baked into the shapes and centre offsets, so moving the Bullet body is not enough.
    // Every attached collider, triggers included, is marked for rebuilding, and Build then records
    // the new pose.
    if (transform.LossyScale() != _builtScale)
    {
        for (Collider* collider : _attached)
        {
            collider->MarkDirty();
        }
        _dirty = true;
        _world->MarkDirty();
        return;
    }
    const Quaternion rotation = transform.Rotation();
    const btTransform pose = PhysicsWorld::Pose(Vector3(matrix[3]) + rotation * _centerOfMass, rotation);
    // Both poses, so that a kinematic body jumps instead of sweeping from its old place.
    _body->setWorldTransform(pose);
    _body->setInterpolationWorldTransform(pose);
    Activate();
    // Brings the broadphase bounds to the new place now instead of at the next step.
    _world->Bullet().updateSingleAabb(_body.get());
    _syncedMatrix = matrix;
    _placedForStep = _world->_stepIndex;
}

void RigidBody::PrepareStep()
{
    // A switch of kind or a second MovePosition may have left the body on the list twice, or with no move.
    if (!_body || !_hasPendingMove)
    {
        return;
    }
    _hasPendingMove = false;
    if (!_isKinematic)
    {
        return;
    }
    // Bullet derives the kinematic velocity of the step from the old pose to this one.
    btTransform pose = _body->getWorldTransform();
    const Quaternion rotation = PhysicsWorld::ToGlm(pose.getRotation());
    // The move names the object's position, Bullet wants the centre of mass; the rotation stays as
    // it is.
    const btVector3 target = PhysicsWorld::ToBullet(_pendingMove + rotation * _centerOfMass);
    if (target == pose.getOrigin())
    {
        return;
    }
    // Must be read before the origin is overwritten below.
    _sweepFrom = PhysicsWorld::ToGlm(pose.getOrigin());
    _placedForStep = _world->_stepIndex;
    _world->_movers.push_back(this);
    pose.setOrigin(target);
    // Unlike in SyncFromTransform, the interpolation pose keeps the old place; the gap between the
    // two is what yields the velocity.
    _body->setWorldTransform(pose);
}

void RigidBody::WriteBack()
{
    const btTransform& pose = _body->getWorldTransform();
    const Quaternion rotation = PhysicsWorld::ToGlm(pose.getRotation());
    Transform& transform = GetTransform();
    // Storing the matrix just written keeps SyncFromTransform from treating the simulation's own
    // result as an outside move and waking the body.
    _syncedMatrix =
        transform.SetPositionAndRotation(PhysicsWorld::ToGlm(pose.getOrigin()) - rotation * _centerOfMass, rotation);
    // Just set, the Transform holds the newest stamp, which is its chain's.
    _syncedStamp = Transform::LastChangeStamp();
    assert(_syncedStamp == transform.WorldChangeStamp());
}

Vector3 RigidBody::ClosestPoint(const Vector3& point) const
{
    const btVector3 centre = _body->getCenterOfMassPosition();
    const btTransform probePose(btQuaternion::getIdentity(), PhysicsWorld::ToBullet(point));
    // A sphere of radius zero stands for the point, as the detector compares two convex shapes.
    btSphereShape probe(0.0f);
    btVector3 closest = centre;
    btScalar closestDistance = BT_LARGE_FLOAT;
    bool inside = false;
    const auto test = [&](const btCollisionShape& shape, const btTransform& pose)
    {
        // The detector handles convex shapes only. If no part is convex, the result stays the
        // centre of mass.
        if (!shape.isConvex())
        {
            return;
        }
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver penetration;
        btGjkPairDetector detector(&probe, static_cast<const btConvexShape*>(&shape), &simplex, &penetration);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = probePose;
        input.m_transformB = pose;
        btPointCollector result;
        detector.getClosestPoints(input, result, nullptr);
        // Touching, overlapping or no result all count as inside, and one such part decides the
        // outcome whatever the others give.
        if (!result.m_hasResult || result.m_distance <= 0.0f)
        {
            inside = true;
        }
        else if (result.m_distance < closestDistance)
        {
            closestDistance = result.m_distance;
            closest = result.m_pointInWorld;
        }
    };
    const btCollisionShape& shape = *_body->getCollisionShape();
    if (shape.isCompound())
    {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
        {
            // Child poses are relative to the body, so they are multiplied onto its world pose.
            test(*compound.getChildShape(i), _body->getWorldTransform() * compound.getChildTransform(i));
        }
    }
    else
    {
        test(shape, _body->getWorldTransform());
    }
    return PhysicsWorld::ToGlm(inside ? centre : closest);
}
