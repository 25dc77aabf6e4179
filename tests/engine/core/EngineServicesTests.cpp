/*
 * Exercises engine services without loading a scene: listener events, seeded random numbers,
 * headless screen values, the development-build override and the two kinds of frame clock. Each
 * test calls its service directly and compares the result. A random seed or a build override is
 * set through a static call, so it is shared state that outlasts the call.
 */
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/FrameClock.h"
#include "engine/core/ListenerEvent.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(ListenerEvent, CallsListenersInTheOrderAddedAndLaterAddsOnTheNextInvoke)
{
    ListenerEvent<int> event;
    std::vector<std::string> calls;
    event.AddListener([&](int value) { calls.push_back(fmt::format("a{}", value)); });
    event.AddListener(
        [&](int value)
        {
            calls.push_back(fmt::format("b{}", value));
            // Every Invoke adds one more listener while the walk is under way. The second call
            // gives a single c2 because the listener it adds waits for a third.
            event.AddListener([&](int later) { calls.push_back(fmt::format("c{}", later)); });
        });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "c2"}));
}

TEST(Random, SeededDrawsRepeatAndStayInRange)
{
    std::vector<int> first;
    std::vector<int> second;
    for (std::vector<int>* draws : {&first, &second})
    {
        Random::Seed(42);
        for (int i = 0; i < 200; ++i)
        {
            // The end is exclusive: 5 to 8 gives 5, 6 or 7, and 200 draws are ample for both
            // extremes to turn up.
            draws->push_back(Random::Range(5, 8));
        }
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(*std::min_element(first.begin(), first.end()), 5);
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 7);
    EXPECT_EQ(Random::Range(3, 3), 3) << "an empty range gives its start";
}

TEST(EngineServices, HeadlessDefaultsAndOverrides)
{
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1080, 1920}));

    DevelopmentBuild::Override(false);
    EXPECT_FALSE(DevelopmentBuild::IsOn());
    DevelopmentBuild::Override(true);
    EXPECT_TRUE(DevelopmentBuild::IsOn());
    // Drops the forced value, which would otherwise outlive this test.
    DevelopmentBuild::Override(std::nullopt);

    FrameClock fixed = FrameClock::Fixed();
    EXPECT_DOUBLE_EQ(fixed.Tick(), 1.0 / 60.0);
    FrameClock real = FrameClock::Real();
    // The first tick has no earlier one to measure from, so it is exactly zero.
    EXPECT_EQ(real.Tick(), 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(real.Tick(), 0.0);
}
} // namespace
