#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btRigidBody;
class Collider;
class PhysicsWorld;

// A body simulated by the scene's PhysicsWorld, kinematic or dynamic. Its shape is made of the solid colliders on its
// object and on descendants without a body of their own; its centre of mass is their centre, weighted by the volume of
// their bounds. A dynamic body falls under gravity, is pushed by contacts and impulses (friction 0.6 between any two
// surfaces, no bounce), falls asleep when it has rested for two seconds (and wakes when something hits or pushes it);
// one that joins the world at rest on something (a pin standing on the floor of a level just built) starts asleep,
// and uses continuous collision detection when it moves more than half its smallest size in one step. After every step
// the body writes its pose to its Transform; setting the Transform's world pose moves the body there at once (without
// sweeping).
//
// The operations act on a body in a world (active and enabled); on any other they do nothing and Velocity reads zero.
class RigidBody : public ComponentOf<RigidBody>
{
public:
    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float Mass() const { return _mass; }
    // A positive mass.
    void SetMass(float mass);

    bool IsKinematic() const { return _isKinematic; }
    // A kinematic body moves only by MovePosition or its Transform and pushes dynamic bodies out of its way; a dynamic
    // body is moved by the simulation. A switch starts the body at rest: set its velocity after switching.
    void SetIsKinematic(bool isKinematic);

    // Kinematic bodies: the object's position at the end of the next step. The body travels there during the step
    // with the velocity that takes, pushing the dynamic bodies in its way; it is swept against triggers on the way, so
    // that one it passes wholly through still reports an enter and an exit. Ignored on a dynamic body.
    void MovePosition(const Vector3& position);

    // The object's world pose; between steps the body and its Transform agree.
    Vector3 Position() const;
    Quaternion Rotation() const;

    // The velocity of the centre of mass; for a kinematic body the one of its latest step.
    Vector3 Velocity() const;
    // Dynamic bodies; wakes the body.
    void SetVelocity(const Vector3& velocity);

    // An instantaneous change of momentum (mass × velocity) at the centre of mass. Dynamic bodies; wakes the body.
    void AddImpulse(const Vector3& impulse);
    // The same at a world point, which also spins the body.
    void AddImpulseAtPosition(const Vector3& impulse, const Vector3& position);

    // The push of an explosion, applied as an instantaneous impulse. With p the point of the body's colliders closest
    // to centre (the centre of mass when centre lies inside the body) and d = |p - centre|:
    //   nothing happens when radius > 0 and d > radius;
    //   magnitude = force × (1 - d / radius), or force when radius is 0;
    //   direction = normalise(p - (centre - (0, upwardsModifier, 0))): a positive modifier lowers the centre for the
    //   direction only, which throws bodies upwards;
    //   the impulse magnitude × direction acts at p (so it may spin the body).
    // Dynamic bodies; a kinematic body is not affected.
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0.0f);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // Content fields: "Mass", "IsKinematic".
    static void Describe(FieldSet<RigidBody>& fields);

private:
    friend class PhysicsWorld;
    friend class Collider;

    PhysicsWorld* World();
    // The body in its world with its Bullet object up to date, or null.
    btRigidBody* Built();
    // Makes the Bullet body from the solid colliders attached now, keeping its motion unless its kind changed.
    void Build();
    // Puts the built body into the simulation, placed for the coming step; with testRest, a dynamic one that rests on
    // something there starts asleep.
    void Enter(bool testRest);
    void Rebuild();
    void Release();
    // Follows a Transform whose world pose was set directly.
    void SyncFromTransform();
    // Right before a step: takes the pending kinematic move and notes where the sweep against triggers starts.
    void PrepareStep();
    // After a step in which the body moved: its pose to the Transform.
    void WriteBack();
    // Wakes the Bullet body and marks it awake for the coming step (the one under way while it is prepared).
    void Activate();
    // The point of the body's solid shapes closest to point; the centre of mass when point lies inside one.
    Vector3 ClosestPoint(const Vector3& point) const;
    void Join();

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _hasPendingMove = false;
    Vector3 _pendingMove{0.0f};

    PhysicsWorld* _world = nullptr;
    bool _dirty = true;
    // Out of the simulation but kept built (PhysicsWorld::SetParked).
    bool _parked = false;
    bool _builtKinematic = false;
    // Where the body's Bullet pose was before the step's kinematic move.
    Vector3 _sweepFrom{0.0f};
    // The latest step for which the body was placed other than by the simulation: built, moved to its Transform or
    // by MovePosition. A kinematic body with an older one stands where it stood after that step.
    std::uint64_t _placedForStep = 0;
    // Every collider that belongs to this body, triggers too, in creation order; the solid ones form the shape.
    std::vector<Collider*> _attached;
    std::vector<Collider*> _solids;
    std::unique_ptr<btCollisionShape> _ownShape;
    std::unique_ptr<btRigidBody> _body;
    // Centre of mass in the object's frame (world scale, no rotation).
    Vector3 _centerOfMass{0.0f};
    Vector3 _builtScale{1.0f};
    // The Transform's world matrix and change stamp when the body last took or gave its pose.
    Matrix4 _syncedMatrix{0.0f};
    std::uint64_t _syncedStamp = 0;
};
