#pragma once

#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The game's own mix: up to MaxVoices clips at a time, resampled to the output rate, summed, and held under Ceiling by
// a limiter that cuts at once and lets go slowly, so the output never clips however many sounds pile up. Render is
// what a sound card's callback calls; tests call it to hear a run offline. Not thread-safe: a device that renders on
// another thread guards it. Render allocates nothing.
class AudioMixer final : public AudioDevice
{
public:
    static constexpr std::size_t MaxVoices = 16;
    // Highest output level, about -1 dBFS.
    static constexpr float Ceiling = 0.891f;

    explicit AudioMixer(int outputRate);

    int OutputRate() const { return _outputRate; }
    // Voices playing now, fading ones included.
    int ActiveVoices() const;
    // The limiter's current gain: 1 when the sum is below Ceiling.
    float LimiterGain() const { return _limiterGain; }

    // Fills interleaved stereo frames (left, right) with the next stretch of the mix.
    void Render(std::span<float> stereo);

    void AddClip(const AudioClip& clip) override;
    bool HasClip(std::string_view name) const override;
    // A full mixer takes the quietest effect that does not loop; loops and music are never cut for a new sound.
    AudioVoice Play(std::string_view clip, const AudioVoiceSettings& settings) override;
    void SetVoice(AudioVoice voice, float gain, float pitch) override;
    void Stop(AudioVoice voice, float fadeSeconds) override;
    void SetPaused(bool paused) override { _paused = paused; }
    void SetTimeScale(float scale) override { _timeScale = scale; }

private:
    struct Voice
    {
        const AudioClip* Clip = nullptr;
        std::uint32_t Generation = 0;
        double Position = 0.0;
        float Gain = 0.0f;
        float TargetGain = 0.0f;
        float Pitch = 1.0f;
        float TargetPitch = 1.0f;
        // Gain lost per output frame while fading out; 0 when not fading.
        float FadeStep = 0.0f;
        float Fade = 1.0f;
        AudioVoiceSettings Settings;
    };

    Voice* Find(AudioVoice handle);
    std::size_t FreeSlot() const;
    // Adds one voice into the left channel of stereo (the mix is mono until the end); false once it has ended.
    bool Mix(Voice& voice, std::span<float> stereo);

    int _outputRate;
    // Clips by index; a clip's storage never moves once added (a replaced clip is overwritten in place only when no
    // voice plays it).
    std::vector<std::unique_ptr<AudioClip>> _clips;
    std::array<Voice, MaxVoices> _voices;
    bool _paused = false;
    float _timeScale = 1.0f;
    float _limiterGain = 1.0f;
    // The limiter's recovery per output frame, towards a gain of 1.
    float _limiterRelease;
    // How far gain and pitch move towards their targets per output frame.
    float _glide;
};
