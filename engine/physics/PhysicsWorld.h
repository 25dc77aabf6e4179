#pragma once

#include "engine/core/FixedStepSystem.h"
#include "engine/core/MathTypes.h"
#include "engine/core/WeakRef.h"
#include "engine/physics/ContactPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class btAlignedObjectArray;
class btBroadphaseInterface;
struct btBroadphaseProxy;
class btCollisionDispatcher;
struct btBroadphasePair;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btPersistentManifold;
class btQuaternion;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btVector3;
class Collider;
class GameObject;
class RigidBody;
class Scene;
class Transform;

// The rigid-body world of one scene, on Bullet. Colliders and bodies join it by themselves while they are active; the
// frame loop advances it once per fixed step, after every FixedUpdate of that step. A step: static and trigger
// colliders take their Transform's pose (a moved object carries its colliders), bodies whose Transform was set
// directly jump there, kinematic bodies sweep to their MovePosition targets, the simulation advances, bodies write
// their pose back to their Transform, and then the trigger and collision callbacks of the step are delivered.
//
// Callbacks, to the components of the collider's object and, when the collider belongs to a body on another object, of
// the body's object:
// - OnTriggerEnter / OnTriggerExit(other): once when a trigger and a collider that belongs to a rigid body (kinematic
//   counts) start or stop overlapping, to both sides. Triggers do not report each other or static colliders.
// - OnCollisionEnter(collision): once when two solid colliders start touching and at least one of them belongs to a
//   dynamic body, to both sides.
// A collider that leaves the world (its object is deactivated or destroyed) reports nothing more, not even an exit.
// Handlers may destroy objects, switch bodies between kinematic and dynamic and start routines; a scene is reloaded
// with Engine::RequestSceneReload (at the end of the frame), never loaded from inside a handler. Contacts are found
// where the bodies end the step. A kinematic body moved with MovePosition is also swept from its old place to the new
// one, so that it misses no trigger at any speed: one it passes wholly through within a step reports its enter and
// then its exit in that step, after the step's other exits and before its other enters. A dynamic body, or one whose
// Transform was set, is not swept against triggers.
//
// The scene replaces its world at every load and reload; the old world moves the colliders and bodies of objects that
// survive the load into the new one, and lets go of the rest in one pass. All worlds share one collision configuration,
// made with the first.
//
// A step in which nothing is added, changed, falls asleep or wakes up allocates nothing; Bullet's broadphase allocates
// a node when a body comes to rest or starts to move again.
class PhysicsWorld final : public FixedStepSystem
{
public:
    static constexpr float GravityY = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the scene, made and installed in the scene on first use.
    static PhysicsWorld& Of(Scene& scene);

    // Advances the simulation by exactly one step of that length, then delivers the step's callbacks.
    void FixedStep(float seconds) override;
    // A new world with the bodies and colliders of objects that survive scene loads moved into it.
    std::unique_ptr<FixedStepSystem> ForSceneLoad() override;

    // Takes the bodies and colliders of root's tree out of the simulation, or puts them back. Parked, they stay built,
    // in no step, query or contact; back, they stand where their Transforms are, and a dynamic body resting on
    // something starts asleep as one built there would. So a part of the scene far from the action costs nothing a
    // step and comes back without being built again. Parking builds what is not built yet.
    void SetParked(GameObject& root, bool parked);

    // Appends every collider in the world that overlaps the sphere (solid and trigger, all layers) to out, each once,
    // in creation order.
    void OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out);

    // What the latest step had to look at again rather than carry over: the bodies and colliders whose pose was read
    // from a changed Transform, the contact manifolds it read, and the trigger pairs whose bounds left their overlap
    // open so that their shapes were tested. Bodies that sleep and colliders that stay put cost none of these.
    struct StepWork
    {
        int PosesRead = 0;
        int ManifoldsRead = 0;
        int TriggerPairsTested = 0;
    };
    const StepWork& LastStepWork() const { return _work; }

    // The steps this world has taken.
    std::uint64_t StepCount() const { return _stepIndex - 1; }
    // The Bullet world underneath, for benchmarks that compare the engine with Bullet alone.
    const btDiscreteDynamicsWorld& BulletWorld() const { return *_bullet; }

