/*
 * Takes the arc cosine of the normalised y component, clamped because rounding could push it past
 * 1 and make acos return NaN.
 */
#include "game/gameplay/WorldUp.h"

#include <algorithm>
#include <cmath>

float WorldUp::AngleDegrees(const Vector3& direction)
{
    const float length = glm::length(direction);
    if (length < 1e-15f)
    {
        return 0.0f;
    }
    return std::acos(std::clamp(direction.y / length, -1.0f, 1.0f)) * 57.29578f;
}
