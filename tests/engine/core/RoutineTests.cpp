#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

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
        _engine.LoadScene([](Scene& scene) { scene.CreateObject("Host").AddComponent<Host>(); });
    }

    Host& TheHost() { return *_engine.ActiveScene().FindFirst<Host>(); }

    Engine _engine;
};

TEST_F(RoutineTest, WaitRunsOnTheScaledClock)
{
    Time::SetTimeScale(0.5f);
    int ranAtFrame = -1;
    int frame = 0;
    TheHost().StartRoutine(1.0f, [&] { ranAtFrame = frame; });
    for (frame = 1; frame <= 130 && ranAtFrame < 0; ++frame)
    {
        _engine.Frame(Frame);
    }
    EXPECT_EQ(ranAtFrame, 120) << "1 s at time scale 0.5 is 2 s of real frames";
}

TEST_F(RoutineTest, CoroutineAwaitsWaitsAndFrames)
{
    std::vector<std::int64_t> frames;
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
    _engine.Frame(Frame);
    RoutineHandle handle = TheHost().StartRoutine(routine());
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1})) << "runs at once up to its first wait";
    _engine.RunFrames(20, Frame);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 8, 14}));
    EXPECT_FALSE(handle.IsRunning());
    handle.Stop(); // finished: harmless
}

TEST_F(RoutineTest, StoppedRoutineNeverRuns)
{
    bool ran = false;
    RoutineHandle handle = TheHost().StartRoutine(0.05f, [&] { ran = true; });
    EXPECT_TRUE(handle.IsRunning());
    handle.Stop();
    handle.Stop();
    _engine.RunFrames(10, Frame);
    EXPECT_FALSE(ran);
}

TEST_F(RoutineTest, RoutineEndsWithItsComponentAndOnSceneReload)
{
    bool ranAfterDestroy = false;
    bool ranAfterReload = false;
    bool coroutineResumed = false;
    TheHost().StartRoutine(0.05f, [&] { ranAfterDestroy = true; });
    GameObject::Destroy(TheHost().GetGameObject());
    _engine.RunFrames(10, Frame);
    EXPECT_FALSE(ranAfterDestroy);

    _engine.RequestSceneReload();
    _engine.Frame(Frame);
    TheHost().StartRoutine(0.05f, [&] { ranAfterReload = true; });
    auto waiting = [&]() -> Routine
    {
        co_await WaitForSeconds{0.05f};
        coroutineResumed = true;
    };
    TheHost().StartRoutine(waiting());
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
    _engine.RunFrames(29, Frame);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref->ActiveInHierarchy());
    _engine.Frame(Frame);
    EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, ContinuationsResumeOncePerFrame)
{
    struct Yield
    {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const { Engine::Current().EnqueueContinuation(handle); }
        void await_resume() const noexcept {}
    };
    struct Task
    {
        struct promise_type
        {
            Task get_return_object() { return {}; }
            std::suspend_never initial_suspend() noexcept { return {}; }
            std::suspend_never final_suspend() noexcept { return {}; }
            void return_void() {}
            void unhandled_exception() { std::terminate(); }
        };
    };
    std::vector<std::int64_t> frames;
    auto task = [&]() -> Task
    {
        for (int i = 0; i < 3; ++i)
        {
            co_await Yield{};
            frames.push_back(Time::FrameCount());
        }
    };
    task();
    _engine.RunFrames(5, Frame);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));
}
} // namespace
