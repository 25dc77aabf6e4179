#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace GorvoGameKit::Core
{

template <typename T>
class Subject;

// One subscription: the subscriber's two callbacks and a link back to the subject that made it. The subject's list
// and the subscriber share it (compare observers by identity). The link is weak, so an observer may outlive its
// subject: it then has no parent and Dispose does nothing.
template <typename T>
class Observer
{
public:
    using NotifyCallback = std::function<void(const T&)>;
    using CompleteCallback = std::function<void()>;

    Observer(NotifyCallback notifyAction, CompleteCallback onCompleteAction, std::weak_ptr<Subject<T>> parent)
        : _notifyAction(std::move(notifyAction)), _onCompleteAction(std::move(onCompleteAction)),
          _parent(std::move(parent))
    {
    }

    // Throws std::logic_error when the observer was built without a notify callback.
    void Notify(const T& value) const
    {
        if (!_notifyAction)
        {
            throw std::logic_error("observer has no notify callback");
        }
        _notifyAction(value);
    }

    // Ends the subscription. Harmless when it already ended (a second Dispose, the subject's DisposeAll or Complete)
    // and when the subject is gone.
    void Dispose()
    {
        if (const std::shared_ptr<Subject<T>> parent = _parent.lock())
        {
            parent->Dispose(*this);
        }
    }

    // The subject that made this observer; null when there was none or it has been destroyed. Do not keep it.
    Subject<T>* Parent() const { return _parent.lock().get(); }

private:
    friend class Subject<T>;

    void OnComplete() const
    {
        if (!_onCompleteAction)
        {
            throw std::logic_error("observer has no completion callback");
        }
        _onCompleteAction();
    }

    NotifyCallback _notifyAction;
    CompleteCallback _onCompleteAction;
    std::weak_ptr<Subject<T>> _parent;
};

// Ends the subscription a component keeps in a field and clears the field, as components do when destroyed.
template <typename T>
void DisposeAndClear(std::shared_ptr<Observer<T>>& observer)
{
    if (observer)
    {
        observer->Dispose();
        observer.reset();
    }
}

} // namespace GorvoGameKit::Core

// Dispose calls into the subject, so whoever holds an observer gets the subject's definition with it.
#include "kit/core/Subject.h"
