// Cost of one physics step of a level's worth of pins (asleep, awake and resting, knocked over by the ball) through
// PhysicsWorld, against the floor of the same world built directly on Bullet. Each iteration steps both worlds, in
// alternating order, and times each step on its own: "bullet us" and "engine us" are the mean step times, "ratio" is
// engine over bullet; the Time column is the engine's. With the pins asleep, "poses read" and "manifolds read" are what
// the engine's last step read again (PhysicsWorld::StepWork).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr float StepSeconds = 0.02f;
constexpr int Groups = 15;
constexpr float GroupSpacing = 2.0f;
constexpr float FieldLength = static_cast<float>(Groups) * GroupSpacing;
constexpr float EndZ = FieldLength + 1.0f;
constexpr float FloorWidth = 20.0f;
constexpr float PinRadius = 0.12f;
constexpr float PinHeight = 0.38f;
constexpr float PinMass = 1.5f;
constexpr float BallRadius = 0.25f;

// Fifteen triangles of ten pins one behind the other along +z: where each pin's base stands.
std::vector<Vector3> PinBases()
{
    std::vector<Vector3> bases;
    for (int group = 0; group < Groups; ++group)
    {
        const float head = static_cast<float>(group) * GroupSpacing;
        for (int row = 0; row < 4; ++row)
        {
            const auto rowIndex = static_cast<float>(row);
            for (int column = 0; column <= row; ++column)
            {
                bases.emplace_back(0.3f * (static_cast<float>(column) - 0.5f * rowIndex), 0.0f, head + 0.3f * rowIndex);
            }
        }
    }
    return bases;
}

// The field through the engine: a floor, the pins, and a kinematic ball of radius 0.25 on the floor at the given x.
class EngineField
{
public:
    explicit EngineField(float ballX)
    {
        Scene& scene = _engine.ActiveScene();
        GameObject& floor = scene.CreateObject("Floor");
        floor.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.5f * FieldLength));
        floor.AddComponent<BoxCollider>(Vector3(FloorWidth, 1.0f, FieldLength + 10.0f));
        for (const Vector3& base : PinBases())
        {
            GameObject& pin = scene.CreateObject("Pin");
            pin.GetTransform().SetPosition(base);
            pin.AddComponent<CylinderCollider>(PinRadius, PinHeight, Vector3(0.0f, 0.5f * PinHeight, 0.0f));
            RigidBody& body = pin.AddComponent<RigidBody>();
            body.SetMass(PinMass);
            _pins.push_back(&body);
        }
        GameObject& ball = scene.CreateObject("Ball");
        ball.GetTransform().SetPosition(Vector3(ballX, BallRadius, -1.0f));
        ball.AddComponent<SphereCollider>(BallRadius);
        _ball = &ball.AddComponent<RigidBody>();
        _ball->SetIsKinematic(true);
        _world = &PhysicsWorld::Of(scene);
    }

    bool AllAsleep() const
    {
        for (const RigidBody* pin : _pins)
        {
            if (!pin->IsSleeping())
            {
                return false;
            }
        }
        return true;
    }

    void WakeAll()
    {
        for (RigidBody* pin : _pins)
        {
            pin->WakeUp();
        }
    }

    // The ball rolls at speed along +z.
    void Step(float speed)
    {
        _ball->MovePosition(_ball->Position() + Vector3(0.0f, 0.0f, speed * StepSeconds));
        _world->FixedStep(StepSeconds);
    }

    float BallZ() const { return _ball->Position().z; }
    const PhysicsWorld::StepWork& Work() const { return _world->LastStepWork(); }

private:
    Engine _engine;
    PhysicsWorld* _world = nullptr;
    std::vector<RigidBody*> _pins;
    RigidBody* _ball = nullptr;
};

