#pragma once

#include <cstdint>
#include <string_view>

struct AudioClip;

// Where a voice's sound goes: effects follow the game, music the menus.
enum class AudioBus
{
    Effects,
    Music,
};

// How a voice starts. Gain is linear (1 plays the clip as it is), Pitch a playback-rate factor (2 is an octave up).
struct AudioVoiceSettings
{
    float Gain = 1.0f;
    float Pitch = 1.0f;
    bool Loop = false;
    AudioBus Bus = AudioBus::Effects;
    // Plays slower and lower while the game's time runs slow.
    bool FollowsTimeScale = false;
};

// Names one playing voice. 0 is no voice; a handle whose voice has ended (or been taken for another sound) is
// ignored by every call.
using AudioVoice = std::uint32_t;

// The device's sound output. Game code reaches the current one through Audio::Device(). Calls return at once;
// what they start is heard from the device's next mix on. Main thread only.
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    // Keeps a copy of the clip under its name, in place of any clip of that name.
    virtual void AddClip(const AudioClip& clip) = 0;
    virtual bool HasClip(std::string_view name) const = 0;

    // Starts the named clip. 0 when the clip is unknown, or when every voice is busy with sounds that may not be cut.
    virtual AudioVoice Play(std::string_view clip, const AudioVoiceSettings& settings) = 0;
    // Changes a playing voice; the device glides to the new values over a few milliseconds, so they do not click.
    virtual void SetVoice(AudioVoice voice, float gain, float pitch) = 0;
    // Fades the voice out over fadeSeconds (0 cuts it) and ends it.
    virtual void Stop(AudioVoice voice, float fadeSeconds) = 0;

    // While paused every voice holds where it is and the device plays silence.
    virtual void SetPaused(bool paused) = 0;
    // The game's time scale: voices that follow it play at their pitch times this.
    virtual void SetTimeScale(float scale) = 0;
};
