/*
 * Checks the helpers that turn dictionary lookups, ranges and plain values into options. The rule
 * running through the tests is that a None means nothing was found, matched or accepted, while an
 * empty reference that was found stays the content of a Some. Counters captured by the callbacks
 * show how much work a helper does: searches stop at the first hit, and SelectOptional maps
 * elements as they are walked.
 */
#include "kit/core/OptionDictionaryExtensions.h"
#include "kit/core/OptionEnumerableExtensions.h"
#include "kit/core/OptionObjectExtensions.h"
#include "kit/core/Some.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ranges>
#include <string>
#include <unordered_map>
#include <vector>

using namespace GorvoGameKit::Core;
using namespace GorvoGameKit::Extensions;

TEST(OptionExtensionsTests, TryGetValueWrapsWhatTheDictionaryHolds)
{
    const std::map<std::string, int> numbers{{"one", 1}};
    EXPECT_EQ(OptionDictionaryExtensions::TryGetValue(numbers, std::string("one")), 1);
    EXPECT_TRUE(OptionDictionaryExtensions::TryGetValue(numbers, std::string("two")).IsNone());

    // The key exists and its value is an empty reference, so the lookup has to give a Some. Reduce
    // gets a non-empty fallback on purpose: a null result can then have come from the stored
    // content alone.
    const std::unordered_map<int, std::shared_ptr<int>> references{{1, nullptr}};
    const auto stored = OptionDictionaryExtensions::TryGetValue(references, 1);
    EXPECT_FALSE(stored.IsNone());
    EXPECT_EQ(stored.Reduce(std::make_shared<int>(0)), nullptr);
}

TEST(OptionExtensionsTests, FirstAndLastOrNone)
{
    EXPECT_TRUE(OptionEnumerableExtensions::FirstOrNone(std::vector<int>{}).IsNone());
    EXPECT_TRUE(OptionEnumerableExtensions::LastOrNone(std::vector<int>{}).IsNone());
    EXPECT_EQ(OptionEnumerableExtensions::LastOrNone(std::vector<int>{1, 2, 3}), 3);

    // An empty first element still counts as an element. The fallback startsEmpty[1] is non-empty,
    // so a null from Reduce proves that the element itself was returned.
    const std::vector<std::shared_ptr<int>> startsEmpty{nullptr, std::make_shared<int>(1)};
    const auto first = OptionEnumerableExtensions::FirstOrNone(startsEmpty);
    EXPECT_FALSE(first.IsNone());
    EXPECT_EQ(first.Reduce(startsEmpty[1]), nullptr);
}

TEST(OptionExtensionsTests, FirstOrNoneStopsAtTheFirstElementOrMatch)
{
    int reads = 0;
    // The transform counts each element read from the range, so a helper that reads past the first
    // element, or reads it twice, shows up in reads.
    auto counted = std::views::iota(1, 6) | std::views::transform(
                                                [&reads](int value)
                                                {
                                                    ++reads;
                                                    return value;
                                                });
    EXPECT_EQ(OptionEnumerableExtensions::FirstOrNone(counted), 1);
    EXPECT_EQ(reads, 1);

    int tests = 0;
    const auto even = [&tests](int value)
    {
        ++tests;
        return value % 2 == 0;
    };
    // The predicate sees 1, 3 and 4 and stops there: three tests, with 6 left untouched.
    EXPECT_EQ(OptionEnumerableExtensions::FirstOrNone(std::vector<int>{1, 3, 4, 6}, even), 4);
    EXPECT_EQ(tests, 3);
    EXPECT_TRUE(OptionEnumerableExtensions::FirstOrNone(std::vector<int>{1, 3}, even).IsNone());
}

TEST(OptionExtensionsTests, SelectOptionalIsLazyAndMapsAgainOnEveryWalk)
{
    const std::vector<int> elements{1, 2, 3};
    int calls = 0;
    auto selected = OptionEnumerableExtensions::SelectOptional(elements,
                                                               [&calls](int value) -> Option<int>
                                                               {
                                                                   ++calls;
                                                                   if (value == 2)
                                                                   {
                                                                       return NoneMarker::Value;
                                                                   }
                                                                   return value;
                                                               });
    EXPECT_EQ(calls, 0);

    // Nothing is cached between walks. Each one maps all three elements and drops the None made
    // for 2, so calls is 3 after the first walk and 6 after the second.
    for (int walk = 1; walk <= 2; ++walk)
    {
        std::vector<int> yielded;
        for (int value : selected)
        {
            yielded.push_back(value);
        }
        EXPECT_EQ(yielded, (std::vector<int>{1, 3}));
        EXPECT_EQ(calls, 3 * walk);
    }

    // Only as far as it is walked.
    calls = 0;
    // Finding the first element maps just 1, which is already a Some, so 2 and 3 are not mapped.
    EXPECT_EQ(*selected.begin(), 1);
    EXPECT_EQ(calls, 1);
}

TEST(OptionExtensionsTests, SelectOptionalYieldsEmptyReferencesOfSomes)
{
    // The vector is a temporary that ends with this statement, so the walk below relies on the
    // returned range to hold the elements itself.
    auto selected = OptionEnumerableExtensions::SelectOptional(
        std::vector<int>{0, 1},
        [](int value) { return Some<std::shared_ptr<int>>(value == 0 ? nullptr : std::make_shared<int>(value)); });
    std::vector<bool> present;
    for (const auto& reference : selected)
    {
        present.push_back(reference != nullptr);
    }
    // Element 0 maps to a Some of an empty reference and is yielded as such; a filter that tested
    // the content instead of the option's form would lose it.
    EXPECT_EQ(present, (std::vector<bool>{false, true}));
}

TEST(OptionExtensionsTests, WhenAndNoneIfNull)
{
    int calls = 0;
    const auto positive = [&calls](int value)
    {
        ++calls;
        return value > 0;
    };
    EXPECT_EQ(OptionObjectExtensions::When(3, positive), 3);
    EXPECT_TRUE(OptionObjectExtensions::When(-3, positive).IsNone());
    // One predicate call for each When, whether the value was accepted or not.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(OptionObjectExtensions::When(3, true), 3);
    EXPECT_TRUE(OptionObjectExtensions::When(3, false).IsNone());

    EXPECT_TRUE(OptionObjectExtensions::NoneIfNull(std::shared_ptr<int>()).IsNone());
    EXPECT_FALSE(OptionObjectExtensions::NoneIfNull(std::make_shared<int>(1)).IsNone());
    // An int has no null state, so 0 is kept as content and not taken for a missing value.
    EXPECT_EQ(OptionObjectExtensions::NoneIfNull(0), 0);
}
