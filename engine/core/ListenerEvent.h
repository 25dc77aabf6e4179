#pragma once

#include <functional>
#include <vector>

// A multicast event: listeners are called by Invoke in the order they were added. A listener added while the event
// is being invoked is first called by the next Invoke.
template <typename... Args>
class ListenerEvent
{
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const
    {
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count && i < _listeners.size(); ++i)
        {
            _listeners[i](args...);
        }
    }

private:
    std::vector<Listener> _listeners;
};
