#pragma once

#include <cstdint>

// The engine's uniform random numbers. One generator for the whole run; Seed makes a run replayable, and the draws
// are the same on every platform for the same seed (no standard-library distributions involved).
class Random
{
public:
    static void Seed(std::uint64_t seed);
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A uniform float in [0, 1).
    static float Value();
};