// The same field straight on Bullet, with the settings PhysicsWorld, RigidBody and the colliders give their objects.
class BulletField
{
public:
    explicit BulletField(float ballX)
        : _dispatcher(&_configuration), _bullet(&_dispatcher, &_broadphase, &_solver, &_configuration)
    {
        _bullet.setGravity(btVector3(0.0f, PhysicsWorld::GravityY, 0.0f));
        _bullet.setForceUpdateAllAabbs(false);

        const float floorHalfLength = 0.5f * (FieldLength + 10.0f);
        auto floorShape = std::make_unique<btBoxShape>(btVector3(0.5f * FloorWidth, 0.5f, floorHalfLength));
        floorShape->setMargin(0.04f);
        _floor.setCollisionShape(floorShape.get());
        _floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        _floor.setFriction(Friction);
        _floor.setActivationState(ISLAND_SLEEPING);
        _floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.5f * FieldLength)));
        _bullet.addCollisionObject(&_floor, StaticGroup, DynamicGroup);
        _shapes.push_back(std::move(floorShape));

        const float halfHeight = 0.5f * PinHeight;
        auto pinShape = std::make_unique<btCylinderShape>(btVector3(PinRadius, halfHeight, PinRadius));
        pinShape->setMargin(0.2f * PinRadius);
        btVector3 inertia;
        pinShape->calculateLocalInertia(PinMass, inertia);
        for (const Vector3& base : PinBases())
        {
            btRigidBody::btRigidBodyConstructionInfo info(PinMass, nullptr, pinShape.get(), inertia);
            info.m_startWorldTransform =
                btTransform(btQuaternion::getIdentity(), btVector3(base.x, base.y + halfHeight, base.z));
            info.m_angularDamping = 0.05f;
            info.m_friction = Friction;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.5f;
            auto pin = std::make_unique<btRigidBody>(info);
            pin->setCcdMotionThreshold(0.5f * 2.0f * PinRadius);
            pin->setCcdSweptSphereRadius(0.2f * 2.0f * PinRadius);
            _bullet.addRigidBody(pin.get(), DynamicGroup, DynamicGroup | StaticGroup | KinematicGroup);
            _pins.push_back(std::move(pin));
        }
        _shapes.push_back(std::move(pinShape));

        auto ballShape = std::make_unique<btSphereShape>(BallRadius);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, ballShape.get());
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(ballX, BallRadius, -1.0f));
        info.m_friction = Friction;
        _ball = std::make_unique<btRigidBody>(info);
        _ball->setCollisionFlags(_ball->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        _ball->setActivationState(DISABLE_DEACTIVATION);
        _bullet.addRigidBody(_ball.get(), KinematicGroup, DynamicGroup);
        _shapes.push_back(std::move(ballShape));
    }

    ~BulletField()
    {
        _bullet.removeRigidBody(_ball.get());
        for (const auto& pin : _pins)
        {
            _bullet.removeRigidBody(pin.get());
        }
        _bullet.removeCollisionObject(&_floor);
    }

    BulletField(const BulletField&) = delete;
    BulletField& operator=(const BulletField&) = delete;

    void WakeAll()
    {
        for (const auto& pin : _pins)
        {
            pin->activate(true);
        }
    }

    void Step(float speed)
    {
        btTransform pose = _ball->getWorldTransform();
        pose.getOrigin() += btVector3(0.0f, 0.0f, speed * StepSeconds);
        _ball->setWorldTransform(pose);
        _bullet.stepSimulation(StepSeconds, 0, StepSeconds);
    }

    float BallZ() const { return _ball->getWorldTransform().getOrigin().z(); }

private:
    static constexpr float Friction = 0.7746f;
    static constexpr int DynamicGroup = 1;
    static constexpr int StaticGroup = 2;
    static constexpr int KinematicGroup = 4;

    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _bullet;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    btCollisionObject _floor;
    std::vector<std::unique_ptr<btRigidBody>> _pins;
    std::unique_ptr<btRigidBody> _ball;
};

// Both fields of one case, laid the same way.
struct Fields
{
    explicit Fields(float ballX)
        : Engine(std::make_unique<EngineField>(ballX)), Bullet(std::make_unique<BulletField>(ballX))
    {
    }

