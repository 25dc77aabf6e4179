/*
 * Checks the List versions of the filter, map, search and index helpers, including how often they
 * call their callbacks. Its largest test pairs every walk with every kind of list change and
 * expects an exception each time. A companion test shows the limit of that rule: reading the list
 * or reserving capacity during a walk is allowed. Together they require the list to track
 * modifications itself, since neither its count nor its storage address would tell these cases
 * apart.
 */
#include "kit/core/CollectionModifiedError.h"
#include "kit/core/ListExtensions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using namespace GorvoGameKit::Core;
using namespace GorvoGameKit::Extensions;

TEST(ListExtensionsTests, WalksReturnNewListsInOrder)
{
    const List<int> values{1, 2, 3};
    // No element is above 5, so the result is an empty list.
    EXPECT_TRUE(ListExtensions::Filter(values, [](int value) { return value > 5; }).empty());
    EXPECT_EQ(ListExtensions::Filter(values, [](int value) { return value != 2; }), (List<int>{1, 3}));
    EXPECT_EQ(ListExtensions::Map(values, [](int value) { return -value; }), (List<int>{-1, -2, -3}));
    EXPECT_EQ(ListExtensions::FlatMap(values, [](int value) { return std::to_string(value); }),
              (List<std::string>{"1", "2", "3"}));
}

TEST(ListExtensionsTests, GetAndGetOrElseStayWithinBounds)
{
    // No element is 0, which leaves 0 free to mark the default in the table.
    const List<int> values{7, 8, 9};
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

    // Index 3 is one past the end of three elements, so the fallback has to run exactly once.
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
    const List<int> values{1, 4, 6};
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

    // The search tests 1, then 4, and stops there, leaving 6 untested and the fallback unused.
    EXPECT_EQ(ListExtensions::FirstOrElse(values, even, fallback), 4);
    EXPECT_EQ(tests, 2);
    EXPECT_EQ(fallbacks, 0);
    EXPECT_EQ(ListExtensions::First(values, [](int value) { return value > 10; }), 0);
    EXPECT_EQ(ListExtensions::First(List<int>{}), 0);
    EXPECT_EQ(ListExtensions::FirstOrElse(List<int>{}, fallback), -1);
    // Only the empty list needed the fallback; the successful search before it did not add to the
    // count.
    EXPECT_EQ(fallbacks, 1);
}

TEST(ListExtensionsTests, AnyChangeOfTheListByACallbackFailsTheWalk)
{
    struct Case
    {
        const char* Name;
        // Takes the list as non-const, because the change passed along modifies that same list
        // during the walk.
        std::function<void(List<int>&, const std::function<void()>&)> Walk;
    };
    // name, a walk whose callback runs the given change on the list
    const Case cases[] = {
        {"Filter",
         [](List<int>& l, const std::function<void()>& change)
         {
             // The callback accepts the element after the change, so only the modification check
             // can stop the filter.
             ListExtensions::Filter(l, [&](int) { return change(), true; });
         }},
        {"Map",
         [](List<int>& l, const std::function<void()>& change)
         {
             ListExtensions::Map(l, [&](int value) { return change(), value; });
         }},
        {"FlatMap",
         [](List<int>& l, const std::function<void()>& change)
         {
             ListExtensions::FlatMap(l, [&](int value) { return change(), std::to_string(value); });
         }},
        {"First(ifLambda)",
         [](List<int>& l, const std::function<void()>& change)
         {
             // Never matches, so without the check the search would continue over the altered
             // list.
             ListExtensions::First(l, [&](int) { return change(), false; });
         }},
        {"FirstOrElse(ifLambda, defaultLambda)",
         [](List<int>& l, const std::function<void()>& change)
         {
             // Matches on the first element, when the search could simply return it. The walk
             // still has to throw, so the check also covers the call that ends the search.
             ListExtensions::FirstOrElse(
                 l, [&](int) { return change(), true; }, [] { return 0; });
         }},
    };
    // name, a change; the ones that keep the count fail the walk as well
    const struct
    {
        const char* Name;
        std::function<void(List<int>&)> Change;
    } changes[] = {
        {"add",
         [](List<int>& l)
         {
             l.Add(9);
         }},
        {"remove",
         [](List<int>& l)
         {
             l.RemoveAt(l.size() - 1);
         }},
        {"add and remove",
         [](List<int>& l)
         {
             // {1, 2, 3} grows to {1, 2, 3, 9} and shrinks to {2, 3, 9}, so the count is three
             // again by the time the callback returns.
             l.Add(9), l.RemoveAt(0);
         }},
        {"remove and add",
         [](List<int>& l)
         {
             l.Remove(2), l.Add(2);
         }},
        {"set",
         [](List<int>& l)
         {
             // The count does not move even for a moment here; replacing an element is a change
             // all the same.
             l.Set(0, 7);
         }},
        {"insert",
         [](List<int>& l)
         {
             l.Insert(0, 7);
         }},
        {"clear",
         [](List<int>& l)
         {
             l.Clear();
         }},
    };
    // Five walks and seven changes make 35 combinations, each on a list of its own.
    for (const Case& c : cases)
    {
        for (const auto& change : changes)
        {
            SCOPED_TRACE(fmt::format("{}, {}", c.Name, change.Name));
            // Rebuilt inside the inner loop, because every change leaves the list altered.
            List<int> list{1, 2, 3};
            int calls = 0;
            EXPECT_THROW(c.Walk(list,
                                [&]
                                {
                                    ++calls;
                                    change.Change(list);
                                }),
                         CollectionModifiedError);
            // The list has three elements, so a check made only at the end of the walk would allow
            // more than one call.
            EXPECT_EQ(calls, 1) << "the walk stops after the callback that changed the list";
        }
    }
}

TEST(ListExtensionsTests, ReadingTheListOrReservingRoomIsNoChange)
{
    List<int> list{1, 2, 3};
    int sum = 0;
    const List<int> mapped = ListExtensions::Map(list,
                                                 [&](int value)
                                                 {
                                                     // Each of the three calls adds the first element, 1,
                                                     // and the count, 3, which gives the total of 12
                                                     // expected below.
                                                     sum += list[0] + static_cast<int>(list.size());
                                                     // Reserving may move the elements to new storage, so
                                                     // the walk must not hold on to an old element
                                                     // address; the mapped values show that it still
                                                     // reads 1, 2 and 3.
                                                     list.Reserve(64);
                                                     return value * 2;
                                                 });
    EXPECT_EQ(mapped, (List<int>{2, 4, 6}));
    EXPECT_EQ(sum, 12);
}

TEST(ListExtensionsTests, EmptinessOfPresentAndAbsentLists)
{
    const List<int> empty;
    const List<int> filled{1};
    // The element type is spelled out because it cannot be deduced from nullptr.
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty<int>(nullptr));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(ListExtensions::IsNotNullAndNotEmpty<int>(nullptr));
    EXPECT_TRUE(ListExtensions::IsNotNullAndNotEmpty(&filled));
    EXPECT_TRUE(ListExtensions::IsEmpty(empty));
    EXPECT_FALSE(ListExtensions::IsNotEmpty(empty));
}
