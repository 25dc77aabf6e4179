/*
 * Keeps a box as two corners and derives the rest on demand; Contains counts points on the faces
 * as inside.
 */
#pragma once

#include "engine/core/MathTypes.h"

// An axis-aligned box in world space.
struct Bounds
{
    Vector3 Min{0.0f};
    Vector3 Max{0.0f};

    Vector3 Center() const { return (Min + Max) * 0.5f; }
    Vector3 Size() const { return Max - Min; }
    bool Contains(const Vector3& point) const
    {
        return glm::all(glm::lessThanEqual(Min, point)) && glm::all(glm::lessThanEqual(point, Max));
    }
};
