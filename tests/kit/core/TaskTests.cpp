/*
 * Drives coroutines by hand against an Engine and checks when they resume, how errors travel and
 * what ends with them. A coroutine here starts at its call, runs to its first real wait, and then
 * moves on only as the tests step frames. The fixture covers routines owned by a scene object that
 * wait on tasks, while the plain tests build their own engine and use tasks alone. Coroutines
 * report through locals captured by reference, so those locals and the lambdas have to outlive the
 * waits.
 */
#include "kit/core/FrameYield.h"
#include "kit/core/LazyData.h"
#include "kit/core/SceneSingletonComponent.h"
#include "kit/core/Task.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace GorvoGameKit::Core;

namespace
{
constexpr double Frame = 1.0 / 60.0;

// Yields once per loop pass, so with 0 frames it completes without suspending at all.
Task<int> CountFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        co_await FrameYield{};
    }
    // The result is the engine's frame number at completion, not the number of frames waited:
    // CountFrames(0) awaited in frame 2 gives 2.
    co_return static_cast<int>(Time::FrameCount());
}

Task<int> FailAfterAFrame()
{
    // The wait puts the throw inside a later engine frame, so the error has to travel through the
    // task and cannot surface at the call that created it.
    co_await FrameYield{};
    throw std::runtime_error("backend gone");
}

struct Host : ComponentOf<Host>
{
};

struct Late : SceneSingletonComponent<Late>
{
};

// Sets its flag when the frame that holds it is destroyed.
struct EndGuard
{
    bool& Ended;
    ~EndGuard() { Ended = true; }
};

// Both arguments are references kept in the suspended coroutine, so the caller's flags must live
// at least as long as it does.
Task<int> WaitUntil(const bool& release, bool& ended)
{
    // The guard lives in the coroutine frame, so it reports both a normal finish and a destruction
    // while suspended in the loop below.
    const EndGuard guard{ended};
    while (!release)
    {
        co_await FrameYield{};
    }
    co_return 9;
}

class RoutineAwaitingTask : public ::testing::Test
{
protected:
    RoutineAwaitingTask()
    {
        _engine->LoadScene([](Scene& scene) { scene.CreateObject("Host").AddComponent<Host>(); });
        _engine->Frame(Frame);
    }

    // Looked up on each call because a test may replace the engine. It dereferences the result, so
    // a Host has to be in the active scene.
    Host& TheHost() { return *_engine->ActiveScene().FindFirst<Host>(); }

    // Held by pointer so that a test can end the engine midway or swap it for a new one.
    std::unique_ptr<Engine> _engine = std::make_unique<Engine>();
};

TEST_F(RoutineAwaitingTask, SleepsUntilTheTaskCompletesAndResumesOnceWithItsResult)
{
    std::vector<std::int64_t> stepFrames;
    Late* found = nullptr;
    int loaded = 0;
    auto routine = [&]() -> Routine
    {
        stepFrames.push_back(Time::FrameCount());
        found = co_await Late::AwaitInstance();
        stepFrames.push_back(Time::FrameCount());
        loaded = co_await LazyData<int>::Data(4).AwaitDataOrNull(); // completed already: no sleep
        co_await FrameYield{};
        stepFrames.push_back(Time::FrameCount());
    };
    TheHost().StartRoutine(routine());
    _engine->RunFrames(5, Frame);
    EXPECT_EQ(stepFrames.size(), 1u) << "asleep while there is no instance";
    EXPECT_EQ(found, nullptr);

    Late& late = GameObject::Create("Late").AddComponent<Late>();
    _engine->RunFrames(5, Frame);
    // The three entries are the start, the wake-up by the singleton and the step after the frame
    // yield.
    ASSERT_EQ(stepFrames.size(), 3u) << "resumed exactly once by the task, then once by the frame yield";
    EXPECT_EQ(found, &late);
    EXPECT_EQ(loaded, 4);
    // A gap of exactly one frame shows that awaiting the completed LazyData cost none, since
    // FrameYield accounts for it alone.
    EXPECT_EQ(stepFrames[2], stepFrames[1] + 1);
}

