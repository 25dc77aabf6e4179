/*
 * Checks the option types themselves: Option, its two forms Some and None, and NoneMarker, the
 * untyped nothing that converts to an Option of a given type. The tests cover conversion, mapping,
 * fallback, narrowing by type, equality, hashing and text. Whether an option is a None is kept
 * apart from whether its content is empty, so a Some may hold a null reference. The larger tests
 * evaluate their expressions while building a table and compare the results in a loop afterwards.
 */
#include "kit/core/None.h"
#include "kit/core/NoneMarker.h"
#include "kit/core/Option.h"
#include "kit/core/Some.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

using namespace GorvoGameKit::Core;

namespace
{

struct Base
{
    // A virtual destructor makes Base polymorphic, which a run-time checked cast from Base to
    // Derived requires.
    virtual ~Base() = default;
};
struct Derived : Base
{
};
struct Other : Base
{
};

// Content with its own ToString and no stream operator here, used by the text test to show that
// Some takes the text from that member.
struct Named
{
    std::string ToString() const { return "named"; }
};

// What an OfType conversion gave, comparable across content types: its form and the object it holds.
struct Narrowed
{
    bool IsNone;
    // Held as an untyped address so that results for shared and raw pointers of different classes
    // fit in one table.
    const void* Held;
};

template <typename P>
Narrowed Inspect(const Option<P>& option)
{
    // Reduce gets an empty P as fallback, so a None and a Some of an empty reference both give a
    // null Held; IsNone is what tells them apart. The address taken is that of the object pointed
    // to, not of the temporary pointer, so it stays meaningful as long as the test keeps the
    // object alive.
    return {option.IsNone(), option.Reduce(P{}) ? &*option.Reduce(P{}) : nullptr};
}

} // namespace

TEST(OptionTests, ConversionsKeepEmptyReferencesInASome)
{
    const std::shared_ptr<int> empty;
    const Option<std::shared_ptr<int>> fromEmpty = empty;
    EXPECT_FALSE(fromEmpty.IsNone());
    // The fallback is non-empty, so null here can only be the stored reference.
    EXPECT_EQ(fromEmpty.Reduce(std::make_shared<int>(1)), nullptr);

    const Option<int> fromMarker = NoneMarker::Value;
    EXPECT_TRUE(fromMarker.IsNone());

    const Some<int> some = 5;
    // A Some always has content, so it converts back to a plain value without a fallback.
    const int content = some;
    EXPECT_EQ(content, 5);
    EXPECT_FALSE(Option<int>(some).IsNone());
    EXPECT_TRUE(Option<int>(None<int>()).IsNone());
}

TEST(OptionTests, MapCallsTheFunctionOnlyForASome)
{
    int calls = 0;
    const auto addOne = [&calls](int value)
    {
        ++calls;
        return value + 1;
    };

    EXPECT_EQ(Some<int>(3).Map(addOne), 4);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(None<int>().Map(addOne).IsNone());
    EXPECT_EQ(calls, 1);

    // The result is wrapped as it is, even an empty reference.
    const auto toEmpty = Some<int>(3).Map([](int) { return std::shared_ptr<int>(); });
    EXPECT_FALSE(toEmpty.IsNone());
}

TEST(OptionTests, MapOptionalReturnsTheMapsOptionUnchanged)
{
    const auto halfOfEven = [](int value) -> Option<int>
    {
        if (value % 2 != 0)
        {
            return NoneMarker::Value;
        }
        return value / 2;
    };
    // The function's own option is the result and is not wrapped again: 8 gives a Some of 4, and 7
    // gives the None that the function returned.
    EXPECT_EQ(Some<int>(8).MapOptional(halfOfEven), 4);
    EXPECT_TRUE(Some<int>(7).MapOptional(halfOfEven).IsNone());

    bool called = false;
    // The function turns an int into an option of text, so the None of ints has to become a None
    // of texts without running it.
    const auto result = None<int>().MapOptional(
        [&called](int)
        {
            called = true;
            return Some<std::string>("x");
        });
    EXPECT_TRUE(result.IsNone());
    EXPECT_FALSE(called);
}

