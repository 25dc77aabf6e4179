#pragma once

#include "kit/core/ISubject.h"

namespace GorvoGameKit::Core
{

// A value stream that always has a current value: holders can subscribe and read it, but not submit.
template <typename T>
class IBehaviorSubject : public virtual ISubject<T>
{
public:
    virtual T Value() const = 0;
};

} // namespace GorvoGameKit::Core
