#include "kit/core/FrameYield.h"
#include "kit/core/Task.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace GorvoGameKit::Core;

namespace
{
constexpr double Frame = 1.0 / 60.0;

Task<int> CountFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        co_await FrameYield{};
    }
    co_return static_cast<int>(Time::FrameCount());
}

Task<int> FailAfterAFrame()
{
    co_await FrameYield{};
    throw std::runtime_error("backend gone");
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
        Task<int> chained = [&]() -> Task<int>
        {
            co_return co_await CountFrames(1000);
        }();
        engine.RunFrames(2, Frame);
        EXPECT_FALSE(chained.IsCompleted());
    }
}
} // namespace
