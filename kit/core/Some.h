#pragma once

#include "kit/core/Option.h"

#include <functional>
#include <utility>

namespace GorvoGameKit::Core
{

// The form of Option that holds a value. Content may be an empty reference: only NoneIfNull and When turn such a
// value into a None.
template <typename T>
class Some final : public Option<T>
{
public:
    Some(T value) : Option<T>(std::move(value)) {}

    const T& Content() const { return this->StoredContent(); }

    operator T() const { return Content(); }
};

} // namespace GorvoGameKit::Core

template <typename T>
struct std::hash<GorvoGameKit::Core::Some<T>> : std::hash<GorvoGameKit::Core::Option<T>>
{
};
