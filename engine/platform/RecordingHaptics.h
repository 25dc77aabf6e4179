#pragma once

#include "engine/platform/HapticsDevice.h"

#include <string>
#include <vector>

// A haptics device for tests: reports the capabilities a test sets and records every call, oldest first, as text
// such as "PlayPreset(HeavyImpact)", "PlayConstant(0.7, 0.2, 1)", "LoadClip(pulse)" or "Vibrate()".
class RecordingHaptics final : public HapticsDevice
{
public:
    void SetCapabilities(const HapticCapabilities& capabilities) { _capabilities = capabilities; }
    const std::vector<std::string>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }

    // Not recorded: reading the flags plays nothing.
    HapticCapabilities Capabilities() override { return _capabilities; }
    void PlayPreset(HapticPresetType preset) override;
    void PlayConstant(float amplitude, float frequency, float duration) override;
    void PlayEmphasis(float amplitude, float frequency) override;
    void LoadClip(const HapticClip& clip) override;
    void SetClipLooping(bool looping) override;
    void PlayClip() override { _calls.emplace_back("PlayClip()"); }
    void StopClip() override { _calls.emplace_back("StopClip()"); }
    void Vibrate() override { _calls.emplace_back("Vibrate()"); }

private:
    HapticCapabilities _capabilities;
    std::vector<std::string> _calls;
};
