#include "engine/platform/Audio.h"

#include "engine/platform/AudioDevice.h"

namespace
{
// Silence: nothing is kept and nothing plays, so a run without sound costs nothing.
class NoAudio final : public AudioDevice
{
public:
    void AddClip(const AudioClip&) override {}
    bool HasClip(std::string_view) const override { return false; }
    // 0 is the handle for no voice, so callers can pass it on to SetVoice and Stop.
    AudioVoice Play(std::string_view, const AudioVoiceSettings&) override { return 0; }
    void SetVoice(AudioVoice, float, float) override {}
    void Stop(AudioVoice, float) override {}
    void SetPaused(bool) override {}
    void SetTimeScale(float) override {}
};

AudioDevice* current = nullptr;
} // namespace

AudioDevice& Audio::Device()
{
    static NoAudio none;
    return current != nullptr ? *current : none;
}

bool Audio::HasDevice()
{
    return current != nullptr;
}

void Audio::Use(AudioDevice* device)
{
    current = device;
}
