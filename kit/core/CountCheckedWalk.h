#pragma once

#include "kit/core/CollectionModifiedError.h"

#include <ranges>

namespace GorvoGameKit::Extensions::Detail
{
// The walk of the list and array extensions: hands visit a copy of each element in order until it returns false, and
// throws CollectionModifiedError(message) once a call has changed the count. A copy, and reading by index with the
// count checked after every call, because a callback that resizes a std::vector moves the storage an element would be
// read from.
template <typename R, typename Visit>
void CountCheckedWalk(const R& range, Visit&& visit, const char* message)
{
    const auto count = std::ranges::size(range);
    for (std::ranges::range_difference_t<const R> i = 0; static_cast<decltype(count)>(i) < count; ++i)
    {
        std::ranges::range_value_t<const R> element = std::ranges::begin(range)[i];
        const bool goOn = visit(element);
        if (std::ranges::size(range) != count)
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
