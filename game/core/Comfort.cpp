#include "game/core/Comfort.h"

#include "engine/core/Time.h"
#include "game/core/PlayerSettings.h"

#include <array>

namespace
{
// Start times of the flashes allowed within the last second, oldest first.
struct FlashWindow
{
    std::array<double, PlayerSettings::MaxFlashesPerSecond> Starts{};
    int Count = 0;
};

FlashWindow& Flashes()
{
    static FlashWindow window;
    return window;
}
} // namespace

bool Comfort::AllowsShake()
{
    return !PlayerSettings::ReducedMotion();
}

bool Comfort::AllowsSlowMotionZoom()
{
    return !PlayerSettings::ReducedMotion();
}

float Comfort::CameraBlendShare()
{
    return PlayerSettings::ReducedMotion() ? ReducedMotionBlendShare : 1.0f;
}

bool Comfort::TryStartFlash(bool fullScreen)
{
    if (!PlayerSettings::FlashSafe())
    {
        return true;
    }
    if (fullScreen)
    {
        return false;
    }
    FlashWindow& window = Flashes();
    const double now = Time::UnscaledTime();
    // Starts a second old or more have left the window; starts "after" now belong to a clock that has been started
    // again (a new engine) and are dropped with them.
    int kept = 0;
    for (int index = 0; index < window.Count; ++index)
    {
        const double start = window.Starts[std::size_t(index)];
        if (start <= now && now - start < 1.0)
        {
            window.Starts[std::size_t(kept++)] = start;
        }
    }
    window.Count = kept;
    if (window.Count == PlayerSettings::MaxFlashesPerSecond)
    {
        return false;
    }
    window.Starts[std::size_t(window.Count++)] = now;
    return true;
}
