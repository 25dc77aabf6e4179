#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// A multicast event: listeners are called by Invoke in the order they were added.
//
// Invoke walks the listeners as they were when it began. A listener may add listeners, remove them all, or destroy
// the event's owner while it runs: the walk goes on over the listeners it started with, and the changes count from
// the next Invoke (a listener added during an Invoke is first called by the next one).
//
// Subscribing allocates nothing for the first InlineListeners listeners: each callable is stored inside the event, so
// it must fit in CallableSize bytes, be callable as const and copy without throwing (which keeps copies free of
// allocation); anything else does not compile. Main thread only.
template <typename... Args>
class ListenerEvent
{
public:
    // Room for a weak reference and a member function pointer, the largest capture of the game's listeners.
    static constexpr std::size_t CallableSize = 6 * sizeof(void*);
    static constexpr std::size_t InlineListeners = 4;

    ListenerEvent() = default;

    // A copy (a cloned component's) has the same listeners, and walks of its own.
    ListenerEvent(const ListenerEvent& other) { AddAllOf(other); }

    ListenerEvent& operator=(const ListenerEvent& other)
    {
        if (this != &other)
        {
            RemoveAllListeners();
            AddAllOf(other);
        }
        return *this;
    }

    // Destroyed during its own Invoke, the event hands its listeners to the outermost walk, which finishes over them.
    ~ListenerEvent()
    {
        if (_walk == nullptr)
        {
            return;
        }
        Walk* outermost = _walk;
        while (outermost->Outer != nullptr)
        {
            outermost = outermost->Outer;
        }
        outermost->Orphans = std::move(_listeners);
        for (Walk* walk = _walk; walk != nullptr; walk = walk->Outer)
        {
            walk->Listeners = &outermost->Orphans;
            walk->OwnerGone = true;
        }
    }

    template <typename F>
    requires(std::invocable<const std::decay_t<F>&, Args&...>) void AddListener(F&& listener)
    {
        _listeners.Add(Listener(std::forward<F>(listener)));
    }

    // During an Invoke the listeners stay stored until the last walk ends, because the walks still call them.
    void RemoveAllListeners()
    {
        if (_walk != nullptr)
        {
            _first = _listeners.Count;
            return;
        }
        _listeners.Clear();
    }

    std::size_t ListenerCount() const { return _listeners.Count - _first; }

    void Invoke(Args... args) const
    {
        Walk walk(*this);
        const std::size_t end = _listeners.Count;
        for (std::size_t i = _first; i < end; ++i)
        {
            // A copy runs, so that neither a growing list nor the event's end moves or frees a listener that runs.
            const Listener listener = walk.Listeners->At(i);
            listener(args...);
        }
    }

private:
    void AddAllOf(const ListenerEvent& other)
    {
        for (std::size_t i = other._first; i < other._listeners.Count; ++i)
        {
            _listeners.Add(other._listeners.At(i));
        }
    }

    // One callable stored in place.
    class Listener
    {
    public:
        Listener() = default;

        template <typename F>
        requires(!std::same_as<std::decay_t<F>, Listener>) explicit Listener(F&& callable)
        {
            using Callable = std::decay_t<F>;
            static_assert(sizeof(Callable) <= CallableSize, "the listener's captures do not fit in CallableSize");
            static_assert(alignof(Callable) <= alignof(std::max_align_t), "the listener is over-aligned");
            static_assert(std::is_nothrow_copy_constructible_v<Callable>,
                          "the listener must copy without throwing (capture references or weak references)");
            ::new (static_cast<void*>(_storage)) Callable(std::forward<F>(callable));
            _ops = &OpsOf<Callable>;
        }

        Listener(const Listener& other) noexcept { CopyFrom(other); }

        Listener& operator=(const Listener& other) noexcept
        {
            if (this != &other)
            {
                Reset();
                CopyFrom(other);
            }
            return *this;
        }

        ~Listener() { Reset(); }

        void Reset() noexcept
        {
            if (_ops != nullptr)
            {
                _ops->Destroy(_storage);
                _ops = nullptr;
            }
        }

        void operator()(Args&... args) const { _ops->Call(_storage, args...); }

    private:
        struct Ops
        {
            void (*Call)(const void* callable, Args&... args);
            void (*Copy)(const void* from, void* to) noexcept;
            void (*Destroy)(void* callable) noexcept;
        };

        template <typename Callable>
        static constexpr Ops OpsOf{
            [](const void* callable, Args&... args) { (*static_cast<const Callable*>(callable))(args...); },
            [](const void* from, void* to) noexcept { ::new (to) Callable(*static_cast<const Callable*>(from)); },
            [](void* callable) noexcept { static_cast<Callable*>(callable)->~Callable(); },
        };

        void CopyFrom(const Listener& other) noexcept
        {
            if (other._ops != nullptr)
            {
                other._ops->Copy(other._storage, _storage);
                _ops = other._ops;
            }
        }

        alignas(std::max_align_t) std::byte _storage[CallableSize];
        const Ops* _ops = nullptr;
    };

    // The listeners in order: the first InlineListeners in place, the rest in a vector that keeps its room.
    struct Storage
    {
        std::array<Listener, InlineListeners> Inline;
        std::vector<Listener> More;
        std::size_t Count = 0;

        Listener& At(std::size_t i) { return i < InlineListeners ? Inline[i] : More[i - InlineListeners]; }

        void Add(Listener listener)
        {
            if (Count < InlineListeners)
            {
                Inline[Count] = std::move(listener);
            }
            else
            {
                More.push_back(std::move(listener));
            }
            ++Count;
        }

        void Clear() { EraseFront(Count); }

        void EraseFront(std::size_t erased)
        {
            for (std::size_t i = erased; i < Count; ++i)
            {
                At(i - erased) = At(i);
            }
            const std::size_t kept = Count - erased;
            for (std::size_t i = kept; i < std::min(Count, InlineListeners); ++i)
            {
                Inline[i].Reset();
            }
            More.resize(kept > InlineListeners ? kept - InlineListeners : 0);
            Count = kept;
        }
    };

    // An Invoke in progress; nested ones of the same event link outwards. The outermost one drops listeners removed
    // during the walks when it ends, and keeps them when the event was destroyed.
    struct Walk
    {
        explicit Walk(const ListenerEvent& event) : Event(event), Outer(event._walk), Listeners(&event._listeners)
        {
            event._walk = this;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        ~Walk()
        {
            if (OwnerGone)
            {
                return;
            }
            Event._walk = Outer;
            if (Outer == nullptr && Event._first > 0)
            {
                Event._listeners.EraseFront(Event._first);
                Event._first = 0;
            }
        }

        const ListenerEvent& Event;
        Walk* const Outer;
        Storage* Listeners;
        bool OwnerGone = false;
        Storage Orphans;
    };

    mutable Storage _listeners;
    // Listeners before this index were removed during a walk.
    mutable std::size_t _first = 0;
    mutable Walk* _walk = nullptr;
};
