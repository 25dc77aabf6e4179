#pragma once

#include <string>
#include <vector>

// A haptic clip asset: an amplitude envelope over time that the haptics device's clip player renders.
struct HapticClip
{
    struct Point
    {
        float Time = 0.0f;      // seconds from the start of the clip
        float Amplitude = 0.0f; // 0 to 1
    };

    std::string Name;
    std::vector<Point> Envelope; // in time order; the last point ends the clip
};
