#pragma once

#include "kit/core/NoneMarker.h"
#include "kit/core/Option.h"

#include <functional>

namespace GorvoGameKit::Core
{

// The form of Option that holds nothing. Every None<T> equals every other None<T> and NoneMarker::Value; equality
// never depends on identity.
template <typename T>
class None final : public Option<T>
{
public:
    None() : Option<T>(NoneMarker::Value) {}
};

} // namespace GorvoGameKit::Core

template <typename T>
struct std::hash<GorvoGameKit::Core::None<T>> : std::hash<GorvoGameKit::Core::Option<T>>
{
};
