/*
 * Turns each call into one line of text for tests to compare.
 */
#include "engine/platform/RecordingHaptics.h"

#include "engine/platform/HapticClip.h"

#include <fmt/format.h>

void RecordingHaptics::PlayPreset(HapticPresetType preset)
{
    _calls.push_back(fmt::format("PlayPreset({})", NameOf(preset)));
}

void RecordingHaptics::PlayConstant(float amplitude, float frequency, float duration)
{
    // Floats are written in their shortest exact form, so 0.7f gives "0.7" and 1.0f gives "1".
    _calls.push_back(fmt::format("PlayConstant({}, {}, {})", amplitude, frequency, duration));
}

void RecordingHaptics::PlayEmphasis(float amplitude, float frequency)
{
    _calls.push_back(fmt::format("PlayEmphasis({}, {})", amplitude, frequency));
}

void RecordingHaptics::LoadClip(const HapticClip& clip)
{
    // The envelope is left out: clips that share a name look alike in the record.
    _calls.push_back(fmt::format("LoadClip({})", clip.Name));
}

void RecordingHaptics::SetClipLooping(bool looping)
{
    _calls.push_back(fmt::format("SetClipLooping({})", looping));
}
