#pragma once

#include "engine/core/MathTypes.h"

// Tilt against world up, shared by the ball's ramp lift and the pins' knock-down test.
class WorldUp
{
public:
    WorldUp() = delete;

    // Degrees between direction and world up (0, 1, 0); 0 for a direction of no length.
    static float AngleDegrees(const Vector3& direction);
};
