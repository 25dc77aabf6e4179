#pragma once

#include <string>
#include <vector>

// A mono sound in memory: samples from -1 to 1 at SampleRate frames per second, known to the device by its name.
struct AudioClip
{
    std::string Name;
    int SampleRate = 44100;
    std::vector<float> Samples;

    float DurationSeconds() const { return SampleRate > 0 ? static_cast<float>(Samples.size()) / SampleRate : 0.0f; }
};
