#pragma once

#include <cstdint>

// Multiplier of the final shot; the value is the factor.
enum class FinalMultiplier : std::int32_t
{
    X1 = 1,
    X2 = 2,
    X3 = 3,
    X4 = 4,
    X5 = 5
};
