#pragma once

#include <functional>
#include <memory>

namespace GorvoGameKit::Core
{

template <typename T>
class Observer;

// The subscriber's view of a value stream: it can subscribe, but not submit.
template <typename T>
class ISubject
{
public:
    virtual ~ISubject() = default;

    // Subscribes update to every value; the stored values, if any, reach it before Subscribe returns. Keep the
    // returned observer and dispose it before whatever update refers to goes away.
    virtual std::shared_ptr<Observer<T>> Subscribe(std::function<void(const T&)> update) = 0;

    // As above; onComplete runs once when the subject completes.
    virtual std::shared_ptr<Observer<T>> Subscribe(std::function<void(const T&)> update,
                                                   std::function<void()> onComplete) = 0;
};

} // namespace GorvoGameKit::Core
