#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// A multicast event: listeners are called by Invoke in the order they were added.
//
// Invoke walks the listeners as they were when it began. A listener may add listeners, remove them all, or destroy
// the event's owner while it runs: the walk goes on over the listeners it started with, and the changes count from
// the next Invoke (a listener added during an Invoke is first called by the next one).
template <typename... Args>
class ListenerEvent
{
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { Writable().push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.reset(); }
    std::size_t ListenerCount() const { return _listeners ? _listeners->size() : 0; }

    void Invoke(Args... args) const
    {
        // The walk holds its own reference: neither a change nor the event's end can free a listener that runs.
        const std::shared_ptr<const std::vector<Listener>> listeners = _listeners;
        if (!listeners)
        {
            return;
        }
        for (const Listener& listener : *listeners)
        {
            listener(args...);
        }
    }

private:
    // Copies the list first when someone else holds it (an Invoke in progress, or a copy of this event).
    std::vector<Listener>& Writable()
    {
        if (!_listeners)
        {
            _listeners = std::make_shared<std::vector<Listener>>();
        }
        else if (_listeners.use_count() > 1)
        {
            _listeners = std::make_shared<std::vector<Listener>>(*_listeners);
        }
        return *_listeners;
    }

    std::shared_ptr<std::vector<Listener>> _listeners;
};
