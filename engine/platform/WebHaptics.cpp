/*
 * Turns haptic requests into single calls of the page's vibrate function. A preset is first mapped
 * to a length and reaches Pulse only when that length is positive, while stopping and the plain
 * vibration go to Pulse directly. No state is kept between calls.
 */
#include "engine/platform/WebHaptics.h"

#include <emscripten.h>

namespace
{
// Whether the page has the Vibration API; asked each time, as the capabilities may change while the app runs.
bool CanVibrate()
{
    return EM_ASM_INT({ return typeof navigator.vibrate == "function" ? 1 : 0; }) != 0;
}

void Pulse(int milliseconds)
{
    EM_ASM(
        {
            if (typeof navigator.vibrate == "function")
            {
                navigator.vibrate($0);
            }
        },
        milliseconds);
}
} // namespace

HapticCapabilities WebHaptics::Capabilities()
{
    HapticCapabilities capabilities;
    // The other capability fields keep their defaults.
    capabilities.VersionSupported = CanVibrate();
    return capabilities;
}

int WebHaptics::PresetMilliseconds(HapticPresetType preset)
{
    switch (preset)
    {
    case HapticPresetType::None:
        return 0;
    case HapticPresetType::Selection:
    case HapticPresetType::LightImpact:
        return 10;
    case HapticPresetType::SoftImpact:
    case HapticPresetType::MediumImpact:
        return 20;
    case HapticPresetType::RigidImpact:
    case HapticPresetType::HeavyImpact:
        return 35;
    case HapticPresetType::Success:
    case HapticPresetType::Warning:
        return 50;
    case HapticPresetType::Failure:
        return 80;
    }
    // Reached only by a value outside the listed presets, which then plays nothing.
    return 0;
}

void WebHaptics::PlayPreset(HapticPresetType preset)
{
    // A zero must not reach Pulse, where it would cut off a pulse still running.
    if (const int milliseconds = PresetMilliseconds(preset); milliseconds > 0)
    {
        Pulse(milliseconds);
    }
}

void WebHaptics::StopClip()
{
    // A vibration of length zero cancels the current one.
    Pulse(0);
}

void WebHaptics::Vibrate()
{
    Pulse(PlainVibrationMilliseconds);
}
