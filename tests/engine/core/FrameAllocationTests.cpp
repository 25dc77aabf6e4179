#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
struct Busy : ComponentOf<Busy>
{
    int Steps = 0;
    int Laps = 0;
    const WaitForSeconds _lap{0.05f};

    void Start() override { StartRoutine(Lapping()); }
    void FixedUpdate() override { ++Steps; }
    void Update() override { GetTransform().SetPosition(GetTransform().Position() + Vector3(0, 0, Time::DeltaTime())); }

    Routine Lapping()
    {
        while (true)
        {
            co_await _lap;
            ++Laps;
        }
    }
};

TEST(FrameAllocation, SteadyFramesAllocateNothing)
{
    Engine engine;
    engine.LoadScene(
        [](Scene& scene)
        {
            for (int i = 0; i < 20; ++i)
            {
                GameObject& object = scene.CreateObject("Busy");
                object.AddComponent<Busy>();
                scene.CreateObject("Child", &object.GetTransform()).AddComponent<Busy>();
            }
        });
    engine.RunFrames(10, 1.0 / 60.0);
    const long counted = AllocationCount::Now();
    ::operator delete(::operator new(16));
    ASSERT_GT(AllocationCount::Now(), counted) << "the count must see allocations";
    const long before = AllocationCount::Now();
    engine.RunFrames(300, 1.0 / 60.0);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_GT(engine.ActiveScene().FindFirst<Busy>()->Laps, 90);
}
TEST(FrameAllocation, RoutinesStartedInSteadyFramesAllocateNothing)
{
    // Starts a short routine every frame, as a pin group does on each knock-down, and logs a line each time.
    struct Starter : ComponentOf<Starter>
    {
        int Ended = 0;
        const WaitForSeconds _wait{0.05f};
        void Update() override { StartRoutine(Short()); }
        Routine Short()
        {
            co_await _wait;
            ++Ended;
            Log::Info("routine {} ended after {} s", Ended, _wait.Seconds);
        }
    };
    Log::SetQuiet(true);
    Engine engine;
    engine.LoadScene([](Scene& scene) { scene.CreateObject("Starter").AddComponent<Starter>(); });
    engine.RunFrames(30, 1.0 / 60.0);
    const long before = AllocationCount::Now();
    engine.RunFrames(300, 1.0 / 60.0);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_GT(engine.ActiveScene().FindFirst<Starter>()->Ended, 290);
    Log::SetQuiet(false);
}
} // namespace