private:
    friend class Collider;
    friend class RigidBody;

    // Broadphase groups and masks: triggers pair only with bodies, static colliders only with dynamic bodies.
    static constexpr int DynamicGroup = 1;
    static constexpr int StaticGroup = 2;
    static constexpr int KinematicGroup = 4;
    static constexpr int TriggerGroup = 32;
    static constexpr int DynamicMask = DynamicGroup | StaticGroup | KinematicGroup | TriggerGroup;
    static constexpr int StaticMask = DynamicGroup;
    static constexpr int KinematicMask = DynamicGroup | TriggerGroup;
    static constexpr int TriggerMask = DynamicGroup | KinematicGroup;
    // Bullet multiplies the frictions of two surfaces: √0.6 on every surface gives 0.6 between any two.
    static constexpr float SurfaceFriction = 0.7746f;
    // What a Bullet object's user pointer is.
    static constexpr int ColliderObject = 1;
    static constexpr int BodyObject = 2;

    // Two colliders that touched (or, for a trigger pair, overlapped) after the latest step. Key orders pairs by the
    // creation serials of the two colliders; First is on the manifold's first object. A solid pair also keeps the two
    // Bullet objects, so that the next step can tell whether both slept through it without reading the colliders
    // (ForgetObject clears one that Bullet is about to free).
    struct TouchingPair
    {
        std::uint64_t Key;
        Collider* First;
        Collider* Second;
        const btPersistentManifold* Manifold;
        const btCollisionObject* FirstObject;
        const btCollisionObject* SecondObject;
        bool IsTrigger;
    };

    enum class EventKind : std::uint8_t
    {
        TriggerEnter,
        TriggerExit,
        CollisionEnter
    };

    // A collider shape that a pair test or a query touched: its object and, for a compound body, the child index.
    struct ShapeHit
    {
        const btCollisionObject* Object;
        int Index;
    };

    // What the bounds of a trigger's box and of a body tell of their overlap before an exact test: a sphere's centre
    // and radius, a box's or cylinder's own turned box and upright axis, another shape's bounds; nothing, for a trigger
    // of another shape.
    enum class BoundsVerdict : std::uint8_t
    {
        Apart,
        Overlapping,
        Unsure
    };

    // A trigger that a sweep touched, Fraction of the way along it.
    struct SweepHit
    {
        const btCollisionObject* Object;
        float Fraction;
    };

    // A trigger that a swept kinematic body passed wholly through during a step, Fraction of the way along the sweep.
    struct Crossing
    {
        float Fraction;
        TouchingPair Pair;
    };

    // A callback found after a step, delivered to Self's side once all of the step's callbacks are known.
    struct PendingEvent
    {
        EventKind Kind;
        WeakRef<Collider> Self;
        WeakRef<Collider> Other;
        std::uint32_t FirstContact;
        std::uint32_t ContactCount;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    RigidBody* FindBody(const Collider& collider) const;
    void Attach(Collider& collider, RigidBody* body);
    void ForgetPairs(const Collider& collider);
    void ForgetTrigger(const Collider& trigger);
    // Copies the broadphase bounds of a trigger that Bullet has just placed into its entry on _triggers.
    void TakeTriggerBounds(const Collider& trigger);
    // Called before Bullet frees the object.
    void ForgetObject(const btCollisionObject& object);
    void MarkDirty() { _dirty = true; }
    // Builds the Bullet objects of everything added or changed since the last build.
    void Refresh();
    // Puts to sleep the bodies that joined without motion and touch something: they would only settle where they are.
    void SettleJoinedBodies();
    void SyncFromTransforms();
    void MarkFollowersStale();

    void CollectContacts();
    // Whether the narrowphase left the object's contacts as they were in this step: a dynamic body that slept through
    // it, or a static collider that did not move. A kinematic body never sleeps; a null object (one that Bullet freed)
    // counts as awake.
    bool SleptThroughStep(const btCollisionObject* object) const;
    void AddSolidPairs(const btPersistentManifold& manifold);
    void AddTriggerPairs(Collider& trigger, const btCollisionObject& triggerObject, btBroadphasePair& pair);
    // Whether a kinematic body stands where it stood after the latest step.
    bool StayedPut(const RigidBody& body) const;
    static BoundsVerdict CompareBounds(const btCollisionObject& trigger, const btCollisionObject& other);
    // Whether some of the stretch of length either way of middle along direction lies inside the box of half extents
    // inner, by clearance, all in the box's frame.
    static bool StretchInside(const btVector3& middle, const btVector3& direction, float length, const btVector3& inner,
                              float clearance);
    void AddPair(Collider& first, Collider& second, const btPersistentManifold* manifold, bool isTrigger);
    // Finds the triggers that the kinematic bodies moved in this step passed through without touching them at either
    // end of the step.
    void SweepMovers();
    void SweepPart(RigidBody& mover, Collider& part, const btTransform& from, const btTransform& to);
    static bool Contains(const std::vector<TouchingPair>& pairs, std::uint64_t key);
    bool WasTouching(std::uint64_t key) const { return Contains(_touching, key); }
    void QueueEnter(const TouchingPair& pair);
    void QueueExit(const TouchingPair& pair);
    std::uint32_t AppendContacts(const TouchingPair& pair, bool forFirst);
    void DeliverEvents();
    void Deliver(const PendingEvent& event, GameObject& target);
    bool IsInWorld(const WeakRef<Collider>& collider) const;

    btDiscreteDynamicsWorld& Bullet() { return *_bullet; }
    // Every Bullet object carries, as its second user index, the mark of the latest step for which it was awake (a
    // dynamic body) or moved (a static or trigger collider); an object that carries an older one sleeps or stays put
    // through the step. Kept on the Bullet object, which the step has just read, rather than on the component.
    static int StepMark(std::uint64_t step) { return static_cast<int>(step & 0x7fffffff); }
    // After a step and its contacts: the pose of every body that moved to its Transform, and the marks of the dynamic
    // bodies that are awake for the next step (kinematic ones never sleep).
    void WriteBackPoses();
    // The collider a Bullet object stands for; index is the child of a compound body's shape (-1 for a plain shape).
    static Collider* ColliderOf(const btCollisionObject& object, int index);
    static Collider* TriggerOf(const btCollisionObject& object);
    static std::uint64_t PairKey(const Collider& a, const Collider& b);

    static btVector3 ToBullet(const Vector3& vector);
    static btQuaternion ToBullet(const Quaternion& rotation);
    static btTransform Pose(const Vector3& position, const Quaternion& rotation);
    static Vector3 ToGlm(const btVector3& vector);
    static Quaternion ToGlm(const btQuaternion& rotation);

    std::unique_ptr<btGhostPairCallback> _ghostPairs;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    // Makes the collision algorithms that triggers keep with their pairs, and their manifolds, away from the world's
    // dispatcher: the solver's order of contacts depends on its list of manifolds. Outlives the trigger objects.
    std::unique_ptr<btCollisionDispatcher> _triggerDispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _bullet;

    std::vector<Collider*> _colliders;
    // The colliders with a Bullet object of their own (static and trigger ones), and the triggers among them with
    // what a step reads of each: its broadphase pairs and bounds, kept in place while it is in the simulation, so that
    // a trigger no body comes near costs one read.
    struct PlacedTrigger
    {
        Collider* Trigger;
        btCollisionObject* Object;
        btAlignedObjectArray<btBroadphasePair>* Pairs;
        btBroadphaseProxy* Proxy;
        // The proxy's bounds as Bullet last set them, kept here for the sweeps, which read every trigger's each step.
        Vector3 BoundsMin;
        Vector3 BoundsMax;
    };
    std::vector<Collider*> _placed;
    std::vector<PlacedTrigger> _triggers;
    std::vector<RigidBody*> _bodies;
    // What SyncFromTransforms walks: the Transforms of _bodies, then of _placed, in their order, each with the world
    // stamp it had when its body or collider last looked at it, so that one that stayed put costs a read of the
    // Transform alone. Made again from those lists after either changes.
    struct Follower
    {
        const Transform* Placement;
        std::uint64_t SeenStamp;
        RigidBody* Body;
        Collider* Part;
    };
    std::vector<Follower> _followers;
    bool _followersStale = true;
    // Dynamic bodies that joined the world without motion during the current Refresh.
    std::vector<RigidBody*> _joinedAtRest;
    std::vector<Collider*> _scratch;
    // SetParked's own: _scratch gives its room away to bodies.
    std::vector<RigidBody*> _scratchBodies;
    std::vector<Collider*> _scratchColliders;
    // Out of the simulation, kept built (SetParked).
    std::vector<RigidBody*> _parkedBodies;
    std::vector<Collider*> _parkedColliders;
    bool _dirty = false;
    // The number of the coming step, or of the one under way.
    std::uint64_t _stepIndex = 1;

    StepWork _work;
    // Bodies given a MovePosition since the latest step, and the kinematic ones among them that it moves in the current
    // step.
    std::vector<RigidBody*> _pendingMoves;
    std::vector<RigidBody*> _movers;
    // Transform::LastChangeStamp after the latest step wrote its poses back.
    std::uint64_t _stampAfterStep = 0;

    // The pairs touching after the latest step; the ones found again in this step; the merge of both that replaces
    // the first.
    std::vector<TouchingPair> _touching;
    std::vector<TouchingPair> _current;
    std::vector<TouchingPair> _next;
    // Contacts of bodies that joined at rest, for the list after the coming step.
    std::vector<TouchingPair> _restingPairs;
    std::vector<Crossing> _crossings;
    std::vector<std::uint32_t> _entered;
    std::vector<ShapeHit> _hits;
    std::vector<SweepHit> _sweepHits;
    std::vector<PendingEvent> _events;
    std::vector<ContactPoint> _contacts;
};
