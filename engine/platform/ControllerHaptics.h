#pragma once

#include "engine/platform/HapticClip.h"
#include "engine/platform/HapticsDevice.h"

#include <SDL_gamecontroller.h>

// Haptics on the desktop: the rumble motors of the first connected game controller, through SDL. Presets, constant
// patterns and the plain vibration become one rumble each (strength and length); with no controller connected every
// call does nothing. A controller has no crisp transients and no clip looping, so it never reports emphasis or looping.
class ControllerHaptics final : public HapticsDevice
{
public:
    // Starts nothing: SDL's game-controller subsystem starts with the first call that needs a controller
    // (Capabilities, a pattern or Vibrate), so that a run that never vibrates never pays for it. A failure to start is
    // logged once and leaves a device without haptics.
    ControllerHaptics() = default;
    ~ControllerHaptics() override;
    ControllerHaptics(const ControllerHaptics&) = delete;
    ControllerHaptics& operator=(const ControllerHaptics&) = delete;

    // Version and advanced requirements hold while a controller that can rumble is connected.
    HapticCapabilities Capabilities() override;
    void PlayPreset(HapticPresetType preset) override;
    void PlayConstant(float amplitude, float frequency, float duration) override;
    // The closest a rumble motor comes to a transient: a very short pulse.
    void PlayEmphasis(float amplitude, float frequency) override;
    void LoadClip(const HapticClip& clip) override { _clip = clip; }
    // A controller cannot loop a clip (Capabilities says so): clips always play once.
    void SetClipLooping(bool) override {}
    // The clip's peak amplitude for the clip's length.
    void PlayClip() override;
    // Before the first pattern nothing can be playing, so this starts nothing.
    void StopClip() override;
    void Vibrate() override;

private:
    // The connected controller that can rumble, opening the first one found when the last one went away; null when
    // there is none.
    SDL_GameController* Controller();
    // Starts the game-controller subsystem on the first call; whether it runs.
    bool Start();
    // Motor strengths 0 to 1 (low: the heavy low-frequency motor, high: the light one) for that many seconds.
    void Rumble(float low, float high, float seconds);

    bool _startTried = false;
    bool _started = false;
    SDL_GameController* _controller = nullptr;
    HapticClip _clip;
};
