#pragma once

#include "kit/core/NullableReference.h"
#include "kit/core/Option.h"

#include <concepts>
#include <functional>
#include <utility>

namespace GorvoGameKit::Extensions
{

// Options from plain values: the only operations that turn an empty reference into a None.
class OptionObjectExtensions
{
public:
    OptionObjectExtensions() = delete;

    // A Some of value when condition holds, a None otherwise.
    template <typename T>
    static Core::Option<T> When(T value, bool condition)
    {
        if (!condition)
        {
            return Core::NoneMarker::Value;
        }
        return Core::Option<T>(std::move(value));
    }

    // When(value, predicate(value)); predicate is called exactly once.
    template <typename T, typename Predicate>
    requires std::predicate<Predicate&, const T&>
    static Core::Option<T> When(T value, Predicate&& predicate)
    {
        const bool condition = std::invoke(predicate, std::as_const(value));
        return When(std::move(value), condition);
    }

    // A None for an empty reference, a Some otherwise; a plain value always gives a Some.
    template <typename T>
    static Core::Option<T> NoneIfNull(T value)
    {
        const bool present = !Core::IsEmptyReference(value);
        return When(std::move(value), present);
    }
};

} // namespace GorvoGameKit::Extensions