    // Steps both, the ball standing still, until the engine's pins are all asleep (or ten seconds have passed).
    void Settle()
    {
        for (int step = 0; step < 500 && !Engine->AllAsleep(); ++step)
        {
            Engine->Step(0.0f);
            Bullet->Step(0.0f);
        }
    }

    std::unique_ptr<EngineField> Engine;
    std::unique_ptr<BulletField> Bullet;
};

// Sums the time of each side's steps and reports the means and their ratio.
class SideBySide
{
public:
    explicit SideBySide(benchmark::State& state) : _state(state) {}

    ~SideBySide()
    {
        const auto steps = static_cast<double>(_state.iterations());
        if (steps > 0.0)
        {
            _state.counters["bullet us"] = _bulletSeconds / steps * 1e6;
            _state.counters["engine us"] = _engineSeconds / steps * 1e6;
            _state.counters["ratio"] = _engineSeconds / _bulletSeconds;
        }
    }

    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    // One step of each side, the engine's first on every other call so that neither always runs on the other's cache.
    template <typename EngineStep, typename BulletStep>
    void Step(const EngineStep& engineStep, const BulletStep& bulletStep)
    {
        _engineFirst = !_engineFirst;
        double engineSeconds = 0.0;
        if (_engineFirst)
        {
            engineSeconds = Timed(engineStep);
            _bulletSeconds += Timed(bulletStep);
        }
        else
        {
            _bulletSeconds += Timed(bulletStep);
            engineSeconds = Timed(engineStep);
        }
        _engineSeconds += engineSeconds;
        _state.SetIterationTime(engineSeconds);
    }

private:
    template <typename Work>
    static double Timed(const Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    benchmark::State& _state;
    bool _engineFirst = false;
    double _engineSeconds = 0.0;
    double _bulletSeconds = 0.0;
};

// The ball's speed for rolling back and forth beside the pins, never touching them.
float TurnBeside(float ballZ, float speed)
{
    return (speed > 0.0f && ballZ > EndZ) || (speed < 0.0f && ballZ < -1.0f) ? -speed : speed;
}

void PinsAsleep(benchmark::State& state)
{
    Fields fields(-3.0f);
    fields.Settle();
    SideBySide sides(state);
    float speed = 6.0f;
    for (auto _ : state)
    {
        speed = TurnBeside(fields.Engine->BallZ(), speed);
        sides.Step([&] { fields.Engine->Step(speed); }, [&] { fields.Bullet->Step(speed); });
    }
    state.counters["asleep at end"] = fields.Engine->AllAsleep() ? 1.0 : 0.0;
    state.counters["poses read"] = fields.Engine->Work().PosesRead;
    state.counters["manifolds read"] = fields.Engine->Work().ManifoldsRead;
}

void PinsAwake(benchmark::State& state)
{
    Fields fields(-3.0f);
    fields.Settle();
    SideBySide sides(state);
    float speed = 6.0f;
    for (auto _ : state)
    {
        speed = TurnBeside(fields.Engine->BallZ(), speed);
        sides.Step(
            [&]
            {
                fields.Engine->WakeAll();
                fields.Engine->Step(speed);
            },
            [&]
            {
                fields.Bullet->WakeAll();
                fields.Bullet->Step(speed);
            });
    }
}

// The ball ploughs through every group at 6 units per second; both fields are laid again after each pass.
void BallThroughPins(benchmark::State& state)
{
    auto fields = std::make_unique<Fields>(0.0f);
    fields->Settle();
    SideBySide sides(state);
    for (auto _ : state)
    {
        if (fields->Engine->BallZ() > EndZ)
        {
            fields.reset();
            fields = std::make_unique<Fields>(0.0f);
            fields->Settle();
        }
        sides.Step([&] { fields->Engine->Step(6.0f); }, [&] { fields->Bullet->Step(6.0f); });
    }
}

BENCHMARK(PinsAsleep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PinsAwake)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BallThroughPins)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
