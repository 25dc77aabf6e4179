#include "engine/core/ListenerEvent.h"

#include <gtest/gtest.h>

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
} // namespace
