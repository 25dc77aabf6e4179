/*
 * Runs scenes through the engine and checks that frames, once warmed up, make no heap allocation.
 * Each test first runs some frames so that storage can reach its working size, reads
 * AllocationCount::Now(), runs the frames under test and expects the count unchanged. The
 * components keep counters of their own, read at the end, so that a scene in which nothing ran
 * cannot pass.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
// Every per-frame hook, nothing else.
struct Counter : ComponentOf<Counter>
{
    int Frames = 0;
    void Update() override { ++Frames; }
    void FixedUpdate() override { ++Frames; }
    void LateUpdate() override { ++Frames; }
};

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

// Leaves its LateUpdate idle every other frame, from its own Update.
struct Dozer : ComponentOf<Dozer>
{
    int LateUpdates = 0;
    // The flag flips in Update, ahead of the same frame's LateUpdate: idle in one frame, walked in
    // the next, so 310 frames give 155 calls.
    void Update() override { SetHookIdle(LateUpdateHook, !IsHookIdle(LateUpdateHook)); }
    void LateUpdate() override { ++LateUpdates; }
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
                scene.CreateObject("Dozer").AddComponent<Dozer>();
            }
        });
    engine.RunFrames(10, 1.0 / 60.0);
    // Proves that the counter moves, since one stuck at a value would let the check below pass.
    // The operators are called directly because a compiler may remove a matched new expression and
    // delete.
    const long counted = AllocationCount::Now();
    ::operator delete(::operator new(16));
    ASSERT_GT(AllocationCount::Now(), counted) << "the count must see allocations";
    const long before = AllocationCount::Now();
    engine.RunFrames(300, 1.0 / 60.0);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    // At 60 frames a second 0.05 s is 3 frames, so 310 frames give about 103 laps; a wait that
    // took 4 frames would give 77 and fail.
    EXPECT_GT(engine.ActiveScene().FindFirst<Busy>()->Laps, 90);
    EXPECT_EQ(engine.ActiveScene().FindFirst<Dozer>()->LateUpdates, 155) << "every other frame of 310";
}
TEST(FrameAllocation, ShowingAndDestroyingObjectsInPlayAllocateNothing)
{
    // Twice as many components wait hidden as have ever run: the start and hook lists make room for them when they
    // are made, not when they first show; objects destroyed in play go without the destruction pass allocating.
    constexpr int Shown = 10;
    constexpr int Hidden = 20;
    Engine engine;
    engine.LoadScene(
        [](Scene& scene)
        {
            for (int i = 0; i < Shown; ++i)
            {
                scene.CreateObject("Busy").AddComponent<Counter>();
            }
            GameObject& hidden = scene.CreateObject("Hidden");
            hidden.SetActive(false);
            for (int i = 0; i < Hidden; ++i)
            {
                scene.CreateObject("Waiting", &hidden.GetTransform()).AddComponent<Counter>();
            }
        });
    // A destruction before, as in any game's first attempt.
    GameObject::Destroy(engine.ActiveScene().CreateObject("Gone").AddComponent<Counter>().GetGameObject());
    engine.RunFrames(10, 1.0 / 60.0);
    // Gone was created after Hidden but destroyed within the ten frames, so Hidden is the last
    // root again.
    GameObject& hidden = *engine.ActiveScene().Roots().back();
    ASSERT_EQ(hidden.Name(), "Hidden");
    const long before = AllocationCount::Now();
    hidden.SetActive(true);
    engine.RunFrames(10, 1.0 / 60.0);
    for (int i = 0; i < Shown; ++i)
    {
        // Destruction completes at the end of a frame, so one must run before front() names the
        // next object. Ten rounds remove the ten Busy roots and leave Hidden.
        GameObject::Destroy(*engine.ActiveScene().Roots().front());
        engine.RunFrames(1, 1.0 / 60.0);
    }
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_EQ(engine.ActiveScene().Roots().size(), 1u);
    EXPECT_GT(hidden.GetTransform().Children().front()->GetGameObject().GetComponent<Counter>()->Frames, 0);
}

TEST(FrameAllocation, RoutinesStartedInSteadyFramesAllocateNothing)
{
    // Starts a short routine every frame, as a pin group does on each knock-down, and logs a line each time.
    struct Starter : ComponentOf<Starter>
    {
        int Ended = 0;
        const WaitForSeconds _wait{0.05f};
        // A routine lasts about 3 frames, so several are in flight at once while others end. The
        // 330 frames start 330 routines, and the last few are still waiting when Ended is read.
        void Update() override { StartRoutine(Short()); }
        Routine Short()
        {
            co_await _wait;
            ++Ended;
            Log::Info("routine {} ended after {} s", Ended, _wait.Seconds);
        }
    };
    // A static switch, turned back at the end of the test. EXPECT checks do not return on failure,
    // so that line is still reached.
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
