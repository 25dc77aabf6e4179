#pragma once

#include "engine/platform/HapticPresetType.h"

struct HapticClip;

// The game's one way to vibrate: plays patterns on the device's haptics and falls back to the plain vibration when the
// device cannot play the kind asked for. Also names the pattern of each game event. Nothing plays while the player has
// switched vibration off (PlayerSettings::Vibration, read at every call). Static only; main thread.
class HapticManager
{
public:
    HapticManager() = delete;

    static void PlayPreset(HapticPresetType preset);
    static void PlayConstant(float amplitude, float frequency, float duration);
    static void PlayEmphasis(float amplitude, float frequency);
    // Loops the clip where the device can; otherwise, or without a clip, plays the fallback preset.
    static void StartLoopEffect(const HapticClip* clip, HapticPresetType fallbackPresetType);
    static void StopAllEffects();

    static void PlayBallHitFirstPinOfGroup();
    static void PlayPinKnockedDown();
    static void PlayPinPerfect();
    static void PlayDefeat();
};
