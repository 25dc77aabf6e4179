/*
 * Keeps two records, the calls as text and the sounds started. Play writes to both, and Stop uses
 * the started list to turn a handle back into a clip name. ClearCalls leaves that list alone, so
 * handles stay valid after it.
 */
#include "engine/platform/RecordingAudio.h"

#include "engine/platform/AudioClip.h"

#include <fmt/format.h>

#include <algorithm>

std::vector<std::string> RecordingAudio::Played() const
{
    std::vector<std::string> played;
    for (const Started& started : _started)
    {
        played.push_back(started.Clip);
    }
    return played;
}

AudioVoiceSettings RecordingAudio::LastSettings(std::string_view clip) const
{
    // Searches from the newest start backwards, so a clip played twice gives its second settings.
    const auto found = std::find_if(_started.rbegin(), _started.rend(),
                                    [clip](const Started& started) { return started.Clip == clip; });
    return found != _started.rend() ? found->Settings : AudioVoiceSettings{};
}

void RecordingAudio::AddClip(const AudioClip& clip)
{
    if (!HasClip(clip.Name))
    {
        _clips.push_back(clip.Name);
    }
}

bool RecordingAudio::HasClip(std::string_view name) const
{
    return std::find(_clips.begin(), _clips.end(), name) != _clips.end();
}

AudioVoice RecordingAudio::Play(std::string_view clip, const AudioVoiceSettings& settings)
{
    // Recorded before the lookup, so an unknown clip appears in the calls but not in Played.
    _calls.push_back(fmt::format("Play({}{})", clip, settings.Loop ? ", loop" : ""));
    if (!HasClip(clip))
    {
        return 0;
    }
    // The first sound started gets 1, the third gets 3; 0 is left to mean that nothing started.
    // Removing entries from the list would hand out a handle twice.
    const AudioVoice voice = static_cast<AudioVoice>(_started.size() + 1);
    _started.push_back({voice, std::string(clip), settings});
    return voice;
}

void RecordingAudio::Stop(AudioVoice voice, float)
{
    const auto found = std::find_if(_started.begin(), _started.end(),
                                    [voice](const Started& started) { return started.Voice == voice; });
    // The entry stays in the list, so a second Stop of the same handle records the clip's name
    // again.
    _calls.push_back(fmt::format("Stop({})", found != _started.end() ? found->Clip : "?"));
}

void RecordingAudio::SetPaused(bool paused)
{
    _calls.push_back(fmt::format("SetPaused({})", paused));
}

void RecordingAudio::SetTimeScale(float scale)
{
    _calls.push_back(fmt::format("SetTimeScale({})", scale));
}
