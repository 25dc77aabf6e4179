#pragma once

#include <cstdint>

// Why an attempt failed, for the failure screen: the ball rolled into a gutter, fell into a hole, or an obstacle
// knocked it off the road. None while nothing has failed, or when the level was failed some other way.
enum class FailureCause : std::int32_t
{
    None = 0,
    Gutter = 1,
    Hole = 2,
    Obstacle = 3
};
