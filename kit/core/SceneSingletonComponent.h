#pragma once

#include "kit/core/SingletonComponentBase.h"

namespace GorvoGameKit::Core
{
// A component of which one copy lives per scene: the instance dies with its scene and the next scene's copy takes
// the slot.
template <typename T>
class SceneSingletonComponent : public SingletonComponentBase<T, false>
{
};
} // namespace GorvoGameKit::Core
