#pragma once

#include "kit/core/Option.h"
#include "kit/core/SelectOptionalView.h"

#include <functional>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

namespace GorvoGameKit::Extensions
{

// Options from sequences: any input range (containers, views). The element goes into a Some as it is, even an empty
// reference.
class OptionEnumerableExtensions
{
public:
    OptionEnumerableExtensions() = delete;

    // The first element, or a None for an empty sequence. Reads no further than the first element.
    template <std::ranges::input_range Sequence>
    static Core::Option<std::ranges::range_value_t<Sequence>> FirstOrNone(Sequence&& sequence)
    {
        auto first = std::ranges::begin(sequence);
        if (first == std::ranges::end(sequence))
        {
            return Core::NoneMarker::Value;
        }
        return Core::Option<std::ranges::range_value_t<Sequence>>(*first);
    }

    // The first element for which predicate is true, or a None; stops at the first match.
    template <std::ranges::input_range Sequence, typename Predicate>
    requires std::predicate<Predicate&, std::ranges::range_reference_t<Sequence>>
    static Core::Option<std::ranges::range_value_t<Sequence>> FirstOrNone(Sequence&& sequence, Predicate&& predicate)
    {
        for (auto&& element : sequence)
        {
            if (std::invoke(predicate, element))
            {
                return Core::Option<std::ranges::range_value_t<Sequence>>(element);
            }
        }
        return Core::NoneMarker::Value;
    }

    // The last element, or a None for an empty sequence. Walks the whole sequence.
    template <std::ranges::input_range Sequence>
    static Core::Option<std::ranges::range_value_t<Sequence>> LastOrNone(Sequence&& sequence)
    {
        std::optional<std::ranges::range_value_t<Sequence>> last;
        for (auto&& element : sequence)
        {
            last.emplace(element);
        }
        if (!last)
        {
            return Core::NoneMarker::Value;
        }
        return Core::Option<std::ranges::range_value_t<Sequence>>(std::move(*last));
    }

    // A lazy sequence of the contents of the Some results of map (element to Option), in element order. map runs
    // only while the result is walked, and again on every walk. A named sequence must outlive the result.
    template <std::ranges::input_range Sequence, typename Map>
    static SelectOptionalView<std::views::all_t<Sequence>, std::decay_t<Map>> SelectOptional(Sequence&& sequence,
                                                                                             Map&& map)
    {
        return {std::views::all(std::forward<Sequence>(sequence)), std::forward<Map>(map)};
    }
};

} // namespace GorvoGameKit::Extensions
