/*
 * Drives awaitable code with an engine that steps frames by hand, then looks at whether tasks
 * completed and with what value. One test wraps a task that succeeds or throws after a frame; the
 * other awaits records in their different states.
 */
#include "kit/core/FrameYield.h"
#include "kit/core/LazyData.h"
#include "kit/core/TaskExtensions.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace GorvoGameKit::Core;
using namespace GorvoGameKit::Extensions;

namespace
{
constexpr double Frame = 1.0 / 60.0;

Task<int> AfterAFrame(bool fail)
{
    // Suspends before either outcome, so the exception arises while the engine is running frames
    // and not in the call that created the task.
    co_await FrameYield{};
    if (fail)
    {
        throw std::runtime_error("no network");
    }
    co_return 7;
}

TEST(TaskExtensions, CatchToNullGivesTheResultOrTheDefault)
{
    // Declared before the tasks, so it is destroyed after them.
    Engine engine;
    Task<int> succeeding = TaskExtensions::CatchToNull(AfterAFrame(false));
    Task<int> failing = TaskExtensions::CatchToNull(AfterAFrame(true));
    TaskExtensions::Catch(AfterAFrame(true)); // absorbed: nothing reaches the caller
    engine.RunFrames(2, Frame);
    ASSERT_TRUE(succeeding.IsCompleted() && failing.IsCompleted());
    EXPECT_EQ(succeeding.Result(), 7);
    EXPECT_FALSE(failing.IsFaulted());
    // The failure has become an ordinary result, the default 0, and the task does not count as
    // faulted.
    EXPECT_EQ(failing.Result(), 0);
}

TEST(LazyData, AwaitDataOrNullCompletesAtOnceUnlessLoading)
{
    Engine engine;
    struct Row
    {
        LazyData<int> Record;
        bool Completes;
        int Value;
    };
    // record, completes at once, value
    const Row rows[] = {
        {LazyData<int>::Data(5), true, 5},
        {LazyData<int>::Empty(), true, 0},
        {LazyData<int>::Error(std::make_exception_ptr(std::runtime_error("x"))), true, 0},
        {LazyData<int>::Loading(), false, 0},
    };
    for (const Row& row : rows)
    {
        Task<int> waiting = row.Record.AwaitDataOrNull();
        EXPECT_EQ(waiting.IsCompleted(), row.Completes);
        // Extra frames give the loading record's task a chance to finish, which it must not take.
        engine.RunFrames(3, Frame);
        EXPECT_EQ(waiting.IsCompleted(), row.Completes) << "a record never changes";
        // The task on a loading record stays pending, so it has no result to read.
        if (row.Completes)
        {
            EXPECT_EQ(waiting.Result(), row.Value);
        }
    }
}
} // namespace
