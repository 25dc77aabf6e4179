#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <iterator>

namespace
{
// Records the shapes that overlap the probe object of a pair test or a query. (A template only because the record it
// fills is private to PhysicsWorld.)
template <typename Hit>
class OverlapCollector : public btCollisionWorld::ContactResultCallback
{
public:
    // Shapes count when they overlap, or with a positive within, lie closer than that.
    OverlapCollector(const btCollisionObject& probe, std::vector<Hit>& hits, float within = 0.0f)
        : _probe(probe), _hits(hits), _within(within)
    {
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int /*partId0*/,
                             int index0, const btCollisionObjectWrapper* wrapper1, int /*partId1*/, int index1) override
    {
        if (point.getDistance() < _within)
        {
            if (wrapper0->getCollisionObject() == &_probe)
            {
                _hits.push_back({wrapper1->getCollisionObject(), index1});
            }
            else
            {
                _hits.push_back({wrapper0->getCollisionObject(), index0});
            }
        }
        return 0.0f;
    }

private:
    const btCollisionObject& _probe;
    std::vector<Hit>& _hits;
    float _within;
};

// Records, like OverlapCollector, the shapes that overlap the probe object of a trigger's pair as its kept algorithm
// finds them. The points go nowhere else: the algorithm's manifold stays empty, so that no earlier point lingers.
template <typename Hit>
class OverlapResult final : public btManifoldResult
{
public:
    OverlapResult(const btCollisionObjectWrapper& probe, const btCollisionObjectWrapper& other, std::vector<Hit>& hits)
        : btManifoldResult(&probe, &other), _probe(*probe.getCollisionObject()), _hits(hits)
    {
    }

    void addContactPoint(const btVector3& /*normalOnBInWorld*/, const btVector3& /*pointInWorld*/,
                         btScalar depth) override
    {
        if (depth >= 0.0f)
        {
            return;
        }
        // A compound body's algorithm sets the wrapper and index of the child under test.
        if (m_body0Wrap->getCollisionObject() == &_probe)
        {
            _hits.push_back({m_body1Wrap->getCollisionObject(), m_index1});
        }
        else
        {
            _hits.push_back({m_body0Wrap->getCollisionObject(), m_index0});
        }
    }

private:
    const btCollisionObject& _probe;
    std::vector<Hit>& _hits;
};

// Runs a pair test of the probe against every object whose bounds lie within the collector's distance of the
// probe's. Bullet's own contact test only looks at bounds that overlap, and a body built standing on the road has
// bounds that merely touch the road's, so rounding decides whether the road is found at all.
class NearbyPairTests final : public btBroadphaseAabbCallback
{
public:
    NearbyPairTests(btCollisionWorld& world, btCollisionObject& probe, btCollisionWorld::ContactResultCallback& result)
        : _world(world), _probe(probe), _result(result)
    {
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const btBroadphaseProxy* own = _probe.getBroadphaseHandle();
        if (other != &_probe && (proxy->m_collisionFilterGroup & own->m_collisionFilterMask) != 0 &&
            (own->m_collisionFilterGroup & proxy->m_collisionFilterMask) != 0)
        {
            _world.contactPairTest(&_probe, other, _result);
        }
        return true;
    }

    void Run()
    {
        btVector3 min;
        btVector3 max;
        _probe.getCollisionShape()->getAabb(_probe.getWorldTransform(), min, max);
        const btScalar reach = _result.m_closestDistanceThreshold;
        const btVector3 margin(reach, reach, reach);
        _world.getBroadphase()->aabbTest(min - margin, max + margin, *this);
    }

private:
    btCollisionWorld& _world;
    btCollisionObject& _probe;
    btCollisionWorld::ContactResultCallback& _result;
};

// Gathers every object a convex sweep touches, with how far along the sweep it first does. (A template for the same
// reason as OverlapCollector.)
template <typename Hit>
class SweepCollector : public btCollisionWorld::ConvexResultCallback
{
public:
    SweepCollector(int group, int mask, std::vector<Hit>& hits) : _hits(hits)
    {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool /*normalInWorldSpace*/) override
    {
        // The closest hit fraction stays at 1, so that every object along the sweep is reported.
        _hits.push_back({result.m_hitCollisionObject, result.m_hitFraction});
        return 1.0f;
    }

private:
    std::vector<Hit>& _hits;
};

// Whether two boxes of bounds overlap, touching counting, as Bullet's TestAabbAgainstAabb2 tells.
bool BoundsOverlap(const Vector3& minA, const Vector3& maxA, const Vector3& minB, const Vector3& maxB)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (minA[axis] > maxB[axis] || maxA[axis] < minB[axis])
        {
            return false;
        }
    }
    return true;
}

// Buffers sized for a level's worth of contacts, so that ordinary steps do not grow them.
constexpr std::size_t ReservedPairs = 1024;
constexpr std::size_t ReservedEvents = 256;
constexpr std::size_t ReservedMovers = 16;

// Bullet's default pools hold 4,096 manifolds and as many pair algorithms (4.4 MB). The ball ploughing through 150 pins
// peaks at about 420 of each; a pool that runs out falls back to the heap.
constexpr int PoolSize = 1024;