TEST_F(RoutineAwaitingTask, EndingTheRoutineWhileItWaitsEndsTheTasksItWaitsFor)
{
    struct Row
    {
        const char* Name;
        std::function<void(RoutineHandle&)> End;
    };
    // how the routine ends while it waits
    const Row rows[] = {
        {"its object is destroyed",
         [this](RoutineHandle&)
         {
             GameObject::Destroy(TheHost().GetGameObject());
         }},
        {"it is stopped",
         [](RoutineHandle& handle)
         {
             handle.Stop();
         }},
        {"the scene reloads",
         [this](RoutineHandle&)
         {
             _engine->RequestSceneReload();
         }},
        {"the engine ends",
         [this](RoutineHandle&)
         {
             _engine.reset();
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        _engine.reset(); // engines nest: the old one goes before the new one becomes current
        _engine = std::make_unique<Engine>();
        _engine->LoadScene([](Scene& scene) { scene.CreateObject("Host").AddComponent<Host>(); });
        bool release = false;
        bool innerEnded = false;
        bool outerEnded = false;
        bool resumed = false;
        // The test keeps this handle so that it can still ask for the task's state after the
        // coroutine itself has been destroyed.
        Task<int> inner = WaitUntil(release, innerEnded);
        auto outer = [&]() -> Task<int>
        {
            const EndGuard guard{outerEnded};
            co_return co_await inner + 1;
        };
        // The outer task is moved into the routine's parameter, so the routine holds the only
        // handle to it. Ending the routine therefore releases outer, and through it the wait on
        // inner.
        auto routine = [&](Task<int> awaited) -> Routine
        {
            co_await awaited;
            resumed = true;
        };
        RoutineHandle handle = TheHost().StartRoutine(routine(outer()));
        _engine->RunFrames(2, Frame);
        ASSERT_FALSE(innerEnded);

        row.End(handle);
        // A destroy or reload request gets a frame to take effect. The last row has already ended
        // the engine, so there is nothing to step.
        if (_engine)
        {
            _engine->Frame(Frame);
        }
        EXPECT_TRUE(outerEnded) << "the awaited task ended with the routine";
        EXPECT_TRUE(innerEnded) << "and so did the task it awaited";
        EXPECT_TRUE(inner.IsFaulted()) << "a view of an ended task sees it failed";
        // A surviving WaitUntil would now leave its loop and wake the chain, which would set
        // resumed.
        release = true;
        if (_engine)
        {
            _engine->RunFrames(3, Frame);
        }
        EXPECT_FALSE(resumed);
    }
}

TEST_F(RoutineAwaitingTask, AWaitForASingletonOutlivesTheDestroyedRoutine)
{
    bool resumed = false;
    auto routine = [&]() -> Routine
    {
        Late* late = co_await Late::AwaitInstance();
        resumed = late != nullptr;
    };
    TheHost().StartRoutine(routine());
    _engine->Frame(Frame);
    GameObject::Destroy(TheHost().GetGameObject());
    _engine->Frame(Frame);
    // Creating the instance satisfies the wait that the destroyed routine had begun, which is the
    // moment a stale resume would happen.
    GameObject::Create("Late").AddComponent<Late>();
    _engine->RunFrames(3, Frame);
    EXPECT_FALSE(resumed) << "nothing resumes the freed routine";
}

TEST(Task, WaitsResumeOncePerFrameAndChain)
{
    Engine engine;
    std::vector<int> seen;
    auto outer = [&]() -> Task<>
    {
        seen.push_back(co_await CountFrames(2));
        seen.push_back(co_await CountFrames(0));
    };
    Task<> running = outer();
    EXPECT_FALSE(running.IsCompleted());
    engine.Frame(Frame);
    EXPECT_TRUE(seen.empty());
    engine.Frame(Frame);
    // CountFrames(2) ends in frame 2 and yields 2. CountFrames(0) then completes within the same
    // frame, so the second entry is 2 as well.
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));
    EXPECT_TRUE(running.IsCompleted());
}

TEST(Task, AnErrorFailsThatTaskOnly)
{
    Engine engine;
    bool caught = false;
    bool otherFinished = false;
    auto catching = [&]() -> Task<>
    {
        try
        {
            co_await FailAfterAFrame();
        }
        catch (const std::runtime_error& error)
        {
            caught = std::string(error.what()) == "backend gone";
        }
    };
    auto other = [&]() -> Task<>
    {
        co_await CountFrames(2);
        otherFinished = true;
    };
    // Nobody awaits this task, so its error stays stored in it until Result() rethrows it below.
    Task<int> unobserved = FailAfterAFrame();
    Task<> first = catching();
    Task<> second = other();
    engine.RunFrames(3, Frame);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(otherFinished);
    EXPECT_TRUE(unobserved.IsFaulted());
    EXPECT_THROW(unobserved.Result(), std::runtime_error);
}

TEST(Task, AWaitThatOutlivesTheEngineLeavesNothingBehind)
{
    // Under the sanitizers a leaked coroutine frame fails this test.
    {
        Engine engine;
        // The closure is a temporary that is gone after this statement while the coroutine stays
        // suspended, so the body must not read any captures.
        Task<int> chained = [&]() -> Task<int>
        {
            co_return co_await CountFrames(1000);
        }();
        // Two frames out of 1000 leave both the outer and the inner coroutine suspended when the
        // scope closes.
        engine.RunFrames(2, Frame);
        EXPECT_FALSE(chained.IsCompleted());
    }
}
} // namespace
