#pragma once

#include "engine/platform/AudioDevice.h"

#include <string>
#include <vector>

// A sound device for tests: keeps the names of the clips it is given and records every call, oldest first, as text
// such as "Play(roll, loop)", "SetPaused(true)" or "Stop(roll)"; SetVoice is counted, not recorded, because a rolling
// sound changes it every frame. Play hands out a new handle for every known clip.
class RecordingAudio final : public AudioDevice
{
public:
    const std::vector<std::string>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }
    // The clips started, in order, without the other calls.
    std::vector<std::string> Played() const;
    int SetVoiceCount() const { return _setVoiceCount; }
    // The settings of the latest Play of that clip; default settings when it never played.
    AudioVoiceSettings LastSettings(std::string_view clip) const;

    void AddClip(const AudioClip& clip) override;
    bool HasClip(std::string_view name) const override;
    AudioVoice Play(std::string_view clip, const AudioVoiceSettings& settings) override;
    void SetVoice(AudioVoice, float, float) override { ++_setVoiceCount; }
    void Stop(AudioVoice voice, float fadeSeconds) override;
    void SetPaused(bool paused) override;
    void SetTimeScale(float scale) override;

private:
    struct Started
    {
        AudioVoice Voice;
        std::string Clip;
        AudioVoiceSettings Settings;
    };

    std::vector<std::string> _clips;
    std::vector<Started> _started;
    std::vector<std::string> _calls;
    int _setVoiceCount = 0;
};