// Made once for the life of the program: its pools are allocated and cleared when it is made, and every scene load
// makes a new world. Worlds live on the main thread only, so sharing its pools is safe.
btDefaultCollisionConfiguration& SharedConfiguration()
{
    static btDefaultCollisionConfiguration configuration(
        []
        {
            btDefaultCollisionConstructionInfo info;
            info.m_defaultMaxPersistentManifoldPoolSize = PoolSize;
            info.m_defaultMaxCollisionAlgorithmPoolSize = PoolSize;
            return info;
        }());
    return configuration;
}
} // namespace

PhysicsWorld::PhysicsWorld()
    : _ghostPairs(std::make_unique<btGhostPairCallback>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(&SharedConfiguration())),
      _triggerDispatcher(std::make_unique<btCollisionDispatcher>(&SharedConfiguration())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _bullet(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                        &SharedConfiguration()))
{
    _bullet->setGravity(btVector3(0.0f, GravityY, 0.0f));
    // Static colliders and teleported bodies update their own bounds when they move; a step updates the awake ones.
    _bullet->setForceUpdateAllAabbs(false);
    _broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(_ghostPairs.get());
    _movers.reserve(ReservedMovers);
    _pendingMoves.reserve(ReservedMovers);
    _joinedAtRest.reserve(ReservedPairs);
    _restingPairs.reserve(ReservedPairs);
    _touching.reserve(ReservedPairs);
    _current.reserve(ReservedPairs);
    _next.reserve(ReservedPairs);
    _crossings.reserve(ReservedEvents);
    _entered.reserve(ReservedEvents);
    _hits.reserve(ReservedEvents);
    _sweepHits.reserve(ReservedEvents);
    _events.reserve(ReservedEvents);
    _contacts.reserve(ReservedEvents * 4);
}

PhysicsWorld::~PhysicsWorld()
{
    // Nothing is reported any more: forgetting the pairs first keeps the releases below short.
    _touching.clear();
    // Bodies first: their shapes are made of their colliders' shapes.
    for (std::vector<RigidBody*>* list : {&_bodies, &_parkedBodies})
    {
        for (RigidBody* body : *list)
        {
            body->Release();
            body->_world = nullptr;
            body->_attached.clear();
            body->_dirty = true;
            body->_parked = false;
        }
    }
    for (std::vector<Collider*>* list : {&_colliders, &_parkedColliders})
    {
        for (Collider* collider : *list)
        {
            collider->Release();
            collider->_world = nullptr;
            collider->_body = nullptr;
            collider->_dirty = true;
            collider->_parked = false;
        }
    }
}

std::unique_ptr<FixedStepSystem> PhysicsWorld::ForSceneLoad()
{
    const auto survives = [](const Component& component)
    {
        const Transform* root = &component.GetTransform();
        while (root->Parent())
        {
            root = root->Parent();
        }
        return root->GetGameObject().SurvivesSceneLoads();
    };
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::copy_if(_bodies.begin(), _bodies.end(), std::back_inserter(bodies),
                 [&](RigidBody* body) { return survives(*body); });
    std::copy_if(_colliders.begin(), _colliders.end(), std::back_inserter(colliders),
                 [&](Collider* collider) { return survives(*collider); });
    if (bodies.empty() && colliders.empty())
    {
        return nullptr;
    }
    auto next = std::make_unique<PhysicsWorld>();
    for (Collider* collider : colliders)
    {
        Remove(*collider);
    }
    for (RigidBody* body : bodies)
    {
        Remove(*body);
    }
    // Bodies first, so that each collider finds the body it belongs to.
    for (RigidBody* body : bodies)
    {
        next->Add(*body);
    }
    for (Collider* collider : colliders)
    {
        next->Add(*collider);
    }
    return next;
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene)
{
    if (auto* world = dynamic_cast<PhysicsWorld*>(scene.Physics()))
    {
        return *world;
    }
    assert(!scene.Physics() && "PhysicsWorld::Of: the scene's physics slot holds another system");
    auto created = std::make_unique<PhysicsWorld>();
    PhysicsWorld& world = *created;
    scene.SetPhysics(std::move(created));
    return world;
}

void PhysicsWorld::FixedStep(float seconds)
{
    if (seconds <= 0.0f)
    {
        return;
    }
    _work = {};
    SyncFromTransforms();
    Refresh();
    _movers.clear();
    for (RigidBody* body : _pendingMoves)
    {
        body->PrepareStep();
    }
    _pendingMoves.clear();
    _bullet->stepSimulation(seconds, 0, seconds);
    CollectContacts();
    WriteBackPoses();
    ++_stepIndex;
    _stampAfterStep = Transform::LastChangeStamp();
    DeliverEvents();
}

void PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out)
{
    SyncFromTransforms();
    Refresh();
    _bullet->updateAabbs();
    btSphereShape sphere(std::max(radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(centre, IdentityRotation));
    _hits.clear();
    OverlapCollector<ShapeHit> collector(probe, _hits);
    _bullet->contactTest(&probe, collector);
    const auto start = static_cast<std::ptrdiff_t>(out.size());
    for (const ShapeHit& hit : _hits)
    {
        if (Collider* collider = ColliderOf(*hit.Object, hit.Index))
        {
            out.push_back(collider);
        }
    }
    const auto bySerial = [](const Collider* a, const Collider* b)
    {
        return a->_serial < b->_serial;
    };
    std::sort(out.begin() + start, out.end(), bySerial);
    out.erase(std::unique(out.begin() + start, out.end()), out.end());
}

void PhysicsWorld::Add(Collider& collider)
{
    assert(!collider._world && "PhysicsWorld::Add: the collider is in a world already");
    collider._world = this;
    collider._dirty = true;
    _dirty = true;
    _colliders.push_back(&collider);
    Attach(collider, FindBody(collider));
}

void PhysicsWorld::Remove(Collider& collider)
{
    ForgetPairs(collider);
    std::erase(_colliders, &collider);
    std::erase(_parkedColliders, &collider);
    Attach(collider, nullptr);
    collider.Release();
    collider._world = nullptr;
    collider._dirty = true;
    collider._parked = false;
}

void PhysicsWorld::Add(RigidBody& body)
{
    assert(!body._world && "PhysicsWorld::Add: the body is in a world already");
    body._world = this;
    body._dirty = true;
    _dirty = true;
    _bodies.push_back(&body);
    MarkFollowersStale();
    if (body._hasPendingMove)
    {
        _pendingMoves.push_back(&body);
    }
    // Colliders below the body that belonged to a body further up, or to none, are now its parts.
    _scratch.clear();
    body.GetGameObject().GetComponentsInChildren<Collider>(_scratch);
    for (Collider* collider : _scratch)
    {
        if (collider->_world == this)
        {
            Attach(*collider, FindBody(*collider));
        }
    }
}

void PhysicsWorld::Remove(RigidBody& body)
{
    std::erase(_bodies, &body);
    MarkFollowersStale();
    std::erase(_parkedBodies, &body);
    std::erase(_joinedAtRest, &body);
    std::erase(_pendingMoves, &body);
    body.Release();
    body._world = nullptr;
    body._dirty = true;
    body._parked = false;
    _scratch.swap(body._attached);
    body._attached.clear();
    for (Collider* collider : _scratch)
    {
        collider->_body = nullptr;
        collider->MarkDirty();
        Attach(*collider, FindBody(*collider));
    }
    _scratch.clear();
}

RigidBody* PhysicsWorld::FindBody(const Collider& collider) const
{
    for (const Transform* walk = &collider.GetTransform(); walk; walk = walk->Parent())
    {
        for (const auto& component : walk->GetGameObject().Components())
        {
            if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->_world == this)
            {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider& collider, RigidBody* body)
{
    if (collider._body == body)
    {
        return;
    }
    if (RigidBody* previous = collider._body)
    {
        std::erase(previous->_attached, &collider);
        collider._body = nullptr;
        // Rebuilt at once, so that the body never holds a shape its collider is about to replace.
        if (!collider._isTrigger)
        {
            previous->Build();
        }
    }
    collider._body = body;
    if (body)
    {
        const auto at = std::upper_bound(body->_attached.begin(), body->_attached.end(), &collider,
                                         [](const Collider* a, const Collider* b) { return a->_serial < b->_serial; });
        body->_attached.insert(at, &collider);
    }
    collider.MarkDirty();
}

void PhysicsWorld::ForgetPairs(const Collider& collider)
{
    std::erase_if(_restingPairs,
                  [&](const TouchingPair& pair) { return pair.First == &collider || pair.Second == &collider; });
    std::erase_if(_touching,
                  [&](const TouchingPair& pair) { return pair.First == &collider || pair.Second == &collider; });
}

void PhysicsWorld::ForgetTrigger(const Collider& trigger)
{
    std::erase_if(_triggers, [&](const PlacedTrigger& placed) { return placed.Trigger == &trigger; });
}

void PhysicsWorld::TakeTriggerBounds(const Collider& trigger)
{
    const auto placed = std::find_if(_triggers.begin(), _triggers.end(),
                                     [&](const PlacedTrigger& entry) { return entry.Trigger == &trigger; });
    if (placed != _triggers.end())
    {
        placed->BoundsMin = ToGlm(placed->Proxy->m_aabbMin);
        placed->BoundsMax = ToGlm(placed->Proxy->m_aabbMax);
    }
}

void PhysicsWorld::ForgetObject(const btCollisionObject& object)
{
    std::erase_if(_restingPairs, [&](const TouchingPair& pair)
                  { return pair.FirstObject == &object || pair.SecondObject == &object; });
    for (TouchingPair& pair : _touching)
    {
        if (pair.FirstObject == &object)
        {
            pair.FirstObject = nullptr;
        }
        if (pair.SecondObject == &object)
        {
            pair.SecondObject = nullptr;
        }
    }
}

void PhysicsWorld::SetParked(GameObject& root, bool parked)
{
    Refresh();
    // Room for twice what there is at the first parking, usually when the scene is built, so that later ones
    // allocate nothing even when a few more bodies have joined since.
    const std::size_t bodies = _bodies.size() + _parkedBodies.size();
    const std::size_t colliders = _colliders.size() + _parkedColliders.size();
    if (_parkedBodies.capacity() < bodies || _parkedColliders.capacity() < colliders)
    {
        _parkedBodies.reserve(2 * bodies);
        _parkedColliders.reserve(2 * colliders);
        _scratchBodies.reserve(2 * bodies);
        _scratchColliders.reserve(2 * colliders);
    }
    _scratchBodies.clear();
    root.GetComponentsInChildren<RigidBody>(_scratchBodies);
    for (RigidBody* body : _scratchBodies)
    {
        if (body->_world != this || body->_parked == parked || !body->_body)
        {
            continue;
        }
        body->_parked = parked;
        if (parked)
        {
            _bullet->removeRigidBody(body->_body.get());
            ForgetObject(*body->_body);
            for (const Collider* part : body->_attached)
            {
                ForgetPairs(*part);
            }
            std::erase(_bodies, body);
            MarkFollowersStale();
            std::erase(_joinedAtRest, body);
            std::erase(_pendingMoves, body);
            _parkedBodies.push_back(body);
        }
        else
        {
            std::erase(_parkedBodies, body);
            _bodies.push_back(body);
            MarkFollowersStale();
            body->Enter(true);
            body->SyncFromTransform();
        }
    }
    _scratchColliders.clear();
    root.GetComponentsInChildren<Collider>(_scratchColliders);
    for (Collider* collider : _scratchColliders)
    {
        // A body's parts have no object of their own: they went with the body.
        if (collider->_world != this || collider->_parked == parked || !collider->_object)
        {
            continue;
        }
        collider->_parked = parked;
        if (parked)
        {
            _bullet->removeCollisionObject(collider->_object.get());
            ForgetObject(*collider->_object);
            ForgetPairs(*collider);
            std::erase(_colliders, collider);
            std::erase(_placed, collider);
            MarkFollowersStale();
            ForgetTrigger(*collider);
            _parkedColliders.push_back(collider);
        }
        else
        {
            std::erase(_parkedColliders, collider);
            _colliders.push_back(collider);
            collider->Enter();
            collider->SyncFromTransform();
        }
    }
    _scratchColliders.clear();
    _scratchBodies.clear();
}

void PhysicsWorld::Refresh()
{
    if (!_dirty)
    {
        return;
    }
    _dirty = false;
    // Bodies first: a collider that leaves a body must not replace its shape while the body still holds it.
    for (RigidBody* body : _bodies)
    {
        if (body->_dirty)
        {
            body->Build();
        }
    }
    for (Collider* collider : _colliders)
    {
        if (collider->_dirty && !collider->IsPartOfBody())
        {
            collider->Build();
        }
    }
    SettleJoinedBodies();
}

void PhysicsWorld::SettleJoinedBodies()
{
    if (_joinedAtRest.empty())
    {
        return;
    }
    // A contact this close counts as resting on the other side.
    constexpr float restingDistance = 0.01f;
    _bullet->updateAabbs();
    for (RigidBody* body : _joinedAtRest)
    {
        btRigidBody* object = body->_body.get();
        if (!object || body->_isKinematic)
        {
            continue;
        }
        _hits.clear();
        OverlapCollector<ShapeHit> collector(*object, _hits, restingDistance);
        collector.m_closestDistanceThreshold = restingDistance;
        NearbyPairTests(*_bullet, *object, collector).Run();
        bool resting = false;
        for (const ShapeHit& hit : _hits)
        {
            // Trigger volumes hold nothing up.
            Collider* other = ColliderOf(*hit.Object, hit.Index);
            if (!other || other->_isTrigger)
            {
                continue;
            }
            resting = true;
            // The contact is there from the start: waking later does not make it a new one. (Which part of a body of
            // several touches is not known here; those report it when they wake.)
            if (body->_solids.size() == 1)
            {
                Collider& part = *body->_solids.front();
                _restingPairs.push_back({PairKey(part, *other), &part, other, nullptr, object, hit.Object, false});
            }
        }
        if (resting)
        {
            // Asleep through the coming step too, so that the contacts above carry over.
            object->setActivationState(ISLAND_SLEEPING);
            object->setUserIndex2(StepMark(_stepIndex - 1));
        }
    }
    _joinedAtRest.clear();
}

void PhysicsWorld::MarkFollowersStale()
{
    _followersStale = true;
    // The room of the lists it is made from, taken when they change: it grows only along with them.
    const std::size_t room = _bodies.capacity() + _placed.capacity();
    if (_followers.capacity() < room)
    {
        _followers.reserve(room);
    }
}

void PhysicsWorld::SyncFromTransforms()
{
    // Between two steps of a frame, usually nothing but the physics itself has moved a Transform.
    if (Transform::LastChangeStamp() == _stampAfterStep)
    {
        return;
    }
    if (_followersStale)
    {
        _followersStale = false;
        _followers.clear();
        for (RigidBody* body : _bodies)
        {
            _followers.push_back({&body->GetTransform(), 0, body, nullptr});
        }
        for (Collider* collider : _placed)
        {
            _followers.push_back({&collider->GetTransform(), 0, nullptr, collider});
        }
    }
    // Followers come in runs of siblings (a pin group's pins, a chunk's parts): their parent's chain is read once a
    // run. Following a Transform changes none, so a stamp read stays good through the walk.
    const Transform* parent = nullptr;
    std::uint64_t parentStamp = 0;
    for (Follower& follower : _followers)
    {
        const Transform& placement = *follower.Placement;
        if (placement.Parent() != parent)
        {
            parent = placement.Parent();
            parentStamp = parent ? parent->WorldChangeStamp() : 0;
        }
        const std::uint64_t stamp = std::max(placement.OwnChangeStamp(), parentStamp);
        if (stamp == follower.SeenStamp)
        {
            continue;
        }
        follower.SeenStamp = stamp;
        if (follower.Body)
        {
            follower.Body->SyncFromTransform();
        }
        else
        {
            follower.Part->SyncFromTransform();
        }
    }
}

void PhysicsWorld::CollectContacts()
{
    // Pairs of two objects that slept through the step keep the contacts Bullet left them: they are carried over from
    // the latest list below instead of being read again.
    _current.clear();
    btPersistentManifold* const* manifolds = _dispatcher->getInternalManifoldPointer();
    for (int i = 0, count = _dispatcher->getNumManifolds(); i < count; ++i)
    {
        const btPersistentManifold& manifold = *manifolds[i];
        if (!SleptThroughStep(manifold.getBody0()) || !SleptThroughStep(manifold.getBody1()))
        {
            ++_work.ManifoldsRead;
            AddSolidPairs(manifold);
        }
    }
    for (const PlacedTrigger& placed : _triggers)
    {
        btBroadphasePairArray& pairs = *placed.Pairs;
        for (int i = 0, count = pairs.size(); i < count; ++i)
        {
            AddTriggerPairs(*placed.Trigger, *placed.Object, pairs[i]);
        }
    }
    const auto byKey = [](const TouchingPair& a, const TouchingPair& b)
    {
        return a.Key < b.Key;
    };
    std::sort(_current.begin(), _current.end(), byKey);
    _current.erase(std::unique(_current.begin(), _current.end(),
                               [](const TouchingPair& a, const TouchingPair& b) { return a.Key == b.Key; }),
                   _current.end());
    SweepMovers();

    // Both lists are sorted by key: a walk through both finds the pairs that began, the ones that ended and the ones
    // carried over.
    _events.clear();
    _contacts.clear();
    _entered.clear();
    _next.clear();
    std::size_t before = 0;
    std::size_t now = 0;
    while (before < _touching.size() || now < _current.size())
    {
        if (now == _current.size() || (before < _touching.size() && _touching[before].Key < _current[now].Key))
        {
            const TouchingPair& pair = _touching[before++];
            if (!pair.IsTrigger && SleptThroughStep(pair.FirstObject) && SleptThroughStep(pair.SecondObject))
            {
                _next.push_back(pair);
            }
            else
            {
                QueueExit(pair);
            }
        }
        else
        {
            if (before == _touching.size() || _current[now].Key < _touching[before].Key)
            {
                _entered.push_back(static_cast<std::uint32_t>(_next.size()));
            }
            else
            {
                ++before;
            }
            _next.push_back(_current[now++]);
        }
    }
    for (const Crossing& crossing : _crossings)
    {
        QueueEnter(crossing.Pair);
        QueueExit(crossing.Pair);
    }
    for (std::uint32_t index : _entered)
    {
        QueueEnter(_next[index]);
    }
    // Contacts of bodies that joined at rest, known from the start, join the list once the step that made them has
    // passed (a collider placed in that step does not count as resting through it).
    for (const TouchingPair& resting : _restingPairs)
    {
        const auto at =
            std::lower_bound(_next.begin(), _next.end(), resting.Key,
                             [](const TouchingPair& pair, std::uint64_t wanted) { return pair.Key < wanted; });
        if (at == _next.end() || at->Key != resting.Key)
        {
            _next.insert(at, resting);
        }
    }
    _restingPairs.clear();
    std::swap(_touching, _next);
}

bool PhysicsWorld::SleptThroughStep(const btCollisionObject* object) const
{
    return object && !object->isKinematicObject() && object->getUserIndex2() != StepMark(_stepIndex);
}

void PhysicsWorld::WriteBackPoses()
{
    // Bullet's own list of dynamic bodies, which the step has just read, so that a sleeping body costs two reads.
    const int mark = StepMark(_stepIndex);
    const int nextMark = StepMark(_stepIndex + 1);
    const btAlignedObjectArray<btRigidBody*>& bodies = _bullet->getNonStaticRigidBodies();
    for (int i = 0, count = bodies.size(); i < count; ++i)
    {
        btRigidBody& body = *bodies[i];
        // A body that fell asleep in this step still moved during it.
        const bool moved = body.getUserIndex2() == mark;
        if (body.isActive())
        {
            body.setUserIndex2(nextMark);
        }
        else if (!moved)
        {
            continue;
        }
        static_cast<RigidBody*>(body.getUserPointer())->WriteBack();
    }
    // Bullet keeps kinematic bodies with the static ones; only a MovePosition moves them.
    for (RigidBody* mover : _movers)
    {
        mover->WriteBack();
    }
}

void PhysicsWorld::AddSolidPairs(const btPersistentManifold& manifold)
{
    const btCollisionObject& object0 = *manifold.getBody0();
    const btCollisionObject& object1 = *manifold.getBody1();
    // Only the points of a compound body can name different colliders.
    const bool compound = object0.getCollisionShape()->isCompound() || object1.getCollisionShape()->isCompound();
    for (int i = 0, count = compound ? manifold.getNumContacts() : std::min(manifold.getNumContacts(), 1); i < count;
         ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        Collider* first = ColliderOf(object0, point.m_index0);
        Collider* second = ColliderOf(object1, point.m_index1);
        if (first && second)
        {
            AddPair(*first, *second, &manifold, false);
        }
    }
}

void PhysicsWorld::AddTriggerPairs(Collider& trigger, const btCollisionObject& triggerObject, btBroadphasePair& pair)
{
    const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const btCollisionObject& other =
        object0 == &triggerObject ? *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject) : *object0;
    if (other.getUserIndex() != BodyObject)
    {
        return;
    }
    const RigidBody& body = *static_cast<const RigidBody*>(other.getUserPointer());
    if (trigger._body == &body)
    {
        return;
    }
    const bool bodyStayed = other.isKinematicObject() ? StayedPut(body) : SleptThroughStep(&other) && !other.isActive();
    if (bodyStayed && SleptThroughStep(&triggerObject))
    {
        // Neither side has moved since the last test: the overlaps are the ones found then.
        for (Collider* part : body._solids)
        {
            if (WasTouching(PairKey(trigger, *part)))
            {
                AddPair(trigger, *part, nullptr, true);
            }
        }
        return;
    }
    const BoundsVerdict verdict = CompareBounds(triggerObject, other);
    if (verdict == BoundsVerdict::Apart)
    {
        return;
    }
    // A compound body's parts are left to the exact test, which tells which of them overlap.
    if (verdict == BoundsVerdict::Overlapping && body._solids.size() == 1 && !other.getCollisionShape()->isCompound())
    {
        AddPair(trigger, *body._solids.front(), nullptr, true);
        return;
    }
    // The same test as a contact pair test of the two (the trigger first), with the algorithm kept in the pair.
    const btCollisionObjectWrapper triggerWrap(nullptr, triggerObject.getCollisionShape(), &triggerObject,
                                               triggerObject.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper otherWrap(nullptr, other.getCollisionShape(), &other, other.getWorldTransform(), -1,
                                             -1);
    if (!pair.m_algorithm)
    {
        pair.m_algorithm =
            _triggerDispatcher->findAlgorithm(&triggerWrap, &otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    }
    ++_work.TriggerPairsTested;
    _hits.clear();
    OverlapResult<ShapeHit> result(triggerWrap, otherWrap, _hits);
    pair.m_algorithm->processCollision(&triggerWrap, &otherWrap, _bullet->getDispatchInfo(), &result);
    for (const ShapeHit& hit : _hits)
    {
        if (Collider* part = ColliderOf(*hit.Object, hit.Index))
        {
            AddPair(trigger, *part, nullptr, true);
        }
    }
}

bool PhysicsWorld::StayedPut(const RigidBody& body) const
{
    return body._placedForStep != _stepIndex;
}

PhysicsWorld::BoundsVerdict PhysicsWorld::CompareBounds(const btCollisionObject& trigger,
                                                        const btCollisionObject& other)
{
    // Bounds closer than this to deciding leave it to the exact test, which rounds differently.
    constexpr float clearance = 1e-3f;
    if (trigger.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
    {
        return BoundsVerdict::Unsure;
    }
    const auto& box = static_cast<const btBoxShape&>(*trigger.getCollisionShape());
    const btTransform& pose = trigger.getWorldTransform();
    // The exact test sees the box with rounded edges: its inner box grown by its margin.
    const btVector3 inner = box.getHalfExtentsWithoutMargin();
    const btCollisionShape& shape = *other.getCollisionShape();
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        // It measures a sphere from its centre: overlap within the radius and the box's margin of the inner box.
        const btVector3 offset = pose.invXform(other.getWorldTransform().getOrigin()).absolute() - inner;
        const btVector3 outside(std::max(offset.x(), 0.0f), std::max(offset.y(), 0.0f), std::max(offset.z(), 0.0f));
        const float reach = static_cast<const btSphereShape&>(shape).getRadius() + box.getMargin();
        const float distance = outside.length();
        if (distance > reach + clearance)
        {
            return BoundsVerdict::Apart;
        }
        return distance < reach - clearance ? BoundsVerdict::Overlapping : BoundsVerdict::Unsure;
    }
    // The body's box in the trigger's frame: its centre, its axes and its half extents along them. A box or a cylinder
    // lies within the box of its own half extents, its margin included, which stays as tight as the body turns; any
    // other shape within its bounds.
    btVector3 centre;
    btMatrix3x3 axes;
    btVector3 half;
    const int type = shape.getShapeType();
    if (type == BOX_SHAPE_PROXYTYPE || type == CYLINDER_SHAPE_PROXYTYPE)
    {
        half = type == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin()
                                           : static_cast<const btCylinderShape&>(shape).getHalfExtentsWithMargin();
        centre = pose.invXform(other.getWorldTransform().getOrigin());
        axes = pose.getBasis().transposeTimes(other.getWorldTransform().getBasis());
    }
    else
    {
        btVector3 min;
        btVector3 max;
        shape.getAabb(other.getWorldTransform(), min, max);
        centre = pose.invXform((min + max) * 0.5f);
        half = (max - min) * 0.5f;
        axes = pose.getBasis().transpose();
    }
    const btMatrix3x3 turn = axes.absolute();
    const btVector3 outer = box.getHalfExtentsWithMargin();
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float offset = std::abs(centre[axis]);
        const float reach = turn[axis].dot(half);
        if (offset - reach > outer[axis] + clearance)
        {
            return BoundsVerdict::Apart;
        }
        inside = inside && offset + reach < inner[axis] - clearance;
    }
    if (inside)
    {
        return BoundsVerdict::Overlapping;
    }
    if (type != BOX_SHAPE_PROXYTYPE && type != CYLINDER_SHAPE_PROXYTYPE)
    {
        return BoundsVerdict::Unsure;
    }
    // Every point of the body's upright axis, but near its ends, lies inside the body: a body part way into the box
    // overlaps it for certain when a stretch of that axis lies inside the box.
    const float length = half.y() - clearance;
    if (std::min(half.x(), half.z()) > clearance && length > 0.0f &&
        StretchInside(centre, axes.getColumn(1), length, inner, clearance))
    {
        return BoundsVerdict::Overlapping;
    }
    return BoundsVerdict::Unsure;
}

bool PhysicsWorld::StretchInside(const btVector3& middle, const btVector3& direction, float length,
                                 const btVector3& inner, float clearance)
{
    float from = -length;
    float to = length;
    for (int axis = 0; axis < 3 && from <= to; ++axis)
    {
        const float limit = inner[axis] - clearance;
        if (limit <= 0.0f)
        {
            return false;
        }
        if (std::abs(direction[axis]) < 1e-6f)
        {
            if (std::abs(middle[axis]) > limit)
            {
                return false;
            }
            continue;
        }
        const float low = (-limit - middle[axis]) / direction[axis];
        const float high = (limit - middle[axis]) / direction[axis];
        from = std::max(from, std::min(low, high));
        to = std::min(to, std::max(low, high));
    }
    return from <= to;
}

void PhysicsWorld::AddPair(Collider& first, Collider& second, const btPersistentManifold* manifold, bool isTrigger)
{
    const std::uint64_t key = PairKey(first, second);
    // A manifold lists up to four points of the same pair in a row.
    if (!_current.empty() && _current.back().Key == key)
    {
        return;
    }
    _current.push_back({key, &first, &second, manifold, manifold ? manifold->getBody0() : nullptr,
                        manifold ? manifold->getBody1() : nullptr, isTrigger});
}

void PhysicsWorld::SweepMovers()
{
    _crossings.clear();
    if (_triggers.empty())
    {
        return;
    }
    for (RigidBody* mover : _movers)
    {
        const btRigidBody& body = *mover->_body;
        const btTransform& to = body.getWorldTransform();
        const btTransform from(to.getBasis(), ToBullet(mover->_sweepFrom));
        const btCollisionShape& shape = *body.getCollisionShape();
        if (shape.isCompound())
        {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
            {
                const btTransform& child = compound.getChildTransform(i);
                SweepPart(*mover, *mover->_solids[static_cast<std::size_t>(i)], from * child, to * child);
            }
        }
        else if (!mover->_solids.empty())
        {
            SweepPart(*mover, *mover->_solids.front(), from, to);
        }
    }
    std::sort(_crossings.begin(), _crossings.end(),
              [](const Crossing& a, const Crossing& b)
              { return a.Fraction < b.Fraction || (a.Fraction == b.Fraction && a.Pair.Key < b.Pair.Key); });
}

void PhysicsWorld::SweepPart(RigidBody& mover, Collider& part, const btTransform& from, const btTransform& to)
{
    const auto& shape = static_cast<const btConvexShape&>(*part._shape);
    // The sweep stays within the bounds of the shape at both ends: only triggers whose broadphase bounds reach those
    // are swept against, as the broadphase would pick them, without walking its tree.
    btVector3 min;
    btVector3 max;
    btVector3 toMin;
    btVector3 toMax;
    shape.getAabb(from, min, max);
    shape.getAabb(to, toMin, toMax);
    min.setMin(toMin);
    max.setMax(toMax);
    const Vector3 sweepMin = ToGlm(min);
    const Vector3 sweepMax = ToGlm(max);
    SweepCollector<SweepHit> collector(KinematicGroup, TriggerGroup, _sweepHits);
    for (const PlacedTrigger& placed : _triggers)
    {
        if (!BoundsOverlap(sweepMin, sweepMax, placed.BoundsMin, placed.BoundsMax) ||
            !collector.needsCollision(placed.Proxy) || placed.Trigger->_body == &mover)
        {
            continue;
        }
        Collider* trigger = placed.Trigger;
        btCollisionObject& object = *placed.Object;
        // Touching at the start or at the end of the step makes an ordinary enter or exit.
        const std::uint64_t key = PairKey(*trigger, part);
        if (WasTouching(key) || Contains(_current, key))
        {
            continue;
        }
        _sweepHits.clear();
        btCollisionWorld::objectQuerySingle(&shape, from, to, &object, object.getCollisionShape(),
                                            object.getWorldTransform(), collector, 0.0f);
        if (!_sweepHits.empty())
        {
            _crossings.push_back({_sweepHits.front().Fraction, {key, trigger, &part, nullptr, nullptr, nullptr, true}});
        }
    }
}

bool PhysicsWorld::Contains(const std::vector<TouchingPair>& pairs, std::uint64_t key)
{
    const auto found =
        std::lower_bound(pairs.begin(), pairs.end(), key,
                         [](const TouchingPair& pair, std::uint64_t wanted) { return pair.Key < wanted; });
    return found != pairs.end() && found->Key == key;
}

void PhysicsWorld::QueueEnter(const TouchingPair& pair)
{
    if (pair.IsTrigger)
    {
        _events.push_back({EventKind::TriggerEnter, pair.First, pair.Second, 0, 0});
        _events.push_back({EventKind::TriggerEnter, pair.Second, pair.First, 0, 0});
        return;
    }
    const auto firstStart = static_cast<std::uint32_t>(_contacts.size());
    const std::uint32_t firstCount = AppendContacts(pair, true);
    const auto secondStart = static_cast<std::uint32_t>(_contacts.size());
    const std::uint32_t secondCount = AppendContacts(pair, false);
    _events.push_back({EventKind::CollisionEnter, pair.First, pair.Second, firstStart, firstCount});
    _events.push_back({EventKind::CollisionEnter, pair.Second, pair.First, secondStart, secondCount});
}

void PhysicsWorld::QueueExit(const TouchingPair& pair)
{
    if (pair.IsTrigger)
    {
        _events.push_back({EventKind::TriggerExit, pair.First, pair.Second, 0, 0});
        _events.push_back({EventKind::TriggerExit, pair.Second, pair.First, 0, 0});
    }
}

std::uint32_t PhysicsWorld::AppendContacts(const TouchingPair& pair, bool forFirst)
{
    const btPersistentManifold& manifold = *pair.Manifold;
    std::uint32_t added = 0;
    for (int i = 0, count = manifold.getNumContacts(); i < count; ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        if (ColliderOf(*manifold.getBody0(), point.m_index0) != pair.First ||
            ColliderOf(*manifold.getBody1(), point.m_index1) != pair.Second)
        {
            continue;
        }
        // Bullet's normal points from the second object towards the first.
        const Vector3 normal = ToGlm(point.m_normalWorldOnB);
        _contacts.push_back({(ToGlm(point.getPositionWorldOnA()) + ToGlm(point.getPositionWorldOnB())) * 0.5f,
                             forFirst ? normal : -normal, point.getDistance()});
        ++added;
    }
    return added;
}

void PhysicsWorld::DeliverEvents()
{
    // Handlers may destroy or deactivate objects and switch bodies: every call re-checks that both colliders are
    // still in the world, and the list itself does not change while it is delivered.
    for (const PendingEvent& event : _events)
    {
        if (!IsInWorld(event.Self))
        {
            continue;
        }
        GameObject& object = event.Self->GetGameObject();
        Deliver(event, object);
        if (!IsInWorld(event.Self))
        {
            continue;
        }
        if (RigidBody* body = event.Self->_body; body && &body->GetGameObject() != &object)
        {
            Deliver(event, body->GetGameObject());
        }
    }
}

void PhysicsWorld::Deliver(const PendingEvent& event, GameObject& target)
{
    const auto& components = target.Components();
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        if (!IsInWorld(event.Self) || !IsInWorld(event.Other))
        {
            return;
        }
        Component& component = *components[i];
        if (!component.IsActiveAndEnabled())
        {
            continue;
        }
        Collider& other = *event.Other;
        switch (event.Kind)
        {
        case EventKind::TriggerEnter:
            component.OnTriggerEnter(other);
            break;
        case EventKind::TriggerExit:
            component.OnTriggerExit(other);
            break;
        case EventKind::CollisionEnter:
            component.OnCollisionEnter(
                Collision{&other, other._body, &other.GetGameObject(),
                          std::span<const ContactPoint>(_contacts.data() + event.FirstContact, event.ContactCount)});
            break;
        }
    }
}

bool PhysicsWorld::IsInWorld(const WeakRef<Collider>& collider) const
{
    const Collider* target = collider.Get();
    return target && target->_world == this;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int index)
{
    if (object.getUserIndex() == ColliderObject)
    {
        return static_cast<Collider*>(object.getUserPointer());
    }
    if (object.getUserIndex() != BodyObject)
    {
        return nullptr;
    }
    // Bullet sets the index only for the children of a compound shape; elsewhere it is undefined.
    const auto& solids = static_cast<const RigidBody*>(object.getUserPointer())->_solids;
    if (solids.size() == 1)
    {
        return solids.front();
    }
    return index >= 0 && static_cast<std::size_t>(index) < solids.size() ? solids[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

Collider* PhysicsWorld::TriggerOf(const btCollisionObject& object)
{
    if (object.getUserIndex() != ColliderObject)
    {
        return nullptr;
    }
    auto* collider = static_cast<Collider*>(object.getUserPointer());
    return collider->_isTrigger ? collider : nullptr;
}

std::uint64_t PhysicsWorld::PairKey(const Collider& a, const Collider& b)
{
    const std::uint64_t low = std::min(a._serial, b._serial);
    const std::uint64_t high = std::max(a._serial, b._serial);
    return (low << 32) | high;
}

btVector3 PhysicsWorld::ToBullet(const Vector3& vector)
{
    return btVector3(vector.x, vector.y, vector.z);
}

btQuaternion PhysicsWorld::ToBullet(const Quaternion& rotation)
{
    return btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w);
}

btTransform PhysicsWorld::Pose(const Vector3& position, const Quaternion& rotation)
{
    return btTransform(ToBullet(rotation), ToBullet(position));
}

Vector3 PhysicsWorld::ToGlm(const btVector3& vector)
{
    return Vector3(vector.x(), vector.y(), vector.z());
}

Quaternion PhysicsWorld::ToGlm(const btQuaternion& rotation)
{
    return Quaternion(rotation.w(), rotation.x(), rotation.y(), rotation.z());
}
