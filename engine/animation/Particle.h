#pragma once

#include "engine/core/MathTypes.h"

// One live particle of a ParticleSystem, in world space.
struct Particle
{
    Vector3 Position{0.0f};
    Vector3 Velocity{0.0f};
    Vector4 Color{1.0f};
    float Size = 0.0f;
    // Seconds since it was emitted; it dies when Age reaches Lifetime.
    float Age = 0.0f;
    float Lifetime = 0.0f;
};
