#include "kit/core/CollectionModifiedError.h"
#include "kit/core/ListExtensions.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace GorvoGameKit::Core;
using namespace GorvoGameKit::Extensions;

TEST(ListExtensionsTests, WalksReturnNewListsInOrder)
{
    const std::vector<int> values{1, 2, 3};
    EXPECT_TRUE(ListExtensions::Filter(values, [](int value) { return value > 5; }).empty());
    EXPECT_EQ(ListExtensions::Filter(values, [](int value) { return value != 2; }), (std::vector<int>{1, 3}));
    EXPECT_EQ(ListExtensions::Map(values, [](int value) { return -value; }), (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ(ListExtensions::FlatMap(values, [](int value) { return std::to_string(value); }),
              (std::vector<std::string>{"1", "2", "3"}));
}

TEST(ListExtensionsTests, GetAndGetOrElseStayWithinBounds)
{
    const std::vector<int> values{7, 8, 9};
    struct Case
    {
        int Index;
        int Expected;
    };
    // index, Get's result (0 is the default value)
    const Case cases[] = {{-1, 0}, {0, 7}, {2, 9}, {3, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ListExtensions::Get(values, c.Index), c.Expected) << "index " << c.Index;
    }

    int calls = 0;
    EXPECT_EQ(ListExtensions::GetOrElse(values, 3,
                                        [&calls]
                                        {
                                            ++calls;
                                            return -1;
                                        }),
              -1);
    EXPECT_EQ(calls, 1);
}

TEST(ListExtensionsTests, FirstOrElseCallsOnlyWhatItNeeds)
{
    const std::vector<int> values{1, 4, 6};
    int tests = 0;
    int fallbacks = 0;
    const auto even = [&tests](int value)
    {
        ++tests;
        return value % 2 == 0;
    };
    const auto fallback = [&fallbacks]
    {
        ++fallbacks;
        return -1;
    };

    EXPECT_EQ(ListExtensions::FirstOrElse(values, even, fallback), 4);
    EXPECT_EQ(tests, 2);
    EXPECT_EQ(fallbacks, 0);
    EXPECT_EQ(ListExtensions::First(values, [](int value) { return value > 10; }), 0);
    EXPECT_EQ(ListExtensions::First(std::vector<int>{}), 0);
    EXPECT_EQ(ListExtensions::FirstOrElse(std::vector<int>{}, fallback), -1);
    EXPECT_EQ(fallbacks, 1);
}

TEST(ListExtensionsTests, CallbackThatResizesTheListFailsTheWalk)
{
    struct Case
    {
        const char* Name;
        std::function<void(std::vector<int>&, const std::function<void()>&)> Walk;
    };
    // name, a walk whose callback runs the given change on the list
    const Case cases[] = {
        {"Filter",
         [](std::vector<int>& l, const std::function<void()>& change)
         {
             ListExtensions::Filter(l, [&](int) { return change(), true; });
         }},
        {"Map",
         [](std::vector<int>& l, const std::function<void()>& change)
         {
             ListExtensions::Map(l, [&](int value) { return change(), value; });
         }},
        {"FlatMap",
         [](std::vector<int>& l, const std::function<void()>& change)
         {
             ListExtensions::FlatMap(l, [&](int value) { return change(), std::to_string(value); });
         }},
        {"First(ifLambda)",
         [](std::vector<int>& l, const std::function<void()>& change)
         {
             ListExtensions::First(l, [&](int) { return change(), false; });
         }},
        {"FirstOrElse(ifLambda, defaultLambda)",
         [](std::vector<int>& l, const std::function<void()>& change)
         {
             ListExtensions::FirstOrElse(
                 l, [&](int) { return change(), true; }, [] { return 0; });
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::vector<int> list{1, 2, 3};
        int changes = 0;
        EXPECT_THROW(c.Walk(list,
                            [&]
                            {
                                ++changes;
                                list.push_back(9);
                            }),
                     CollectionModifiedError);
        EXPECT_EQ(changes, 1);

        std::vector<int> shrinking{1, 2, 3};
        EXPECT_THROW(c.Walk(shrinking, [&] { shrinking.pop_back(); }), CollectionModifiedError);
    }
}

TEST(ListExtensionsTests, AddAndRemoveInOneCallbackKeepTheCountAndTheWalkGoesOnOverTheNewList)
{
    // A std::vector keeps no record of its changes: only the count tells, so this is the documented blind spot.
    std::vector<int> list{1, 2, 3};
    bool changed = false;
    const std::vector<int> mapped = ListExtensions::Map(list,
                                                        [&](int value)
                                                        {
                                                            if (!std::exchange(changed, true))
                                                            {
                                                                list.erase(list.begin());
                                                                list.push_back(9);
                                                            }
                                                            return value;
                                                        });
    EXPECT_EQ(mapped, (std::vector<int>{1, 3, 9}));
}

TEST(ListExtensionsTests, EmptinessOfPresentAndAbsentLists)
{
    const std::vector<int> empty;
    const std::vector<int> filled{1};
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty<int>(nullptr));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(ListExtensions::IsNotNullAndNotEmpty<int>(nullptr));
    EXPECT_TRUE(ListExtensions::IsNotNullAndNotEmpty(&filled));
    EXPECT_TRUE(ListExtensions::IsEmpty(empty));
    EXPECT_FALSE(ListExtensions::IsNotEmpty(empty));
}
