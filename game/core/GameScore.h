#pragma once

#include <cstdint>

// The score now and just before the latest addition, so that a display can count up from one to the other.
struct GameScore
{
    std::int32_t PreviousPoints = 0;
    std::int32_t CurrentPoints = 0;

    friend bool operator==(const GameScore&, const GameScore&) = default;
};
