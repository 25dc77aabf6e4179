#pragma once

#include "engine/platform/HapticCapabilities.h"
#include "engine/platform/HapticPresetType.h"

struct HapticClip;

// The device's haptics library and its plain vibration. Game code reaches the current one through Haptics::Device().
// Every call hands its pattern over at once and returns; a new pattern replaces whatever is still playing. Amplitudes
// and frequencies run from 0 to 1, durations are in seconds. Main thread only.
class HapticsDevice
{
public:
    virtual ~HapticsDevice() = default;

    // May change while the app runs (a controller plugged in or pulled out): read it at the moment of use.
    virtual HapticCapabilities Capabilities() = 0;

    virtual void PlayPreset(HapticPresetType preset) = 0;
    virtual void PlayConstant(float amplitude, float frequency, float duration) = 0;
    virtual void PlayEmphasis(float amplitude, float frequency) = 0;

    // The clip player: the loaded clip is copied, so the asset need not outlive the call.
    virtual void LoadClip(const HapticClip& clip) = 0;
    virtual void SetClipLooping(bool looping) = 0;
    virtual void PlayClip() = 0;
    virtual void StopClip() = 0;

    // The device's plain vibration of its default length, available whatever the capabilities say.
    virtual void Vibrate() = 0;
};
