#pragma once

#include <chrono>
#include <optional>

// Measures frame times for the frame loop: a fixed clock for headless runs, whose every frame lasts the same
// (so runs are reproducible), or the real clock for window runs.
class FrameClock
{
public:
    static FrameClock Fixed(double frameSeconds = 1.0 / 60.0) { return FrameClock(frameSeconds); }
    static FrameClock Real() { return FrameClock(std::nullopt); }

    // Seconds since the previous Tick (for the real clock, 0 on the first one).
    double Tick();

private:
    explicit FrameClock(std::optional<double> fixedSeconds) : _fixedSeconds(fixedSeconds) {}

    std::optional<double> _fixedSeconds;
    std::optional<std::chrono::steady_clock::time_point> _last;
};
