#pragma once

#include "kit/core/CountCheckedWalk.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace GorvoGameKit::Extensions
{

// Arrays are any fixed-size random-access range: std::array, a C array, std::span, a std::vector used as an array.
// The arrays these operations make, and ToList's list, are std::vector. An array that may be absent is passed by
// pointer to IsNullOrEmpty and IsNotNullAndNotEmpty. The default value is T{}: an empty reference, or zero.
//
// Filter, Map, FlatMap, ForEach, First(ifLambda) and FirstOrElse(ifLambda, defaultLambda) hand their callbacks copies
// of the elements, as the list walks do, and check the array after every call: a callback that resizes a std::vector
// used as an array makes the walk throw CollectionModifiedError. The count is all a std::vector lets them see (an add
// and a remove in one call go unnoticed there); a Core::List walked as an array shows every change, as in the list
// walks.
template <typename A>
concept ArrayRange = std::ranges::random_access_range<const A> && std::ranges::sized_range<const A>;

// A lambda that maps an element of array type A to another element of that type.
template <typename F, typename A>
concept ArrayElementMap = std::convertible_to < std::invoke_result_t < F&,
        const std::ranges::range_value_t<const A>
& >, std::ranges::range_value_t < const A >> ;

class ArrayExtensions
{
    template <typename A>
    using ElementOf = std::ranges::range_value_t<const A>;

public:
    ArrayExtensions() = delete;

    // The elements for which lambda is true, in order.
    template <ArrayRange A, std::predicate<const ElementOf<A>&> F>
    static std::vector<ElementOf<A>> Filter(const A& array, F&& lambda)
    {
        std::vector<ElementOf<A>> result;
        Walk(array,
             [&](ElementOf<A>& element)
             {
                 if (std::invoke(lambda, std::as_const(element)))
                 {
                     result.push_back(std::move(element));
                 }
                 return true;
             });
        return result;
    }

    // lambda of each element, in order; lambda maps T to T.
    template <ArrayRange A, ArrayElementMap<A> F>
    static std::vector<ElementOf<A>> Map(const A& array, F&& lambda)
    {
        return FlatMap(array,
                       [&lambda](const ElementOf<A>& element) -> ElementOf<A> { return std::invoke(lambda, element); });
    }

    // lambda of each element, in order; one result per element (nothing is flattened), of any type.
    template <ArrayRange A, typename F>
    static std::vector<std::decay_t<std::invoke_result_t<F&, const ElementOf<A>&>>> FlatMap(const A& array, F&& lambda)
    {
        std::vector<std::decay_t<std::invoke_result_t<F&, const ElementOf<A>&>>> result;
        result.reserve(std::ranges::size(array));
        Walk(array,
             [&](const ElementOf<A>& element)
             {
                 result.push_back(std::invoke(lambda, element));
                 return true;
             });
        return result;
    }

    template <ArrayRange A, std::invocable<const ElementOf<A>&> F>
    static void ForEach(const A& array, F&& lambda)
    {
        Walk(array,
             [&](const ElementOf<A>& element)
             {
                 std::invoke(lambda, element);
                 return true;
             });
    }

    template <ArrayRange A>
    static std::vector<ElementOf<A>> ToList(const A& array)
    {
        return std::vector<ElementOf<A>>(std::ranges::begin(array), std::ranges::end(array));
    }

    // The first element; the default value for an empty array.
    template <ArrayRange A>
    static ElementOf<A> First(const A& array)
    {
        return std::ranges::empty(array) ? ElementOf<A>{} : *std::ranges::begin(array);
    }

    // The first element for which ifLambda is true (no further calls after it); the default value when none is.
    template <ArrayRange A, std::predicate<const ElementOf<A>&> F>
    static ElementOf<A> First(const A& array, F&& ifLambda)
    {
        return FirstOrElse(array, std::forward<F>(ifLambda), [] { return ElementOf<A>{}; });
    }

    // The first element; defaultLambda's result for an empty array.
    template <ArrayRange A, std::invocable D>
    static ElementOf<A> FirstOrElse(const A& array, D&& defaultLambda)
    {
        return std::ranges::empty(array) ? ElementOf<A>(std::invoke(defaultLambda)) : *std::ranges::begin(array);
    }

    // The first element for which ifLambda is true; defaultLambda's result, called only then, when none is.
    template <ArrayRange A, std::predicate<const ElementOf<A>&> F, std::invocable D>
    static ElementOf<A> FirstOrElse(const A& array, F&& ifLambda, D&& defaultLambda)
    {
        std::optional<ElementOf<A>> found;
        Walk(array,
             [&](ElementOf<A>& element)
             {
                 if (!std::invoke(ifLambda, std::as_const(element)))
                 {
                     return true;
                 }
                 found.emplace(std::move(element));
                 return false;
             });
        return found ? std::move(*found) : ElementOf<A>(std::invoke(defaultLambda));
    }

    // The element at index when 0 <= index < count; the default value otherwise, never an error.
    template <ArrayRange A>
    static ElementOf<A> Get(const A& array, int index)
    {
        return GetOrElse(array, index, [] { return ElementOf<A>{}; });
    }

    // The element at index when 0 <= index < count; otherwise defaultLambda's result.
    template <ArrayRange A, std::invocable D>
    static ElementOf<A> GetOrElse(const A& array, int index, D&& defaultLambda)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= std::ranges::size(array))
        {
            return std::invoke(defaultLambda);
        }
        return std::ranges::begin(array)[index];
    }

    template <ArrayRange A>
    static bool IsEmpty(const A& array)
    {
        return std::ranges::empty(array);
    }

    template <ArrayRange A>
    static bool IsNotEmpty(const A& array)
    {
        return !std::ranges::empty(array);
    }

    template <ArrayRange A>
    static bool IsNullOrEmpty(const A* array)
    {
        return array == nullptr || std::ranges::empty(*array);
    }

    template <ArrayRange A>
    static bool IsNotNullAndNotEmpty(const A* array)
    {
        return !IsNullOrEmpty(array);
    }

private:
    template <ArrayRange A, typename Visit>
    static void Walk(const A& array, Visit&& visit)
    {
        Detail::CountCheckedWalk(array, visit, "an array changed its count while it was being walked");
    }
};

} // namespace GorvoGameKit::Extensions
