#pragma once

#include "kit/core/Option.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

namespace GorvoGameKit::Extensions
{

// The lazy sequence made by OptionEnumerableExtensions::SelectOptional. Nothing runs until it is walked; every walk
// calls map again on each element in order, once each, and yields the contents of the Some results, skipping the
// None ones. It refers to a named sequence (which must outlive it) and owns a temporary one.
template <typename Sequence, typename Map>
class SelectOptionalView
{
    using Result = std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<Sequence>>>;
    using Value = typename Result::ValueType;
    static_assert(std::is_base_of_v<Core::Option<Value>, Result>, "SelectOptional's map must return an Option");

public:
    class Iterator
    {
    public:
        using value_type = Value;
        using difference_type = std::ptrdiff_t;

        explicit Iterator(SelectOptionalView& view) : _view(&view), _position(std::ranges::begin(view._sequence))
        {
            Advance();
        }

        const Value& operator*() const { return *_current; }

        Iterator& operator++()
        {
            Advance();
            return *this;
        }

        void operator++(int) { Advance(); }

        friend bool operator==(const Iterator& iterator, std::default_sentinel_t) { return !iterator._current; }

    private:
        // Maps elements until one gives a Some; past the last element the iterator equals the end.
        void Advance()
        {
            _current.reset();
            while (_position != std::ranges::end(_view->_sequence))
            {
                Core::Option<Value> result = std::invoke(_view->_map, *_position);
                ++_position;
                if (!result.IsNone())
                {
                    _current = ContentOf(std::move(result));
                    return;
                }
            }
        }

        SelectOptionalView* _view;
        std::ranges::iterator_t<Sequence> _position;
        std::optional<Value> _current;
    };

    SelectOptionalView(Sequence sequence, Map map) : _sequence(std::move(sequence)), _map(std::move(map)) {}

    // Starts a new walk, which maps the elements afresh.
    Iterator begin() { return Iterator(*this); }
    std::default_sentinel_t end() const { return std::default_sentinel; }

private:
    static std::optional<Value> ContentOf(Core::Option<Value>&& result) { return std::move(result._content); }

    Sequence _sequence;
    Map _map;
};

} // namespace GorvoGameKit::Extensions
