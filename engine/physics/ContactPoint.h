#pragma once

#include "engine/core/MathTypes.h"

// One point where two colliders touch, in world space, as seen by the collider that receives the report.
struct ContactPoint
{
    // Midway between the two surfaces.
    Vector3 Point{0.0f};
    // Unit length, pointing from the other collider towards the receiving one.
    Vector3 Normal{0.0f};
    // Distance between the surfaces along the normal; negative while they overlap.
    float Separation = 0.0f;
};
