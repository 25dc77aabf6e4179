// Cost of one physics step of a level's worth of pins: asleep, awake and resting, and knocked over by the ball.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr float StepSeconds = 0.02f;
constexpr int Groups = 15;
constexpr float GroupSpacing = 2.0f;
constexpr float FieldLength = static_cast<float>(Groups) * GroupSpacing;

// A floor, fifteen triangles of ten pins one behind the other along +z, and a kinematic ball of radius 0.25 on the
// floor at the given x.
class PinField
{
public:
    explicit PinField(float ballX)
    {
        Scene& scene = _engine.ActiveScene();
        GameObject& floor = scene.CreateObject("Floor");
        floor.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.5f * FieldLength));
        floor.AddComponent<BoxCollider>(Vector3(20.0f, 1.0f, FieldLength + 10.0f));
        for (int group = 0; group < Groups; ++group)
        {
            const float head = static_cast<float>(group) * GroupSpacing;
            for (int row = 0; row < 4; ++row)
            {
                const auto rowIndex = static_cast<float>(row);
                for (int column = 0; column <= row; ++column)
                {
                    GameObject& pin = scene.CreateObject("Pin");
                    pin.GetTransform().SetPosition(
                        Vector3(0.3f * (static_cast<float>(column) - 0.5f * rowIndex), 0.0f, head + 0.3f * rowIndex));
                    pin.AddComponent<CylinderCollider>(0.12f, 0.38f, Vector3(0.0f, 0.19f, 0.0f));
                    RigidBody& body = pin.AddComponent<RigidBody>();
                    body.SetMass(1.5f);
                    _pins.push_back(&body);
                }
            }
        }
        GameObject& ball = scene.CreateObject("Ball");
        ball.GetTransform().SetPosition(Vector3(ballX, 0.25f, -1.0f));
        ball.AddComponent<SphereCollider>(0.25f);
        _ball = &ball.AddComponent<RigidBody>();
        _ball->SetIsKinematic(true);
        _world = &PhysicsWorld::Of(scene);
    }

    // Steps until every pin is asleep (or ten seconds have passed).
    void Settle()
    {
        for (int step = 0; step < 500 && !AllAsleep(); ++step)
        {
            _world->FixedStep(StepSeconds);
        }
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

    // The ball rolls at speed along +z; past the last group it turns back when told to.
    void Step(float speed)
    {
        _ball->MovePosition(_ball->Position() + Vector3(0.0f, 0.0f, speed * StepSeconds));
        _world->FixedStep(StepSeconds);
    }

    float BallZ() const { return _ball->Position().z; }
    static float EndZ() { return FieldLength + 1.0f; }

private:
    Engine _engine;
    PhysicsWorld* _world = nullptr;
    std::vector<RigidBody*> _pins;
    RigidBody* _ball = nullptr;
};

// Back and forth beside the pins, never touching them.
void RollBeside(PinField& field, float& speed)
{
    if ((speed > 0.0f && field.BallZ() > PinField::EndZ()) || (speed < 0.0f && field.BallZ() < -1.0f))
    {
        speed = -speed;
    }
    field.Step(speed);
}

void PinsAsleep(benchmark::State& state)
{
    PinField field(-3.0f);
    field.Settle();
    float speed = 6.0f;
    for (auto _ : state)
    {
        RollBeside(field, speed);
    }
    state.counters["asleep at end"] = field.AllAsleep() ? 1.0 : 0.0;
}

void PinsAwake(benchmark::State& state)
{
    PinField field(-3.0f);
    field.Settle();
    float speed = 6.0f;
    for (auto _ : state)
    {
        field.WakeAll();
        RollBeside(field, speed);
    }
}

// The ball ploughs through every group at 6 units per second; the field is laid again after each pass.
void BallThroughPins(benchmark::State& state)
{
    auto field = std::make_unique<PinField>(0.0f);
    field->Settle();
    for (auto _ : state)
    {
        if (field->BallZ() > PinField::EndZ())
        {
            state.PauseTiming();
            field.reset();
            field = std::make_unique<PinField>(0.0f);
            field->Settle();
            state.ResumeTiming();
        }
        field->Step(6.0f);
    }
}

BENCHMARK(PinsAsleep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PinsAwake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BallThroughPins)->Unit(benchmark::kMicrosecond);
} // namespace
