/*
 * Checks helpers that filter, map, search and index arrays, using C arrays, std::array, spans,
 * vectors and the kit's own List as input. Counting callbacks show how often a helper calls the
 * code it is given, not only what it returns. The later tests change the container from inside a
 * callback and expect the walk to throw. A vector gives itself away there by its changed size,
 * whereas a List is caught even when its count ends up the same.
 */
#include "kit/core/ArrayExtensions.h"
#include "kit/core/CollectionModifiedError.h"
#include "kit/core/List.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace GorvoGameKit::Core;
using namespace GorvoGameKit::Extensions;

TEST(ArrayExtensionsTests, FilterMapAndFlatMapKeepTheOrder)
{
    const std::array<int, 0> none{};
    // The predicate accepts everything, so an empty result can only come from the empty input.
    EXPECT_TRUE(ArrayExtensions::Filter(none, [](int) { return true; }).empty());

    const int values[] = {1, 2, 3, 4};
    EXPECT_EQ(ArrayExtensions::Filter(values, [](int value) { return value % 2 == 0; }), (std::vector<int>{2, 4}));
    EXPECT_EQ(ArrayExtensions::Map(values, [](int value) { return value * 10; }), (std::vector<int>{10, 20, 30, 40}));

    // One result per element, nothing flattened: three waypoints give three positions.
    const std::array<std::string, 3> waypoints{"a", "b", "c"};
    const auto positions = ArrayExtensions::FlatMap(waypoints, [](const std::string& name) { return name + "!"; });
    EXPECT_EQ(positions, (std::vector<std::string>{"a!", "b!", "c!"}));
    EXPECT_EQ(ArrayExtensions::ToList(std::span<const std::string>(waypoints)),
              (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ArrayExtensionsTests, GetAndGetOrElseStayWithinBounds)
{
    // The stored values are all nonzero, so a 0 from Get means the default and not an element.
    const std::array<int, 3> values{7, 8, 9};
    struct Case
    {
        int Index;
        int Expected;
    };
    // index, Get's result (0 is the default value)
    const Case cases[] = {{-1, 0}, {0, 7}, {2, 9}, {3, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
    // Indices below zero and past the end both give the default; INT_MIN and INT_MAX catch index
    // arithmetic that would wrap back into range.
    for (const Case& c : cases)
    {
        EXPECT_EQ(ArrayExtensions::Get(values, c.Index), c.Expected) << "index " << c.Index;
    }

    int calls = 0;
    // Counts its calls, to show that the fallback is evaluated only when the index is out of
    // range.
    const auto fallback = [&calls]
    {
        ++calls;
        return -1;
    };
    EXPECT_EQ(ArrayExtensions::GetOrElse(values, 1, fallback), 8);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ArrayExtensions::GetOrElse(values, 3, fallback), -1);
    EXPECT_EQ(calls, 1);

    const std::array<std::shared_ptr<int>, 1> references{std::make_shared<int>(1)};
    // The default of a pointer type is an empty pointer, so a caller can test the result directly.
    EXPECT_EQ(ArrayExtensions::Get(references, 1), nullptr);
}

TEST(ArrayExtensionsTests, FirstOrElseCallsOnlyWhatItNeeds)
{
    const int values[] = {1, 4, 6};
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

    // 1 fails the test and 4 passes it, which makes two calls; 6 must not be tested once a match
    // is found.
    EXPECT_EQ(ArrayExtensions::FirstOrElse(values, even, fallback), 4);
    EXPECT_EQ(tests, 2);
    EXPECT_EQ(fallbacks, 0);
    EXPECT_EQ(ArrayExtensions::FirstOrElse(
                  values, [](int value) { return value > 10; }, fallback),
              -1);
    EXPECT_EQ(fallbacks, 1);

    const std::array<int, 0> none{};
    // Without a fallback, no match and no elements both give the default 0, so a caller cannot
    // tell this from a stored 0.
    EXPECT_EQ(ArrayExtensions::First(none), 0);
    EXPECT_EQ(ArrayExtensions::First(values, [](int value) { return value > 10; }), 0);
    EXPECT_EQ(ArrayExtensions::FirstOrElse(none, fallback), -1);
}

TEST(ArrayExtensionsTests, EmptinessOfPresentAndAbsentArrays)
{
    const std::vector<int> empty;
    const std::vector<int> filled{1};
    // The null-aware checks take a pointer so that an absent array can be expressed at all;
    // IsEmpty and IsNotEmpty take the array itself.
    const std::vector<int>* absent = nullptr;
    EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(absent));
    EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(ArrayExtensions::IsNullOrEmpty(&filled));
    EXPECT_FALSE(ArrayExtensions::IsNotNullAndNotEmpty(absent));
    EXPECT_TRUE(ArrayExtensions::IsNotNullAndNotEmpty(&filled));
    EXPECT_TRUE(ArrayExtensions::IsEmpty(empty));
    EXPECT_TRUE(ArrayExtensions::IsNotEmpty(filled));
}

TEST(ArrayExtensionsTests, CallbackThatResizesAVectorUsedAsAnArrayFailsTheWalk)
{
    struct Case
    {
        const char* Name;
        // Gives calls with different callback signatures one common shape; each entry wraps the
        // change in the kind of callback its helper expects.
        std::function<void(const std::vector<int>&, const std::function<void()>&)> Walk;
    };
    // name, a walk whose callback runs the given change on the array
    const Case cases[] = {
        {"Filter",
         [](const std::vector<int>& a, const std::function<void()>& change)
         {
             // The comma operator runs the change first and then yields the callback's result.
             ArrayExtensions::Filter(a, [&](int) { return change(), true; });
         }},
        {"Map",
         [](const std::vector<int>& a, const std::function<void()>& change)
         {
             ArrayExtensions::Map(a, [&](int value) { return change(), value; });
         }},
        {"FlatMap",
         [](const std::vector<int>& a, const std::function<void()>& change)
         {
             ArrayExtensions::FlatMap(a, [&](int value) { return change(), std::to_string(value); });
         }},
        {"ForEach",
         [](const std::vector<int>& a, const std::function<void()>& change)
         {
             ArrayExtensions::ForEach(a, [&](int) { change(); });
         }},
        {"First(ifLambda)",
         [](const std::vector<int>& a, const std::function<void()>& change)
         {
             // Returning false means no match, so the search would go on to the next element if
             // the change went unnoticed.
             ArrayExtensions::First(a, [&](int) { return change(), false; });
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::vector<int> growing{1, 2, 3};
        // Asks for a capacity equal to the size, so that the push_back in the callback needs new
        // storage.
        growing.shrink_to_fit();
        int changes = 0;
        // Growing past the capacity moves the storage: the walk must not go on over the old one.
        EXPECT_THROW(c.Walk(growing,
                            [&]
                            {
                                ++changes;
                                growing.push_back(9);
                            }),
                     CollectionModifiedError);
        // One call proves that the check comes right after the callback and before the next
        // element is read.
        EXPECT_EQ(changes, 1);

        // The opposite case: clear keeps the capacity but leaves no elements, so a walk using the
        // old count would read destroyed ones.
        std::vector<int> shrinking{1, 2, 3};
        EXPECT_THROW(c.Walk(shrinking, [&] { shrinking.clear(); }), CollectionModifiedError);
    }
}

TEST(ArrayExtensionsTests, AListWalkedAsAnArrayShowsAChangeThatKeepsTheCount)
{
    List<int> list{1, 2, 3};
    // {1, 2, 3} becomes {2, 3} and then {2, 3, 9}, so comparing counts alone would miss the
    // change.
    EXPECT_THROW(ArrayExtensions::ForEach(list, [&](int) { list.RemoveAt(0), list.Add(9); }), CollectionModifiedError);
    // The change stays in place after the throw and has run once; a second round would have left
    // {3, 9, 9}.
    EXPECT_EQ(ArrayExtensions::ToList(list), (std::vector<int>{2, 3, 9}));
}
