#pragma once

#include "kit/core/IBehaviorSubject.h"
#include "kit/core/Subject.h"

#include <utility>

namespace GorvoGameKit::Core
{

// A subject that always holds exactly one value, the current one: a new subscriber receives it once before Subscribe
// returns, then every later value. Expose it as IBehaviorSubject to let others read and subscribe but not submit.
template <typename T>
class BehaviorSubject : public Subject<T>, public IBehaviorSubject<T>
{
public:
    explicit BehaviorSubject(T initialValue) : Subject<T>(std::move(initialValue), 1) {}

    // The initial value until the first accepted Submit, afterwards the latest accepted value.
    T Value() const override { return this->Values().front(); }
};

} // namespace GorvoGameKit::Core
