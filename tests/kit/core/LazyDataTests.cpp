/*
 * Builds records through their factories and checks the flags, error and value each one reports.
 * The same queries are then made on a plain int, where emptiness works differently from a
 * reference type.
 */
#include "kit/core/LazyData.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>

using namespace GorvoGameKit::Core;

TEST(LazyDataTests, FactoriesSetTheStateAndIsEmpty)
{
    using Record = LazyData<std::shared_ptr<int>>;
    const auto failure = std::make_exception_ptr(std::runtime_error("load failed"));
    const auto data = std::make_shared<int>(4);
    struct Case
    {
        const char* Name;
        // Data made from a null reference reports the same as Empty, while loading and error
        // records are not empty although their value is null too.
        Record Made;
        bool IsLoading;
        bool HasException;
        bool HasValue;
        bool IsEmpty;
    };
    // name, record, loading, holds an error, holds a non-empty value, isEmpty
    const Case cases[] = {
        {"loading", Record::Loading(), true, false, false, false},
        {"error", Record::Error(failure), false, true, false, false},
        {"data", Record::Data(data), false, false, true, false},
        {"data of an empty reference", Record::Data(nullptr), false, false, false, true},
        {"empty", Record::Empty(), false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Made.IsLoading(), c.IsLoading);
        EXPECT_EQ(c.Made.Exception() != nullptr, c.HasException);
        EXPECT_EQ(c.Made.Value() != nullptr, c.HasValue);
        EXPECT_EQ(c.Made.isEmpty(), c.IsEmpty);
    }
    // Equal exception pointers refer to the same exception object, so the record hands back the
    // one it was given.
    EXPECT_EQ(Record::Error(failure).Exception(), failure);
    EXPECT_EQ(Record::Data(data).Value(), data);
}

TEST(LazyDataTests, PlainValuesAreNeverEmpty)
{
    // An int has no null state, so even the Empty factory gives a record that is not empty.
    EXPECT_FALSE(LazyData<int>::Empty().isEmpty());
    EXPECT_FALSE(LazyData<int>::Data(0).isEmpty());
    // Reading the value while loading gives the default instead of failing.
    EXPECT_EQ(LazyData<int>::Loading().Value(), 0);
}
