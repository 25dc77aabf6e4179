#pragma once

#include "kit/core/Subject.h"

#include <cstdint>

namespace GorvoGameKit::Core
{

// A subject without an initial value. With replay 0 a value reaches only the observers present when it is submitted;
// with replay n each new subscriber first receives up to the n latest values, oldest first.
template <typename T>
class PublishSubject : public Subject<T>
{
public:
    // Throws std::invalid_argument with "replay must be a positive int" when replay < 0.
    explicit PublishSubject(std::int32_t replay) : Subject<T>(replay) {}
};

} // namespace GorvoGameKit::Core
