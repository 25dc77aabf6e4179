#include "engine/core/ListenerEvent.h"

#include "engine/core/LiveObject.h"
#include "engine/core/WeakRef.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
TEST(ListenerEventTeardown, AListenerMayDestroyTheEventItIsCalledBy)
{
    auto event = std::make_unique<ListenerEvent<int>>();
    std::vector<int> calls;
    event->AddListener([&](int) { event.reset(); });
    event->AddListener([&](int value) { calls.push_back(value); });
    event->Invoke(3);
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{3})) << "the walk goes on over the listeners it started with";
}

// More listeners than the event keeps in place, and a destroying listener that reads its own captures afterwards:
// the walk, and every walk it is nested in, goes on over the listeners each one started with.
TEST(ListenerEventTeardown, DestroyedInANestedInvokeEveryWalkFinishesOverItsListeners)
{
    auto event = std::make_unique<ListenerEvent<int>>();
    std::vector<std::string> calls;
    const std::size_t listeners = ListenerEvent<int>::InlineListeners + 3;
    for (std::size_t i = 0; i < listeners; ++i)
    {
        const std::array<char, 2> tag{static_cast<char>('a' + i), '\0'};
        event->AddListener(
            [&event, &calls, tag, i](int depth)
            {
                if (i == 1 && depth == 0)
                {
                    event->Invoke(1);
                }
                if (i == 2 && depth == 1)
                {
                    event.reset();
                }
                calls.push_back(std::string(tag.data()) + std::to_string(depth));
            });
    }
    event->Invoke(0);
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "c1", "d1", "e1", "f1", "g1", "b0", "c0", "d0", "e0",
                                               "f0", "g0"}));
}

TEST(ListenerEventTeardown, AListenerThatAddsManyListenersStillReadsItsOwnCaptures)
{
    // Two references: small enough for the listener to live inside the list's own storage, which grows here.
    ListenerEvent<> event;
    std::vector<std::string> calls;
    event.AddListener(
        [&calls, &event]
        {
            for (int i = 0; i < 16; ++i)
            {
                event.AddListener([&calls] { calls.push_back("added"); });
            }
            calls.push_back("adder");
        });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    EXPECT_EQ(event.ListenerCount(), 17u);
}

TEST(ListenerEventTeardown, RemovingAllListenersDuringAnInvokeCountsFromTheNextOne)
{
    ListenerEvent<> event;
    std::vector<std::string> calls;
    event.AddListener(
        [&]
        {
            calls.push_back("a");
            event.RemoveAllListeners();
        });
    event.AddListener([&] { calls.push_back("b"); });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(event.ListenerCount(), 0u);
}

// Removing all and adding again inside a nested walk: each walk still calls what it started with, the count shows
// the change at once, and the next Invoke calls only the listener added after the removal.
TEST(ListenerEventTeardown, RemoveAllThenAddInsideANestedInvoke)
{
    ListenerEvent<int> event;
    std::vector<std::string> calls;
    std::size_t countAfterChange = 0;
    event.AddListener(
        [&](int depth)
        {
            calls.push_back("a" + std::to_string(depth));
            if (depth == 0)
            {
                event.Invoke(1);
            }
        });
    event.AddListener(
        [&](int depth)
        {
            calls.push_back("b" + std::to_string(depth));
            if (depth == 1)
            {
                event.RemoveAllListeners();
                event.AddListener([&](int later) { calls.push_back("new" + std::to_string(later)); });
                countAfterChange = event.ListenerCount();
            }
        });
    event.AddListener([&](int depth) { calls.push_back("c" + std::to_string(depth)); });
    event.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "c1", "b0", "c0"}));
    EXPECT_EQ(countAfterChange, 1u);
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"new2"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

// A cloned component copies its events: the copy holds the listeners in force at that moment (not those removed
// during a walk still in progress) and from then on changes apart from the original.
TEST(ListenerEventCopy, ACopyTakesTheListenersInForceAndThenGoesItsOwnWay)
{
    ListenerEvent<> event;
    std::unique_ptr<ListenerEvent<>> copy;
    std::vector<std::string> calls;
    event.AddListener(
        [&]
        {
            calls.push_back("a");
            event.RemoveAllListeners();
            event.AddListener([&] { calls.push_back("c"); });
            copy = std::make_unique<ListenerEvent<>>(event);
        });
    event.AddListener([&] { calls.push_back("b"); });
    event.Invoke();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ListenerCount(), 1u);
    copy->AddListener([&] { calls.push_back("copy only"); });
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
    calls.clear();
    copy->Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "copy only"}));
    ListenerEvent<> assigned;
    assigned.AddListener([&] { calls.push_back("replaced"); });
    assigned = *copy;
    calls.clear();
    assigned.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "copy only"}));
}

struct Subscriber : LiveObject
{
    int Calls = 0;
    void Count(int value) { Calls += value; }
};

// The game's listeners hold a weak reference to their owner and, at most, a member function pointer. Subscribing
// such listeners, calling them and removing them allocates nothing once the event has held as many before.
TEST(ListenerEventAllocation, SubscribingCallingAndRemovingAllocateNothingInSteadyState)
{
    Subscriber subscriber;
    auto listener = [self = WeakRef<Subscriber>(&subscriber), count = &Subscriber::Count](int value)
    {
        if (Subscriber* target = self.Get())
        {
            (target->*count)(value);
        }
    };
    ListenerEvent<int> event;
    const std::size_t beyondInline = ListenerEvent<int>::InlineListeners + 2;
    const struct
    {
        const char* Name;
        std::size_t Listeners;
        long MostAllocations;
    } cases[] = {
        {"a new event, as many as it keeps in place", ListenerEvent<int>::InlineListeners, 0},
        {"the first time beyond them, which makes room", beyondInline, 2},
        {"again beyond them, in the room kept", beyondInline, 0},
    };
    for (const auto& test : cases)
    {
        subscriber.Calls = 0;
        const long before = AllocationCount::Now();
        for (std::size_t i = 0; i < test.Listeners; ++i)
        {
            event.AddListener(listener);
        }
        event.Invoke(1);
        EXPECT_EQ(event.ListenerCount(), test.Listeners) << test.Name;
        event.RemoveAllListeners();
        EXPECT_LE(AllocationCount::Now() - before, test.MostAllocations) << test.Name;
        EXPECT_EQ(subscriber.Calls, static_cast<int>(test.Listeners)) << test.Name;
    }
}
} // namespace
