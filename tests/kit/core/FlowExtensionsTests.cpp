/*
 * Checks the helpers that choose between callbacks from a boolean or from whether a reference is
 * empty. Each table row makes one call with two recording callbacks, and the recorded letters are
 * compared with the expected ones.
 */
#include "kit/core/BooleanExtensions.h"
#include "kit/core/ObjectExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace GorvoGameKit::Extensions;

TEST(FlowExtensionsTests, ExactlyTheRightCallbackRuns)
{
    using Run = std::function<void(const std::function<void()>&, const std::function<void()>&)>;
    // The lambdas below capture this pointer and the empty one by reference, so both have to stay
    // alive until the loop is done.
    const auto present = std::make_shared<int>(1);
    const std::shared_ptr<int> empty;
    struct Case
    {
        const char* Name;
        // Receives both callbacks even for helpers that take one; those rows leave the second
        // parameter unnamed.
        Run Call;
        // Empty means that neither callback may run. The row with the plain value 0 expects this
        // from Null: an int cannot be null, even when it equals its default.
        std::string Ran;
    };
    // name, call given callbacks a and b, the callbacks that ran
    const Case cases[] = {
        {"If(true)", [](auto& a, auto&) { BooleanExtensions::If(true, a); }, "a"},
        {"If(false)", [](auto& a, auto&) { BooleanExtensions::If(false, a); }, ""},
        {"IfNot(false)", [](auto& a, auto&) { BooleanExtensions::IfNot(false, a); }, "a"},
        {"IfNot(true)", [](auto& a, auto&) { BooleanExtensions::IfNot(true, a); }, ""},
        {"IfOrElse(true)", [](auto& a, auto& b) { BooleanExtensions::IfOrElse(true, a, b); }, "a"},
        {"IfOrElse(false)", [](auto& a, auto& b) { BooleanExtensions::IfOrElse(false, a, b); }, "b"},
        {"IfNotOrElse(true)", [](auto& a, auto& b) { BooleanExtensions::IfNotOrElse(true, a, b); }, "b"},
        {"IfNotOrElse(false)", [](auto& a, auto& b) { BooleanExtensions::IfNotOrElse(false, a, b); }, "a"},
        {"NotNull(present)", [&](auto& a, auto&) { ObjectExtensions::NotNull(present, a); }, "a"},
        {"NotNull(empty)", [&](auto& a, auto&) { ObjectExtensions::NotNull(empty, a); }, ""},
        {"NotNullOrElse(empty)", [&](auto& a, auto& b) { ObjectExtensions::NotNullOrElse(empty, a, b); }, "b"},
        {"Null(empty)", [&](auto& a, auto&) { ObjectExtensions::Null(empty, a); }, "a"},
        {"Null(plain value)", [](auto& a, auto&) { ObjectExtensions::Null(0, a); }, ""},
        {"NullOrElse(present)", [&](auto& a, auto& b) { ObjectExtensions::NullOrElse(present, a, b); }, "b"},
        {"NullOrElse(empty)", [&](auto& a, auto& b) { ObjectExtensions::NullOrElse(empty, a, b); }, "a"},
    };
    for (const Case& c : cases)
    {
        // Starts empty for every row. Because the callbacks append, running both gives "ab" and
        // running one twice gives "aa", and either fails the comparison.
        std::string ran;
        c.Call([&ran] { ran += "a"; }, [&ran] { ran += "b"; });
        EXPECT_EQ(ran, c.Ran) << c.Name;
    }
}