TEST(OptionTests, ReduceUsesTheFallbackOnlyForANone)
{
    int calls = 0;
    const auto fallback = [&calls]
    {
        ++calls;
        return 9;
    };
    EXPECT_EQ(Some<int>(5).Reduce(9), 5);
    EXPECT_EQ(None<int>().Reduce(9), 9);
    // Here the fallback is a function, run just when its value is needed: the Some leaves calls at
    // 0, the None raises it to 1.
    EXPECT_EQ(Some<int>(5).Reduce(fallback), 5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(None<int>().Reduce(fallback), 9);
    EXPECT_EQ(calls, 1);
}

TEST(OptionTests, OfTypeDecidesOnTheTypesAndNarrowsTheContent)
{
    // OfType works in two steps. The static types decide between None and Some: the same type or a
    // narrowing from base to derived gives a Some, while widening to a base or an unrelated type
    // gives a None. The object then decides the content: a Base reference holding an Other, asked
    // for Derived, gives a Some of an empty reference, not a None.
    const auto derived = std::make_shared<Derived>();
    const auto other = std::make_shared<Other>();
    Derived rawDerived;
    Other rawOther;

    struct Case
    {
        const char* Name;
        Narrowed Result;
        bool IsNone;
        const void* Held;
    };
    // name, conversion, expected form, expected object held
    const Case cases[] = {
        {"derived content to its base type",
         Inspect(Some<std::shared_ptr<Derived>>(derived).OfType<std::shared_ptr<Base>>()), true, nullptr},
        {"base holding a derived to derived",
         Inspect(Some<std::shared_ptr<Base>>(derived).OfType<std::shared_ptr<Derived>>()), false, derived.get()},
        {"base holding another type to derived",
         Inspect(Some<std::shared_ptr<Base>>(other).OfType<std::shared_ptr<Derived>>()), false, nullptr},
        {"base holding an empty reference to derived",
         Inspect(Some<std::shared_ptr<Base>>(nullptr).OfType<std::shared_ptr<Derived>>()), false, nullptr},
        {"to the same type", Inspect(Some<std::shared_ptr<Base>>(other).OfType<std::shared_ptr<Base>>()), false,
         other.get()},
        {"none to derived", Inspect(None<std::shared_ptr<Base>>().OfType<std::shared_ptr<Derived>>()), true, nullptr},
        {"unrelated object type", Inspect(Some<std::shared_ptr<Base>>(derived).OfType<std::shared_ptr<int>>()), true,
         nullptr},
        {"raw pointer holding a derived", Inspect(Some<Base*>(&rawDerived).OfType<Derived*>()), false, &rawDerived},
        {"raw pointer holding another type", Inspect(Some<Base*>(&rawOther).OfType<Derived*>()), false, nullptr},
        {"raw derived pointer to base", Inspect(Some<Derived*>(&rawDerived).OfType<Base*>()), true, nullptr},
    };
    // The conversions already ran while the table was built; derived, other and the two raw
    // objects outlive the loop, so the addresses compared here still belong to live objects.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Result.IsNone, c.IsNone);
        EXPECT_EQ(c.Result.Held, c.Held);
    }

    EXPECT_EQ(Some<int>(5).OfType<int>(), 5);
    // An int would convert to long in plain code, but OfType does no numeric conversion, so the
    // differing type gives a None.
    EXPECT_TRUE(Some<int>(5).OfType<long>().IsNone());
}

