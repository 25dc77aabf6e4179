#pragma once

#include <cstdint>
#include <string>

// Step of the final stage: the ball moves to its launch point, the player chooses the multiplier, the ball is shot.
enum class FinalStageState : std::int32_t
{
    Empty = 0,
    Positioning = 1,
    User = 2,
    Shooting = 3
};

// The member's name ("Positioning"); a value outside the enumeration is written as its number.
std::string ToString(FinalStageState state);
