#pragma once

#include <cstdint>

// Look of the ball and pins for a level, set per level sequence.
enum class LevelTheme : std::int32_t
{
    Normal = 0,
    Fruit = 1
};
