#pragma once

#include "engine/platform/HapticsDevice.h"

// Haptics in a browser: the page's Vibration API (navigator.vibrate), which switches the phone's motor on and off for
// given lengths and nothing more. So presets play as pulses of a length per preset and the plain vibration as one
// 400 ms pulse, while constant patterns, transients and clips (which need amplitude control) are reported as
// unavailable, for the caller to fall back to the plain vibration. A browser without the API (most desktops, iOS)
// reports nothing available and every call does nothing.
class WebHaptics final : public HapticsDevice
{
public:
    HapticCapabilities Capabilities() override;
    void PlayPreset(HapticPresetType preset) override;
    // Not available (Capabilities says so): these play nothing.
    void PlayConstant(float, float, float) override {}
    void PlayEmphasis(float, float) override {}
    void LoadClip(const HapticClip&) override {}
    void SetClipLooping(bool) override {}
    void PlayClip() override {}
    // Stops whatever the motor is playing.
    void StopClip() override;
    void Vibrate() override;

    // The pulse a preset plays, in milliseconds; 0 for None.
    static int PresetMilliseconds(HapticPresetType preset);
    static constexpr int PlainVibrationMilliseconds = 400;
};
