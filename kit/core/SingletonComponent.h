#pragma once

#include "kit/core/SingletonComponentBase.h"

namespace GorvoGameKit::Core
{
// A component of which one copy lives for the whole run of the app: it survives scene loads, and the copies that
// later scene loads create destroy themselves at creation.
template <typename T>
class SingletonComponent : public SingletonComponentBase<T, true>
{
};
} // namespace GorvoGameKit::Core
