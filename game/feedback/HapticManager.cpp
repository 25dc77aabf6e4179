/*
 * Turns game events into vibration. The event methods choose a pattern and pass it to the general
 * play methods, which check the player's setting first, then the device's capabilities, and end in
 * either the requested pattern or a plain vibration. No state is kept here between calls.
 */
#include "game/feedback/HapticManager.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/HapticsDevice.h"
#include "game/core/PlayerSettings.h"

namespace
{
// Perfects and defeats: one strong, low, one-second buzz.
constexpr float StrongAmplitude = 0.7f;
// These three values are shared by PlayPinPerfect and PlayDefeat, so tuning them changes both.
constexpr float StrongFrequency = 0.2f;
constexpr float StrongDuration = 1.0f;
} // namespace

void HapticManager::PlayPreset(HapticPresetType preset)
{
    if (!PlayerSettings::Vibration())
    {
        return;
    }
    HapticsDevice& device = Haptics::Device();
    // A preset needs only a supported version, the weakest condition of the play methods.
    if (device.Capabilities().VersionSupported)
    {
        device.PlayPreset(preset);
    }
    else
    {
        device.Vibrate();
    }
}

void HapticManager::PlayConstant(float amplitude, float frequency, float duration)
{
    if (!PlayerSettings::Vibration())
    {
        return;
    }
    HapticsDevice& device = Haptics::Device();
    const HapticCapabilities capabilities = device.Capabilities();
    // Both flags must hold; a supported version alone still gives the plain vibration, which
    // ignores amplitude, frequency and duration.
    if (capabilities.VersionSupported && capabilities.AdvancedRequirements)
    {
        device.PlayConstant(amplitude, frequency, duration);
    }
    else
    {
        device.Vibrate();
    }
}

void HapticManager::PlayEmphasis(float amplitude, float frequency)
{
    if (!PlayerSettings::Vibration())
    {
        return;
    }
    HapticsDevice& device = Haptics::Device();
    const HapticCapabilities capabilities = device.Capabilities();
    if (capabilities.VersionSupported && capabilities.EmphasisAvailable && capabilities.EmphasisEmulated)
    {
        device.PlayEmphasis(amplitude, frequency);
    }
    else
    {
        device.Vibrate();
    }
}

void HapticManager::StartLoopEffect(const HapticClip* clip, HapticPresetType fallbackPresetType)
{
    if (!PlayerSettings::Vibration())
    {
        return;
    }
    HapticsDevice& device = Haptics::Device();
    const HapticCapabilities capabilities = device.Capabilities();
    // The null check guards the dereference in LoadClip below.
    if (capabilities.VersionSupported && capabilities.AdvancedRequirements && capabilities.LoopingAvailable &&
        clip != nullptr)
    {
        // Looping is set after the clip is loaded and before it plays, so playback starts as a
        // loop.
        device.LoadClip(*clip);
        device.SetClipLooping(true);
        device.PlayClip();
    }
    else
    {
        // The fallback plays once and does not loop, and PlayPreset may itself drop to the plain
        // vibration.
        PlayPreset(fallbackPresetType);
    }
}

void HapticManager::StopAllEffects()
{
    // Not gated by the vibration setting, so a loop already running can still be stopped after the
    // player switches vibration off.
    Haptics::Device().StopClip();
}

void HapticManager::PlayBallHitFirstPinOfGroup()
{
    PlayPreset(HapticPresetType::HeavyImpact);
}

void HapticManager::PlayPinKnockedDown()
{
    PlayPreset(HapticPresetType::HeavyImpact);
}

void HapticManager::PlayPinPerfect()
{
    PlayConstant(StrongAmplitude, StrongFrequency, StrongDuration);
}

void HapticManager::PlayDefeat()
{
    PlayConstant(StrongAmplitude, StrongFrequency, StrongDuration);
}
