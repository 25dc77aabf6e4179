#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace GorvoGameKit::AppTrackingTrasparency
{
// A listener for the end of the permission prompt.
using AppTrackingTrasparencyResolved = std::function<void()>;

// The kit's multicast event for AppTrackingTrasparencyResolved listeners: each Add gives an id that Remove takes to
// remove that one listener again. Invoke calls the listeners in the order added, as they were when it began.
class AppTrackingTrasparencyResolvedEvent
{
public:
    using ListenerId = std::uint64_t;

    ListenerId Add(AppTrackingTrasparencyResolved listener)
    {
        _listeners.emplace_back(++_lastId, std::move(listener));
        return _lastId;
    }
    // An id removed already, or never given, changes nothing.
    void Remove(ListenerId id)
    {
        std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
    }
    std::size_t ListenerCount() const { return _listeners.size(); }
    void Invoke() const
    {
        // A copy: a listener may add or remove listeners while the others wait their turn.
        const auto listeners = _listeners;
        for (const auto& entry : listeners)
        {
            entry.second();
        }
    }

private:
    std::vector<std::pair<ListenerId, AppTrackingTrasparencyResolved>> _listeners;
    ListenerId _lastId = 0;
};
} // namespace GorvoGameKit::AppTrackingTrasparency
