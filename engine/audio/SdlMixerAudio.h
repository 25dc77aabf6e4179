#pragma once

#include "engine/core/Result.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <mutex>

// The sound card, opened through SDL_mixer: the game's own AudioMixer feeds SDL_mixer's music hook, so what the card
// plays is exactly what the mixer renders offline in tests. SDL calls the hook on its audio thread; every call from
// the game and every render take the same lock.
class SdlMixerAudio final : public AudioDevice
{
public:
    // Opens the default output device (SDL_AUDIODRIVER chooses the driver). A failure says why.
    static Result<std::unique_ptr<SdlMixerAudio>> Open();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    void AddClip(const AudioClip& clip) override;
    bool HasClip(std::string_view name) const override;
    AudioVoice Play(std::string_view clip, const AudioVoiceSettings& settings) override;
    void SetVoice(AudioVoice voice, float gain, float pitch) override;
    void Stop(AudioVoice voice, float fadeSeconds) override;
    void SetPaused(bool paused) override;
    void SetTimeScale(float scale) override;

private:
    explicit SdlMixerAudio(int outputRate) : _mixer(outputRate) {}
    static void Fill(void* self, std::uint8_t* stream, int length);

    mutable std::mutex _lock;
    AudioMixer _mixer;
};
