#pragma once

#include "kit/core/CountCheckedWalk.h"
#include "kit/core/List.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace GorvoGameKit::Extensions
{

// Growable lists are Core::List, which counts its changes. A list that may be absent is passed by pointer to
// IsNullOrEmpty and IsNotNullAndNotEmpty. The default value is T{}: an empty reference, or zero.
//
// Filter, Map, FlatMap, First(ifLambda) and FirstOrElse(ifLambda, defaultLambda) walk the list and throw
// CollectionModifiedError when a callback has changed it in any way (an add, a remove, a set, a clear, also an add and
// a remove that keep the count); the results of the calls before stay as they were. The callbacks get copies of the
// elements, so a callback that changes the list never holds an element from freed storage. First,
// FirstOrElse(defaultLambda), Get and GetOrElse read one element by index.
class ListExtensions
{
public:
    ListExtensions() = delete;

    // The elements for which lambda is true, in order.
    template <typename T, typename F>
    requires std::predicate<F&, const T&>
    static Core::List<T> Filter(const Core::List<T>& list, F&& lambda)
    {
        Core::List<T> result;
        Walk(list,
             [&](T& element)
             {
                 if (std::invoke(lambda, std::as_const(element)))
                 {
                     result.Add(std::move(element));
                 }
                 return true;
             });
        return result;
    }

    // lambda of each element, in order; lambda maps T to T.
    template <typename T, typename F>
    requires std::convertible_to<std::invoke_result_t<F&, const T&>, T>
    static Core::List<T> Map(const Core::List<T>& list, F&& lambda)
    {
        return FlatMap(list, [&lambda](const T& element) -> T { return std::invoke(lambda, element); });
    }

    // lambda of each element, in order; one result per element (nothing is flattened), of any type.
    template <typename T, typename F>
    static Core::List<std::decay_t<std::invoke_result_t<F&, const T&>>> FlatMap(const Core::List<T>& list, F&& lambda)
    {
        Core::List<std::decay_t<std::invoke_result_t<F&, const T&>>> result;
        result.Reserve(list.size());
        Walk(list,
             [&](T& element)
             {
                 result.Add(std::invoke(lambda, std::as_const(element)));
                 return true;
             });
        return result;
    }

    // The first element; the default value for an empty list.
    template <typename T>
    static T First(const Core::List<T>& list)
    {
        return list.empty() ? T{} : list[0];
    }

    // The first element for which ifLambda is true (no further calls after it); the default value when none is.
    template <typename T, typename F>
    requires std::predicate<F&, const T&>
    static T First(const Core::List<T>& list, F&& ifLambda)
    {
        return FirstOrElse(list, std::forward<F>(ifLambda), [] { return T{}; });
    }

    // The first element; defaultLambda's result for an empty list.
    template <typename T, typename D>
    requires std::invocable<D&>
    static T FirstOrElse(const Core::List<T>& list, D&& defaultLambda)
    {
        return list.empty() ? T(std::invoke(defaultLambda)) : list[0];
    }

    // The first element for which ifLambda is true; defaultLambda's result, called only then, when none is.
    template <typename T, typename F, typename D>
    requires std::predicate<F&, const T&> && std::invocable<D&>
    static T FirstOrElse(const Core::List<T>& list, F&& ifLambda, D&& defaultLambda)
    {
        std::optional<T> found;
        Walk(list,
             [&](T& element)
             {
                 if (!std::invoke(ifLambda, std::as_const(element)))
                 {
                     return true;
                 }
                 found.emplace(std::move(element));
                 return false;
             });
        return found ? std::move(*found) : T(std::invoke(defaultLambda));
    }

    // The element at index when 0 <= index < count; the default value otherwise, never an error.
    template <typename T>
    static T Get(const Core::List<T>& list, int index)
    {
        return GetOrElse(list, index, [] { return T{}; });
    }

    // The element at index when 0 <= index < count; otherwise defaultLambda's result.
    template <typename T, typename D>
    requires std::invocable<D&>
    static T GetOrElse(const Core::List<T>& list, int index, D&& defaultLambda)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        {
            return std::invoke(defaultLambda);
        }
        return list[static_cast<std::size_t>(index)];
    }

    template <typename T>
    static bool IsEmpty(const Core::List<T>& list)
    {
        return list.empty();
    }

    template <typename T>
    static bool IsNotEmpty(const Core::List<T>& list)
    {
        return !list.empty();
    }

    template <typename T>
    static bool IsNullOrEmpty(const Core::List<T>* list)
    {
        return list == nullptr || list->empty();
    }

    template <typename T>
    static bool IsNotNullAndNotEmpty(const Core::List<T>* list)
    {
        return !IsNullOrEmpty(list);
    }

private:
    template <typename T, typename Visit>
    static void Walk(const Core::List<T>& list, Visit&& visit)
    {
        Detail::CountCheckedWalk(list, visit, "a list changed while it was being walked");
    }
};

} // namespace GorvoGameKit::Extensions
