/*
 * Gives the length of each frame, either fixed or measured with a steady clock.
 */
#include "engine/core/FrameClock.h"

double FrameClock::Tick()
{
    if (_fixedSeconds)
    {
        return *_fixedSeconds;
    }
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = _last ? std::chrono::duration<double>(now - *_last).count() : 0.0;
    _last = now;
    return elapsed;
}
