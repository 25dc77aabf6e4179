/*
 * Mixes clips into interleaved stereo. Play puts a clip into a slot and returns a handle; SetVoice
 * and Stop only leave targets and fade steps there, which Mix works towards frame by frame when
 * Render runs. Render sums the voices into the left channel, frees the slots of those that ended,
 * then limits the sum and copies it to both channels. A slot is free exactly when its Clip is
 * null.
 */
#include "engine/platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace
{
// A voice handle holds the voice's slot in its low byte and the slot's generation above it.
constexpr std::uint32_t SlotBits = 8;
// Slot 3 in generation 2 gives the handle 2 * 256 + 3 = 515.
constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;
// The limiter recovers over about a fifth of a second; gain and pitch glide over about 10 ms.
constexpr float LimiterReleaseSeconds = 0.2f;
constexpr float GlideSeconds = 0.01f;
} // namespace

// A rate below 1 is raised to 1 so the divisions hold. At 48000 the limiter recovers 1/9600 per
// frame and the glide is 1/480.
AudioMixer::AudioMixer(int outputRate)
    : _outputRate(std::max(outputRate, 1)), _limiterRelease(1.0f / (LimiterReleaseSeconds * _outputRate)),
      _glide(1.0f / (GlideSeconds * _outputRate))
{
}

int AudioMixer::ActiveVoices() const
{
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& voice) { return voice.Clip != nullptr; }));
}

void AudioMixer::AddClip(const AudioClip& clip)
{
    const auto found =
        std::find_if(_clips.begin(), _clips.end(),
                     [&clip](const std::unique_ptr<AudioClip>& kept) { return kept->Name == clip.Name; });
    if (found == _clips.end())
    {
        _clips.push_back(std::make_unique<AudioClip>(clip));
        return;
    }
    // Voices of the old clip end first: they point into its samples.
    for (Voice& voice : _voices)
    {
        if (voice.Clip == found->get())
        {
            voice.Clip = nullptr;
        }
    }
    **found = clip;
}

bool AudioMixer::HasClip(std::string_view name) const
{
    return std::any_of(_clips.begin(), _clips.end(),
                       [name](const std::unique_ptr<AudioClip>& clip) { return clip->Name == name; });
}

std::size_t AudioMixer::FreeSlot() const
{
    // MaxVoices stands for no slot found.
    std::size_t best = MaxVoices;
    for (std::size_t slot = 0; slot < MaxVoices; ++slot)
    {
        const Voice& voice = _voices[slot];
        if (voice.Clip == nullptr)
        {
            return slot;
        }
        const bool cuttable = !voice.Settings.Loop && voice.Settings.Bus == AudioBus::Effects;
        // Compares the loudness after fading: gain 0.8 faded to 0.25 counts as 0.2 and goes before
        // a steady 0.5. On a tie the lower slot is taken.
        if (cuttable && (best == MaxVoices || voice.Gain * voice.Fade < _voices[best].Gain * _voices[best].Fade))
        {
            best = slot;
        }
    }
    return best;
}

AudioVoice AudioMixer::Play(std::string_view clip, const AudioVoiceSettings& settings)
{
    const auto found = std::find_if(_clips.begin(), _clips.end(),
                                    [clip](const std::unique_ptr<AudioClip>& kept) { return kept->Name == clip; });
    if (found == _clips.end() || (*found)->Samples.empty())
    {
        return 0;
    }
    // Looked up only after the clip is known to be playable, so a failed Play cuts nothing.
    const std::size_t slot = FreeSlot();
    if (slot == MaxVoices)
    {
        return 0;
    }
    Voice& voice = _voices[slot];
    // The generation outlives the reset below, so handles to the slot's earlier sound stop
    // matching. It is at least 1 here, which keeps slot 0's first handle at 256 rather than 0.
    const std::uint32_t generation = voice.Generation + 1;
    voice = Voice{};
    voice.Clip = found->get();
    voice.Generation = generation;
    // Gain and pitch start at their targets; only later changes glide.
    voice.Gain = voice.TargetGain = std::max(settings.Gain, 0.0f);
    voice.Pitch = voice.TargetPitch = std::max(settings.Pitch, 0.0f);
    voice.Settings = settings;
    return (generation << SlotBits) | static_cast<std::uint32_t>(slot);
}

AudioMixer::Voice* AudioMixer::Find(AudioVoice handle)
{
    const std::uint32_t slot = handle & SlotMask;
    // The low byte can name 256 slots but the array has just MaxVoices.
    if (handle == 0 || slot >= MaxVoices)
    {
        return nullptr;
    }
    Voice& voice = _voices[slot];
    return voice.Clip != nullptr && voice.Generation == (handle >> SlotBits) ? &voice : nullptr;
}

