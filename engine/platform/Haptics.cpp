#include "engine/platform/Haptics.h"

#include "engine/platform/HapticsDevice.h"

namespace
{
// A device without haptics. Nothing is lost by ignoring the calls: a vibration that cannot be felt has no effect.
class NoHaptics final : public HapticsDevice
{
public:
    HapticCapabilities Capabilities() override { return {}; }
    void PlayPreset(HapticPresetType) override {}
    void PlayConstant(float, float, float) override {}
    void PlayEmphasis(float, float) override {}
    void LoadClip(const HapticClip&) override {}
    void SetClipLooping(bool) override {}
    void PlayClip() override {}
    void StopClip() override {}
    void Vibrate() override {}
};

HapticsDevice* current = nullptr;
} // namespace

HapticsDevice& Haptics::Device()
{
    static NoHaptics none;
    return current != nullptr ? *current : none;
}

void Haptics::Use(HapticsDevice* device)
{
    current = device;
}
