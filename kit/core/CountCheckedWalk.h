#pragma once

#include "kit/core/CollectionModifiedError.h"

#include <ranges>

namespace GorvoGameKit::Extensions::Detail
{
// A collection that counts its changes (Core::List).
template <typename R>
concept CountsChanges = requires(const R& range)
{
    range.ChangeCount();
};

// What a walk compares after every callback: the change count of a collection that keeps one, which any add, remove
// or set raises; otherwise the count of elements, which is all a plain array or std::vector can show.
template <typename R>
auto ChangeMark(const R& range)
{
    if constexpr (CountsChanges<R>)
    {
        return range.ChangeCount();
    }
    else
    {
        return std::ranges::size(range);
    }
}

// The walk of the list and array extensions: hands visit a copy of each element in order until it returns false, and
// throws CollectionModifiedError(message) once a call has changed the collection (ChangeMark). A copy, and reading by
// index with the mark checked after every call, because a callback that resizes a std::vector moves the storage an
// element would be read from.
template <typename R, typename Visit>
void CountCheckedWalk(const R& range, Visit&& visit, const char* message)
{
    const auto mark = ChangeMark(range);
    const auto count = std::ranges::size(range);
    for (std::ranges::range_difference_t<const R> i = 0; static_cast<decltype(count)>(i) < count; ++i)
    {
        std::ranges::range_value_t<const R> element = std::ranges::begin(range)[i];
        const bool goOn = visit(element);
        if (ChangeMark(range) != mark)
        {
            throw Core::CollectionModifiedError(message);
        }
        if (!goOn)
        {
            return;
        }
    }
}
} // namespace GorvoGameKit::Extensions::Detail
