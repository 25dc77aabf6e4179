/*
 * Feeds the sound card from the game's own mixer. Open starts SDL's audio, opens the device and
 * hooks Fill into it; from then on SDL's audio thread asks Fill for samples while the game changes
 * clips and voices through the other methods. Both sides share one mixer and hold _lock for the
 * whole of each call to it, so a change lands between two buffers and not inside one.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fmt/format.h>

#include <span>

namespace
{
constexpr int OutputRate = 44100;
// About 23 ms a buffer at 44.1 kHz: short enough that a pin's knock is heard with its hit.
constexpr int BufferFrames = 1024;
} // namespace

Result<std::unique_ptr<SdlMixerAudio>> SdlMixerAudio::Open()
{
    // SDL counts these starts, so each success is paired with one quit: on the failure path below
    // or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        return Result<std::unique_ptr<SdlMixerAudio>>::Failure(
            fmt::format("The sound card cannot start: {}", SDL_GetError()));
    }
    // Float stereo at the mixer's rate exactly: SDL converts for the card, so the mixer renders only one format.
    if (Mix_OpenAudioDevice(OutputRate, AUDIO_F32SYS, 2, BufferFrames, nullptr, 0) != 0)
    {
        // The text is built before the quit, which could overwrite SDL's stored error.
        const std::string error = fmt::format("The sound card cannot open: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Result<std::unique_ptr<SdlMixerAudio>>::Failure(error);
    }
    // No mixing channels are needed, as all sound comes through the music hook.
    Mix_AllocateChannels(0);
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio(OutputRate));
    // The hook keeps a raw pointer; it stays valid because moving the unique_ptr out leaves the
    // object where it is.
    Mix_HookMusic(&SdlMixerAudio::Fill, audio.get());
    return audio;
}

SdlMixerAudio::~SdlMixerAudio()
{
    // Unhooking comes first: it waits for a running Fill, so none can touch _mixer once the
    // members are destroyed.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::Fill(void* self, std::uint8_t* stream, int length)
{
    auto& audio = *static_cast<SdlMixerAudio*>(self);
    // The length is in bytes: 1024 stereo frames arrive as 8192 and give 2048 floats.
    const std::span<float> stereo(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
    const std::lock_guard guard(audio._lock);
    audio._mixer.Render(stereo);
}

void SdlMixerAudio::AddClip(const AudioClip& clip)
{
    const std::lock_guard guard(_lock);
    _mixer.AddClip(clip);
}

bool SdlMixerAudio::HasClip(std::string_view name) const
{
    const std::lock_guard guard(_lock);
    return _mixer.HasClip(name);
}

AudioVoice SdlMixerAudio::Play(std::string_view clip, const AudioVoiceSettings& settings)
{
    const std::lock_guard guard(_lock);
    return _mixer.Play(clip, settings);
}

void SdlMixerAudio::SetVoice(AudioVoice voice, float gain, float pitch)
{
    const std::lock_guard guard(_lock);
    _mixer.SetVoice(voice, gain, pitch);
}

void SdlMixerAudio::Stop(AudioVoice voice, float fadeSeconds)
{
    const std::lock_guard guard(_lock);
    _mixer.Stop(voice, fadeSeconds);
}

void SdlMixerAudio::SetPaused(bool paused)
{
    const std::lock_guard guard(_lock);
    _mixer.SetPaused(paused);
}

void SdlMixerAudio::SetTimeScale(float scale)
{
    const std::lock_guard guard(_lock);
    _mixer.SetTimeScale(scale);
}