void AudioMixer::SetVoice(AudioVoice handle, float gain, float pitch)
{
    if (Voice* voice = Find(handle))
    {
        voice->TargetGain = std::max(gain, 0.0f);
        voice->TargetPitch = std::max(pitch, 0.0f);
    }
}

void AudioMixer::Stop(AudioVoice handle, float fadeSeconds)
{
    Voice* voice = Find(handle);
    if (voice == nullptr)
    {
        return;
    }
    if (fadeSeconds <= 0.0f)
    {
        voice->Clip = nullptr;
        return;
    }
    // The faster of two fades wins, so a later, longer Stop cannot draw out one under way. Half a
    // second at 48000 is 1/24000 per frame.
    voice->FadeStep = std::max(voice->FadeStep, 1.0f / (fadeSeconds * _outputRate));
}

bool AudioMixer::Mix(Voice& voice, std::span<float> stereo)
{
    const std::vector<float>& samples = voice.Clip->Samples;
    const double length = static_cast<double>(samples.size());
    // Clip samples per output frame at pitch 1: a 44100 clip in a 48000 output advances 0.91875.
    const double baseRate = static_cast<double>(voice.Clip->SampleRate) / _outputRate;
    const float timeScale = voice.Settings.FollowsTimeScale ? _timeScale : 1.0f;
    for (std::size_t frame = 0; frame + 1 < stereo.size(); frame += 2)
    {
        // Gain moves in a straight line, at most _glide per frame, while pitch covers a fixed
        // share of what is left, 1/120 per frame at 48000. The cap at 1 stops pitch overshooting
        // at very low output rates.
        voice.Gain += std::clamp(voice.TargetGain - voice.Gain, -_glide, _glide);
        voice.Pitch += (voice.TargetPitch - voice.Pitch) * std::min(_glide * 4.0f, 1.0f);
        if (voice.FadeStep > 0.0f)
        {
            voice.Fade -= voice.FadeStep;
            if (voice.Fade <= 0.0f)
            {
                return false;
            }
        }
        const std::size_t index = static_cast<std::size_t>(voice.Position);
        const float fraction = static_cast<float>(voice.Position - static_cast<double>(index));
        // Past the last sample a loop blends into its first one, so the seam is interpolated too;
        // a single play holds the last sample.
        const std::size_t next = index + 1 < samples.size() ? index + 1 : (voice.Settings.Loop ? 0 : index);
        const float sample = samples[index] + (samples[next] - samples[index]) * fraction;
        stereo[frame] += sample * voice.Gain * voice.Fade;

        voice.Position += baseRate * voice.Pitch * timeScale;
        if (voice.Position >= length)
        {
            if (!voice.Settings.Loop)
            {
                return false;
            }
            // Keeps the fraction, so loops stay in time, and copes with steps longer than the
            // clip: 250.5 in a clip of 100 becomes 50.5.
            voice.Position = std::fmod(voice.Position, length);
        }
    }
    return true;
}

void AudioMixer::Render(std::span<float> stereo)
{
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    // Returns before any voice is touched, so positions, glides and fades all stand still.
    if (_paused)
    {
        return;
    }
    for (Voice& voice : _voices)
    {
        if (voice.Clip != nullptr && !Mix(voice, stereo))
        {
            voice.Clip = nullptr;
        }
    }
    // The limiter: a sample that would pass the ceiling lowers the gain at once to just reach it; afterwards the gain
    // creeps back towards 1.
    for (std::size_t frame = 0; frame + 1 < stereo.size(); frame += 2)
    {
        float sample = stereo[frame];
        // An infinite sample would drive the limiter gain to 0, and a NaN would pass through the
        // clamp.
        if (!std::isfinite(sample))
        {
            sample = 0.0f;
        }
        _limiterGain = std::min(_limiterGain + _limiterRelease, 1.0f);
        const float level = std::abs(sample) * _limiterGain;
        if (level > Ceiling)
        {
            // A sum of 1.782 sets the gain to 0.5 and comes out at 0.891; at 48000 it then takes
            // 4800 frames to climb back to 1.
            _limiterGain = Ceiling / std::abs(sample);
        }
        const float out = std::clamp(sample * _limiterGain, -Ceiling, Ceiling);
        stereo[frame] = out;
        stereo[frame + 1] = out;
    }
}
