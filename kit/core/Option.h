#pragma once

#include "kit/core/NoneMarker.h"
#include "kit/core/NullableReference.h"

#include <fmt/format.h>

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace GorvoGameKit::Extensions
{
template <typename Sequence, typename Map>
class SelectOptionalView;
}

namespace GorvoGameKit::Core
{

// Object types are narrowed through the pointer that holds them: shared_ptr<Base> to shared_ptr<Derived>, or
// Base* to Derived*.
template <typename From, typename To>
concept NarrowingPointers = (std::same_as<From, std::shared_ptr<typename From::element_type>> &&
                             std::same_as<To, std::shared_ptr<typename To::element_type>> &&
                             std::derived_from<typename To::element_type, typename From::element_type>) ||
                            (std::is_pointer_v<From> && std::is_pointer_v<To> &&
                             std::derived_from<std::remove_pointer_t<To>, std::remove_pointer_t<From>>);

// An immutable value that may be absent. Option is a value type with two forms, Some<T> (holds Content, which may be
// an empty reference) and None<T>; they add no fields, so either one converts to Option<T> and keeps its form.
// A plain T converts to a Some; NoneMarker::Value converts to a None.
template <typename T>
class Option
{
public:
    using ValueType = T;

    Option(T value) : _content(std::move(value)) {}
    Option(NoneMarker) {}

    // True exactly for the None form.
    bool IsNone() const { return !_content.has_value(); }

    // Some: a Some of what map returns for Content, even an empty reference. None: map is not called.
    template <typename F>
    Option<std::decay_t<std::invoke_result_t<F&, const T&>>> Map(F&& map) const
    {
        if (IsNone())
        {
            return NoneMarker::Value;
        }
        return Option<std::decay_t<std::invoke_result_t<F&, const T&>>>(std::invoke(map, *_content));
    }

    // Some: the option map returns for Content, unchanged. None: map is not called.
    template <typename F>
    auto MapOptional(F&& map) const -> Option<typename std::invoke_result_t<F&, const T&>::ValueType>
    {
        if (IsNone())
        {
            return NoneMarker::Value;
        }
        return std::invoke(map, *_content);
    }

    // Content for a Some, whenNone for a None.
    T Reduce(T whenNone) const { return IsNone() ? std::move(whenNone) : *_content; }

    // Content for a Some, without calling whenNone; for a None, whenNone is called once.
    template <std::invocable F>
    T Reduce(F&& whenNone) const
    {
        static_assert(std::convertible_to<std::invoke_result_t<F&>, T>, "Reduce's function must give a T");
        if (IsNone())
        {
            return std::invoke(whenNone);
        }
        return *_content;
    }

    // Decided on the two types, not on the content: TResult must be T or, for object types held by pointer, a
    // pointer to a type derived from T's. Then a Some gives a Some holding Content viewed as TResult, or an empty
    // reference when Content is not one; any other TResult, or a None, gives a None.
    template <typename TResult>
    Option<TResult> OfType() const
    {
        if (IsNone())
        {
            return NoneMarker::Value;
        }
        if constexpr (std::is_same_v<TResult, T>)
        {
            return *_content;
        }
        else if constexpr (NarrowingPointers<T, TResult> && std::is_pointer_v<T>)
        {
            return dynamic_cast<TResult>(*_content);
        }
        else if constexpr (NarrowingPointers<T, TResult>)
        {
            return std::dynamic_pointer_cast<typename TResult::element_type>(*_content);
        }
        else
        {
            return NoneMarker::Value;
        }
    }

    // Equality with a value of any type, as with a plain object. A Some equals a T (not a Some, which is not
    // unwrapped) that is not an empty reference and equals Content; a None equals an empty Option<T> and the marker.
    template <typename U>
    bool Equals([[maybe_unused]] const U& other) const
    {
        if (IsNone())
        {
            if constexpr (std::is_same_v<U, NoneMarker>)
            {
                return true;
            }
            else if constexpr (std::is_base_of_v<Option, U>)
            {
                return other.IsNone();
            }
            return false;
        }
        if constexpr (std::is_same_v<U, T>)
        {
            return !IsEmptyReference(other) && *_content == other;
        }
        return false;
    }

    // Both empty, or both holding equal contents by T's own equality (two empty references are equal).
    friend bool operator==(const Option& left, const Option& right) { return left._content == right._content; }

    // The untyped equality with the value: an empty-reference value never matches, a None never does.
    friend bool operator==(const Option& option, const T& value) { return option.Equals(value); }

    // "None", or "Some(" + the content's text + ")", where an empty reference reads "<null>". The content's text is
    // its ToString(), its fmt formatting, or for a reference the text of what it refers to.
    std::string ToString() const { return IsNone() ? "None" : "Some(" + Text(*_content) + ")"; }

    // 0 for a None and for an empty reference; otherwise the content's std::hash.
    std::size_t HashCode() const { return IsNone() || IsEmptyReference(*_content) ? 0 : std::hash<T>{}(*_content); }

protected:
    const T& StoredContent() const { return *_content; }

private:
    template <typename Sequence, typename Map>
    friend class Extensions::SelectOptionalView;

    template <typename V>
    static std::string Text(const V& value)
    {
        if constexpr (NullableReference<V>)
        {
            if (IsEmptyReference(value))
            {
                return "<null>";
            }
        }
        if constexpr (requires {
                          {
                              value.ToString()
                              } -> std::convertible_to<std::string>;
                      })
        {
            return value.ToString();
        }
        else if constexpr (fmt::is_formattable<V>::value)
        {
            return fmt::format("{}", value);
        }
        else
        {
            return Text(*value);
        }
    }

    std::optional<T> _content;
};

} // namespace GorvoGameKit::Core

template <typename T>
struct std::hash<GorvoGameKit::Core::Option<T>>
{
    std::size_t operator()(const GorvoGameKit::Core::Option<T>& option) const { return option.HashCode(); }
};