TEST(OptionTests, Equality)
{
    // The two kinds of comparison differ. The operators compare options, and a plain value is
    // taken as one: Option 5 == 5. Equals on a Some compares its content with the argument, so
    // Some 5 equals 5 but not another Some 5, nor a 5 of type long. References compare by
    // identity, not by the numbers they point to.
    const auto shared = std::make_shared<int>(5);
    const std::shared_ptr<int> empty;
    struct Case
    {
        const char* Name;
        bool Actual;
        bool Expected;
    };
    // name, comparison, expected result
    const Case cases[] = {
        {"Some 5 == Some 5", Some<int>(5) == Some<int>(5), true},
        {"Some 5 != Some 6", Some<int>(5) != Some<int>(6), true},
        {"Some 5 == None", Some<int>(5) == None<int>(), false},
        {"Some 5 equals plain 5", Some<int>(5).Equals(5), true},
        {"Some 5 equals a Some 5 as an object", Some<int>(5).Equals(Some<int>(5)), false},
        {"Some 5 equals a 5 of another type", Some<int>(5).Equals(5L), false},
        {"Option 5 == plain 5", Option<int>(5) == 5, true},
        {"plain 5 == Option 5", 5 == Option<int>(5), true},
        {"plain 6 != Some 5", 6 != Some<int>(5), true},
        {"two Somes of one object", Some<std::shared_ptr<int>>(shared) == Some<std::shared_ptr<int>>(shared), true},
        {"Somes of equal but distinct objects",
         Some<std::shared_ptr<int>>(shared) == Some<std::shared_ptr<int>>(std::make_shared<int>(5)), false},
        {"two Somes of empty references", Some<std::shared_ptr<int>>(empty) == Some<std::shared_ptr<int>>(empty), true},
        {"Some of empty == empty value", Some<std::shared_ptr<int>>(empty) == empty, false},
        {"Some of empty equals empty value", Some<std::shared_ptr<int>>(empty).Equals(empty), false},
        {"None == None", None<int>() == None<int>(), true},
        {"None == marker", None<int>() == NoneMarker::Value, true},
        {"marker == None", NoneMarker::Value == None<int>(), true},
        {"marker == marker", NoneMarker::Value == NoneMarker::Value, true},
        {"None == plain 5", None<int>() == 5, false},
        {"None equals marker", None<int>().Equals(NoneMarker::Value), true},
        {"None equals an empty Option", None<int>().Equals(Option<int>(NoneMarker::Value)), true},
        {"None equals None of texts", None<int>().Equals(None<std::string>()), false},
        {"None equals Some", None<int>().Equals(Some<int>(0)), false},
        {"marker equals None of ints", NoneMarker::Value.Equals(None<int>()), true},
        {"marker equals None of texts", NoneMarker::Value.Equals(None<std::string>()), true},
        {"marker equals marker", NoneMarker::Value.Equals(NoneMarker::Value), true},
        {"marker equals Some", NoneMarker::Value.Equals(Some<int>(5)), false},
        {"marker equals plain 0", NoneMarker::Value.Equals(0), false},
    };
    // Equals is not transitive across types: None of ints equals the marker and the marker equals
    // None of texts, yet the two Nones differ. An empty reference equals a Some of empty only when
    // it is wrapped in a Some too.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.Actual, c.Expected) << c.Name;
    }
}

TEST(OptionTests, HashesMatchEqualityAndAreZeroForNothing)
{
    EXPECT_EQ(std::hash<Option<int>>{}(None<int>()), 0u);
    EXPECT_EQ(std::hash<None<std::string>>{}(None<std::string>()), 0u);
    EXPECT_EQ(std::hash<NoneMarker>{}(NoneMarker::Value), 0u);
    // A Some of an empty reference hashes to 0 like a None although the two are not equal; equal
    // hashes for unequal values are allowed.
    EXPECT_EQ(std::hash<Some<std::shared_ptr<int>>>{}(Some<std::shared_ptr<int>>(nullptr)), 0u);
    EXPECT_EQ(std::hash<Some<std::string>>{}(Some<std::string>("abc")), std::hash<std::string>{}("abc"));

    // Four entries collapse to two: Some 5 with Option 5, and None with the marker. That works
    // only if equal options also have equal hashes, whichever form they were built from.
    std::unordered_set<Option<int>> set{Some<int>(5), None<int>(), Option<int>(5), NoneMarker::Value};
    EXPECT_EQ(set.size(), 2u);
}

TEST(OptionTests, TextForm)
{
    struct Case
    {
        std::string Actual;
        std::string Expected;
    };
    // text, expected text
    const Case cases[] = {
        {Some<int>(5).ToString(), "Some(5)"},
        {None<int>().ToString(), "None"},
        {NoneMarker::Value.ToString(), "None"},
        {Some<std::string>("abc").ToString(), "Some(abc)"},
        {Some<const char*>("abc").ToString(), "Some(abc)"},
        {Some<std::shared_ptr<int>>(nullptr).ToString(), "Some(<null>)"},
        {Some<std::shared_ptr<int>>(std::make_shared<int>(7)).ToString(), "Some(7)"},
        {Some<Named>(Named{}).ToString(), "Some(named)"},
        {Some<Option<int>>(Some<int>(1)).ToString(), "Some(Some(1))"},
    };
    // The content supplies the inner text: a reference prints the object it points to, an empty
    // one prints <null>, and a nested option prints its own form, giving Some(Some(1)).
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.Actual, c.Expected);
    }
}
