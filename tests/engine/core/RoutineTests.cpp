/*
 * Steps an Engine by frames of a fixed length and compares the frame numbers at which waits,
 * coroutines, delayed destroys and queued continuations take effect. Routines are started on a
 * component of the loaded scene and advance only while the engine runs frames, so a test starts
 * something, runs frames and then reads what its lambdas noted. Coroutine lambdas are kept in
 * named locals throughout: their captures live in the lambda object, which has to outlast every
 * suspension.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr double Frame = 1.0 / 60.0;

struct Host : ComponentOf<Host>
{
};

class RoutineTest : public ::testing::Test
{
protected:
    RoutineTest()
    {
        // The loader is run again on a scene reload, which is why a Host can be found afterwards
        // too.
        _engine.LoadScene([](Scene& scene) { scene.CreateObject("Host").AddComponent<Host>(); });
    }

    // Looks the component up on every call, since a reload replaces it. The result is dereferenced
    // unchecked, so the scene must hold a Host at that moment.
    Host& TheHost() { return *_engine.ActiveScene().FindFirst<Host>(); }

    Engine _engine;
};

TEST_F(RoutineTest, WaitRunsOnTheScaledClock)
{
    Time::SetTimeScale(0.5f);
    int ranAtFrame = -1;
    int frame = 0;
    // The action captures frame by reference and so notes the loop's value at the time it runs,
    // not at the time it was started.
    TheHost().StartRoutine(1.0f, [&] { ranAtFrame = frame; });
    // The limit of 130 ends the test if the action never runs; otherwise the loop stops right
    // after the frame that ran it.
    for (frame = 1; frame <= 130 && ranAtFrame < 0; ++frame)
    {
        _engine.Frame(Frame);
    }
    EXPECT_EQ(ranAtFrame, 120) << "1 s at time scale 0.5 is 2 s of real frames";
}

TEST_F(RoutineTest, CoroutineAwaitsWaitsAndFrames)
{
    std::vector<std::int64_t> frames;
    // One wait object awaited twice: each await has to count from its own start.
    const WaitForSeconds prepared{0.1f};
    auto routine = [&]() -> Routine
    {
        frames.push_back(Time::FrameCount());
        co_await NextFrame{};
        frames.push_back(Time::FrameCount());
        co_await prepared;
        frames.push_back(Time::FrameCount());
        co_await prepared;
        frames.push_back(Time::FrameCount());
    };
    // One frame first, so that the routine starts at frame count 1.
    _engine.Frame(Frame);
    RoutineHandle handle = TheHost().StartRoutine(routine());
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1})) << "runs at once up to its first wait";
    _engine.RunFrames(20, Frame);
    // NextFrame resumes at frame 2, and 0.1 s is six frames of 1/60 s, which gives 2 + 6 = 8 and 8
    // + 6 = 14.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 8, 14}));
    EXPECT_FALSE(handle.IsRunning());
    handle.Stop(); // finished: harmless
}

// Guards against waits that last a frame too long through rounding. For example, 0.1f widened to
// double lies slightly above 0.1, so a plain comparison after five frames of 0.02 s would wait for
// a sixth.
TEST(RoutineClock, WaitsEndOnTheFrameWhoseGameTimeReachesTheirEnd)
{
    struct Row
    {
        double FrameSeconds;
        float TimeScale;
        float WaitSeconds;
        int FramesPerWait;
    };
    // frame time, time scale, wait, frames that one wait lasts when counted exactly (most of these sums are inexact in
    // binary floating point)
    const Row rows[] = {
        {0.02, 1.0f, 0.5f, 25}, {0.02, 1.0f, 0.1f, 5},          {1.0 / 60.0, 1.0f, 1.0f, 60},
        {0.02, 0.5f, 0.3f, 30}, {0.05, 2.0f, 0.7f, 7},          {1.0 / 60.0, 0.9f, 0.3f, 20},
        {0.1, 0.3f, 0.9f, 30},  {1.0 / 30.0, 0.25f, 0.25f, 30},
    };
    for (const Row& row : rows)
    {
        // A new engine for each row, so that the frame count starts over and the expected frames
        // can be written as offsets from 1.
        Engine engine;
        engine.LoadScene([](Scene& scene) { scene.CreateObject("Host").AddComponent<Host>(); });
        Host& host = *engine.ActiveScene().FindFirst<Host>();
        GameObject& doomed = GameObject::Create("Doomed");
        Time::SetTimeScale(row.TimeScale);
        engine.Frame(row.FrameSeconds);

        // Started at frame 1: a prepared wait awaited three times, a wait-then-action and a delayed destroy.
        std::vector<std::int64_t> resumed;
        std::int64_t actionFrame = -1;
        const WaitForSeconds prepared{row.WaitSeconds};
        auto routine = [&]() -> Routine
        {
            // Three waits in a row show whether an error in one wait carries over into the next.
            for (int i = 0; i < 3; ++i)
            {
                co_await prepared;
                resumed.push_back(Time::FrameCount());
            }
        };
        host.StartRoutine(routine());
        host.StartRoutine(row.WaitSeconds, [&] { actionFrame = Time::FrameCount(); });
        // The weak reference turns empty once the object is gone, which is how the loop below
        // notices the destruction without touching the object.
        WeakRef<GameObject> doomedRef(doomed);
        GameObject::Destroy(doomed, row.WaitSeconds);
        std::int64_t destroyedAfter = -1;
        // Starts at 2 because frame 1 has already run, so frame equals the frame count. The last
        // wait ends at 1 + 3n; the loop runs four frames further so that a late resume is recorded
        // rather than missed.
        for (int frame = 2; frame <= 3 * row.FramesPerWait + 5; ++frame)
        {
            engine.Frame(row.FrameSeconds);
            if (!doomedRef && destroyedAfter < 0)
            {
                destroyedAfter = Time::FrameCount();
            }
        }

        const std::int64_t n = row.FramesPerWait;
        const std::string label = "frame " + std::to_string(row.FrameSeconds) + " scale " +
                                  std::to_string(row.TimeScale) + " wait " + std::to_string(row.WaitSeconds);
        // With n = 25 the routine resumes at frames 26, 51 and 76, while the action and the
        // destroy both fall on frame 26.
        EXPECT_EQ(resumed, (std::vector<std::int64_t>{1 + n, 1 + 2 * n, 1 + 3 * n})) << label;
        EXPECT_EQ(actionFrame, 1 + n) << label;
        EXPECT_EQ(destroyedAfter, 1 + n) << label;
    }
}

TEST_F(RoutineTest, StoppedRoutineNeverRuns)
{
    bool ran = false;
    RoutineHandle handle = TheHost().StartRoutine(0.05f, [&] { ran = true; });
    EXPECT_TRUE(handle.IsRunning());
    handle.Stop();
    // Stopping a routine that is already stopped is allowed.
    handle.Stop();
    // Ten frames are about 0.17 s, well past the 0.05 s after which the action would have run.
    _engine.RunFrames(10, Frame);
    EXPECT_FALSE(ran);
}

TEST_F(RoutineTest, RoutineEndsWithItsComponentAndOnSceneReload)
{
    bool ranAfterDestroy = false;
    bool ranAfterReload = false;
    bool coroutineResumed = false;
    TheHost().StartRoutine(0.05f, [&] { ranAfterDestroy = true; });
    // Destroys the object that owns the component; the routine has to end with it although nobody
    // stops it.
    GameObject::Destroy(TheHost().GetGameObject());
    _engine.RunFrames(10, Frame);
    EXPECT_FALSE(ranAfterDestroy);

    _engine.RequestSceneReload();
    // The reload was only requested, so a frame has to run before the new scene's Host can be
    // looked up.
    _engine.Frame(Frame);
    TheHost().StartRoutine(0.05f, [&] { ranAfterReload = true; });
    auto waiting = [&]() -> Routine
    {
        co_await WaitForSeconds{0.05f};
        coroutineResumed = true;
    };
    TheHost().StartRoutine(waiting());
    // Both the timed action and the suspended coroutine are pending here, and neither may outlive
    // the scene.
    _engine.RequestSceneReload();
    _engine.RunFrames(10, Frame);
    EXPECT_FALSE(ranAfterReload);
    EXPECT_FALSE(coroutineResumed);
}

TEST_F(RoutineTest, DelayedDestroyHappensWhenItsGameTimeHasPassed)
{
    GameObject& target = GameObject::Create("Target");
    WeakRef<GameObject> ref(target);
    GameObject::Destroy(target, 0.5f);
    // 0.5 s is 30 frames: after 29 the object must still exist and be active, and the next frame
    // removes it.
    _engine.RunFrames(29, Frame);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref->ActiveInHierarchy());
    _engine.Frame(Frame);
    EXPECT_FALSE(ref);
}

// Queues the awaiting coroutine on the engine, as the kit's FrameYield does.
struct Yield
{
    // Never ready, so each co_await suspends and goes through the engine's queue.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { Engine::Current().EnqueueContinuation(handle); }
    void await_resume() const noexcept {}
};

// A fire-and-forget coroutine that starts at once.
struct Task
{
    struct promise_type
    {
        Task get_return_object() { return {}; }
        // The body runs inside the call itself, up to the first co_await that suspends.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Not suspending at the end lets the coroutine free its own frame, which is needed because
        // Task keeps no handle that could destroy it.
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

TEST_F(RoutineTest, ContinuationsResumeOncePerFrame)
{
    std::vector<std::int64_t> frames;
    auto task = [&]() -> Task
    {
        for (int i = 0; i < 3; ++i)
        {
            co_await Yield{};
            frames.push_back(Time::FrameCount());
        }
    };
    // Called before any frame has run, so it is queued at once. Each pass of its loop then queues
    // it again, and it advances one pass per frame even though the engine would have five frames
    // to offer.
    task();
    _engine.RunFrames(5, Frame);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(Continuations, ResumeInTheFrameAfterTheOneThatQueuedThem)
{
    // Yields once from the named hook (or from a routine it starts in Start) and notes the frames.
    struct Yielder : ComponentOf<Yielder>
    {
        // Either the name of a hook or "routine", which matches none of them and so leaves the
        // yield to the routine started in Start.
        std::string Hook;
        std::int64_t QueuedAt = -1;
        std::int64_t ResumedAt = -1;

        void Start() override
        {
            YieldFrom("Start");
            if (Hook == "routine")
            {
                StartRoutine(YieldAfterAFrame());
            }
        }
        void FixedUpdate() override { YieldFrom("FixedUpdate"); }
        void Update() override { YieldFrom("Update"); }
        void LateUpdate() override { YieldFrom("LateUpdate"); }

        Routine YieldAfterAFrame()
        {
            co_await NextFrame{};
            Yielding();
        }
        void YieldFrom(const char* hook)
        {
            // QueuedAt doubles as a flag: the update hooks run repeatedly, but only the first call
            // queues a continuation.
            if (Hook == hook && QueuedAt < 0)
            {
                Yielding();
            }
        }
        Task Yielding()
        {
            QueuedAt = Time::FrameCount();
            co_await Yield{};
            ResumedAt = Time::FrameCount();
        }
    };
    for (const char* hook : {"Start", "FixedUpdate", "Update", "routine", "LateUpdate"})
    {
        Engine engine;
        // Hook is assigned after AddComponent returns, which is early enough because Start reads
        // it only once frames run.
        engine.LoadScene([&](Scene& scene) { scene.CreateObject("Yielder").AddComponent<Yielder>().Hook = hook; });
        engine.RunFrames(4, 0.02);
        const Yielder& yielder = *engine.ActiveScene().FindFirst<Yielder>();
        // Fails if the hook never ran and QueuedAt still holds its initial -1.
        ASSERT_GT(yielder.QueuedAt, 0) << hook;
        EXPECT_EQ(yielder.ResumedAt, yielder.QueuedAt + 1) << hook;
    }
}
} // namespace
