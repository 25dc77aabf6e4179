#pragma once

#include "kit/core/CollectionModifiedError.h"
#include "kit/core/ISubject.h"
#include "kit/core/Observer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace GorvoGameKit::Core
{

// A synchronous value stream: subscribers in subscription order, the latest `replay` submitted values kept for late
// subscribers, and every submitted value delivered to everyone before Submit returns. Built through BehaviorSubject,
// PublishSubject or a subclass. Main thread only; neither copyable nor movable, because observers link back to it.
//
// A callback may submit to the subject that is calling it: the nested value reaches every observer first, then the
// outer walk goes on with the older value. A callback that subscribes or disposes during a Submit or Complete walk,
// or submits during the replay of Subscribe, makes that walk stop after it returns and throw CollectionModifiedError.
// A callback may also destroy the subject (its owner goes away): a Submit or Complete walk then finishes over the
// observers it started with, a replay stops, and nothing touches the subject afterwards.
template <typename T>
class Subject : public virtual ISubject<T>
{
public:
    using NotifyCallback = typename Observer<T>::NotifyCallback;
    using CompleteCallback = typename Observer<T>::CompleteCallback;

    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    bool IsCompleted() const { return _isCompleted; }

    // Ignored once completed. Repeats are delivered again: suppressing them is the submitter's business.
    void Submit(T value)
    {
        if (_isCompleted)
        {
            return;
        }
        if (_replay > 0)
        {
            if (_values.size() == static_cast<std::size_t>(_replay))
            {
                _values.erase(_values.begin());
            }
            _values.push_back(value);
            ++_valuesVersion;
        }
        NotifyAll([&value](const Observer<T>& observer) { observer.Notify(value); });
    }

    // Tells every current observer, then drops them all. A later Complete tells only those who subscribed since.
    void Complete()
    {
        _isCompleted = true;
        const std::weak_ptr<Subject> alive = _self;
        NotifyAll([](const Observer<T>& observer) { observer.OnComplete(); });
        if (!alive.expired())
        {
            DisposeAll();
        }
    }

    std::shared_ptr<Observer<T>> Subscribe(NotifyCallback update) override
    {
        return Subscribe(std::move(update), [] {});
    }

    // Also accepted after completion: the new observer gets the stored values and hears only of a later Complete.
    // Throws std::invalid_argument for a missing callback, before anything is registered.
    std::shared_ptr<Observer<T>> Subscribe(NotifyCallback update, CompleteCallback onComplete) override
    {
        if (!update || !onComplete)
        {
            throw std::invalid_argument("Subscribe needs both an update and a completion callback");
        }
        auto observer = std::make_shared<Observer<T>>(std::move(update), std::move(onComplete), _self);
        _observers->Items.push_back(observer);
        ++_observers->Version;

        const std::uint64_t version = _valuesVersion;
        const std::weak_ptr<Subject> alive = _self;
        for (std::size_t i = 0; i < _values.size(); ++i)
        {
            // A copy, so that a callback which submits cannot pull the value from under its own parameter.
            const T value = _values[i];
            observer->Notify(value);
            if (alive.expired())
            {
                return observer;
            }
            if (_valuesVersion != version)
            {
                throw CollectionModifiedError("a subject's stored values changed while they were replayed");
            }
        }
        return observer;
    }

    // Removes this very observer; nothing happens when it is not subscribed.
    void Dispose(const Observer<T>& observer)
    {
        auto& items = _observers->Items;
        const auto found =
            std::find_if(items.begin(), items.end(), [&observer](const auto& item) { return item.get() == &observer; });
        if (found == items.end())
        {
            return;
        }
        items.erase(found);
        ++_observers->Version;
    }

    // Drops every observer without telling them. During a walk this is not a change: the walk finishes over the
    // observers it started with.
    void DisposeAll() { _observers = std::make_shared<ObserverList>(); }

protected:
    // Throws std::invalid_argument for a negative replay; 0 keeps no submitted values.
    explicit Subject(std::int32_t replay) : _replay(CheckedReplay(replay)) {}

    // The initial value is stored whatever replay is; with replay 0 it stays the only stored value for good.
    Subject(T initialValue, std::int32_t replay) : _replay(CheckedReplay(replay)) { _values.push_back(initialValue); }

    // Stored values, oldest first.
    const std::vector<T>& Values() const { return _values; }

private:
    struct ObserverList
    {
        std::vector<std::shared_ptr<Observer<T>>> Items;
        std::uint64_t Version = 0;
    };

    static std::int32_t CheckedReplay(std::int32_t replay)
    {
        if (replay < 0)
        {
            throw std::invalid_argument("replay must be a positive int");
        }
        return replay;
    }

    // Touches nothing of the subject after the first call, so that a callback may destroy it.
    template <typename Call>
    void NotifyAll(const Call& call)
    {
        // Holding the list keeps it alive when a callback runs DisposeAll, which installs a fresh one, or destroys
        // the subject.
        const std::shared_ptr<ObserverList> list = _observers;
        const std::uint64_t version = list->Version;
        for (std::size_t i = 0; i < list->Items.size(); ++i)
        {
            const std::shared_ptr<Observer<T>> observer = list->Items[i];
            call(*observer);
            if (list->Version != version)
            {
                throw CollectionModifiedError("a subject's observers changed while it was notifying them");
            }
        }
    }

    std::shared_ptr<ObserverList> _observers = std::make_shared<ObserverList>();
    bool _isCompleted = false;
    std::int32_t _replay;
    std::vector<T> _values;
    std::uint64_t _valuesVersion = 0;
    // Owns nothing (its deleter does nothing): it exists so that observers, and walks in progress, can hold a weak
    // link that expires when this subject is destroyed.
    std::shared_ptr<Subject> _self{this, [](Subject*) {
                                   }};
};

} // namespace GorvoGameKit::Core
