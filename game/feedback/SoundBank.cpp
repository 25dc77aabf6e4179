#include "game/feedback/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
constexpr float Rate = static_cast<float>(SoundBank::SampleRate);
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// A small fixed-seed generator, so that the noise, and with it every clip, is the same on every run and platform.
class Noise
{
public:
    float Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }
    float Between(float low, float high) { return low + (high - low) * (Next() * 0.5f + 0.5f); }

private:
    std::uint32_t _state = 0x9E3779B9u;
};

int Frames(float seconds)
{
    return static_cast<int>(seconds * Rate);
}

// Rises over attack seconds, then falls off exponentially, reaching about -60 dB after decay seconds.
float Envelope(float t, float attack, float decay)
{
    if (t < 0.0f)
    {
        return 0.0f;
    }
    if (t < attack)
    {
        return t / attack;
    }
    return std::exp(-6.9f * (t - attack) / decay);
}

enum class Wave
{
    Sine,
    // Odd harmonics: hollow, like a chip tune's square.
    Square,
    // A sine with a bell's inharmonic partial.
    Bell,
};

float WaveAt(Wave wave, float phase)
{
    switch (wave)
    {
    case Wave::Sine:
        return std::sin(phase);
    case Wave::Square:
        return std::sin(phase) + std::sin(3.0f * phase) / 3.0f + std::sin(5.0f * phase) / 5.0f;
    case Wave::Bell:
        return std::sin(phase) + 0.4f * std::sin(2.76f * phase);
    }
    return 0.0f;
}

// A tone from startHz to endHz (a sweep when they differ), added at start seconds. Samples past the end of the clip
// wrap to its beginning when wrap is set (a loop's tail rings into its head).
void AddTone(std::vector<float>& clip, float start, float length, float startHz, float endHz, float amplitude,
             float attack, float decay, Wave wave = Wave::Sine, bool wrap = false)
{
    const int first = Frames(start);
    const int count = Frames(length);
    float phase = 0.0f;
    const int size = static_cast<int>(clip.size());
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / Rate;
        const float hz = startHz + (endHz - startHz) * (t / length);
        phase += TwoPi * hz / Rate;
        int at = first + i;
        if (at >= size)
        {
            if (!wrap)
            {
                break;
            }
            at %= size;
        }
        clip[static_cast<std::size_t>(at)] += amplitude * Envelope(t, attack, decay) * WaveAt(wave, phase);
    }
}

// Noise through a one-pole low-pass whose cut-off moves from startHz to endHz: a thud when low, a hiss when high.
void AddNoise(std::vector<float>& clip, Noise& noise, float start, float length, float startHz, float endHz,
              float amplitude, float attack, float decay, bool wrap = false)
{
    const int first = Frames(start);
    const int count = Frames(length);
    const int size = static_cast<int>(clip.size());
    float low = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / Rate;
        const float hz = startHz + (endHz - startHz) * (t / length);
        const float k = 1.0f - std::exp(-TwoPi * hz / Rate);
        low += k * (noise.Next() - low);
        int at = first + i;
        if (at >= size)
        {
            if (!wrap)
            {
                break;
            }
            at %= size;
        }
        clip[static_cast<std::size_t>(at)] += amplitude * Envelope(t, attack, decay) * low;
    }
}

// Scales the clip so that its loudest sample reaches peak.
void Normalize(std::vector<float>& clip, float peak)
{
    float loudest = 0.0f;
    for (const float sample : clip)
    {
        loudest = std::max(loudest, std::abs(sample));
    }
    if (loudest > 0.0f)
    {
        for (float& sample : clip)
        {
            sample *= peak / loudest;
        }
    }
}

// A pin's knock: a short wooden tock with an inharmonic ring and a click of noise on top.
void AddKnock(std::vector<float>& clip, Noise& noise, float start, float hz, float amplitude)
{
    AddTone(clip, start, 0.12f, hz, hz * 0.85f, amplitude, 0.001f, 0.08f);
    AddTone(clip, start, 0.06f, hz * 2.7f, hz * 2.5f, amplitude * 0.35f, 0.001f, 0.04f);
    AddNoise(clip, noise, start, 0.02f, 6000.0f, 2500.0f, amplitude * 0.8f, 0.0005f, 0.015f);
}

// Makes a loop of the clip's first loopSeconds: its remainder is crossfaded into its head, so the end runs on into
// the beginning.
void Loop(std::vector<float>& clip, float loopSeconds)
{
    const std::size_t length = static_cast<std::size_t>(Frames(loopSeconds));
    const std::size_t fade = clip.size() - length;
    for (std::size_t i = 0; i < fade; ++i)
    {
        const float in = static_cast<float>(i) / static_cast<float>(fade);
        clip[i] = clip[i] * in + clip[length + i] * (1.0f - in);
    }
    clip.resize(length);
}

AudioClip Made(std::string_view name, float seconds, float peak, auto&& compose)
{
    AudioClip clip{std::string(name), SoundBank::SampleRate,
                   std::vector<float>(static_cast<std::size_t>(Frames(seconds)))};
    compose(clip.Samples);
    Normalize(clip.Samples, peak);
    return clip;
}

std::vector<AudioClip> MakeAll()
{
    Noise noise;
    std::vector<AudioClip> clips;
    // A seamless second of rumble: low noise with bumps twelve times a second, made a little longer and crossfaded.
    clips.push_back(Made(SoundBank::Roll, 1.2f, 0.6f,
                         [&](std::vector<float>& clip)
                         {
                             AddNoise(clip, noise, 0.0f, 1.2f, 180.0f, 180.0f, 1.0f, 0.0f, 1000.0f);
                             for (int bump = 0; bump < 15; ++bump)
                             {
                                 AddTone(clip, bump / 12.0f, 0.12f, 70.0f, 55.0f, 0.25f, 0.01f, 0.1f);
                             }
                             Loop(clip, 1.0f);
                         }));
    clips.push_back(Made(SoundBank::PinHit, 0.15f, 0.8f,
                         [&](std::vector<float>& clip) { AddKnock(clip, noise, 0.0f, 620.0f, 1.0f); }));
    clips.push_back(Made(SoundBank::PinClatter, 0.35f, 0.7f,
                         [&](std::vector<float>& clip)
                         {
                             for (int knock = 0; knock < 3; ++knock)
                             {
                                 AddKnock(clip, noise, noise.Between(0.0f, 0.15f), noise.Between(650.0f, 1100.0f),
                                          noise.Between(0.5f, 1.0f));
                             }
                         }));
    // Many pins at once: a burst of knocks over a wash of noise and a low thump, one sound rather than a pile.
    clips.push_back(Made(SoundBank::PinCrash, 0.9f, 0.85f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.3f, 110.0f, 60.0f, 1.0f, 0.002f, 0.25f);
                             AddNoise(clip, noise, 0.0f, 0.9f, 5000.0f, 1200.0f, 1.4f, 0.004f, 0.6f);
                             for (int knock = 0; knock < 16; ++knock)
                             {
                                 const float at = 0.45f * std::pow(noise.Between(0.0f, 1.0f), 1.6f);
                                 AddKnock(clip, noise, at, noise.Between(550.0f, 1250.0f), noise.Between(0.4f, 0.9f));
                             }
                         }));
    // Up an arpeggio to a held chord.
    clips.push_back(Made(SoundBank::Strike, 1.2f, 0.6f,
                         [&](std::vector<float>& clip)
                         {
                             const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
                             for (int i = 0; i < 4; ++i)
                             {
                                 AddTone(clip, 0.08f * i, 0.3f, notes[i], notes[i], 0.5f, 0.004f, 0.25f, Wave::Square);
                             }
                             for (const float note : notes)
                             {
                                 AddTone(clip, 0.32f, 0.88f, note, note, 0.3f, 0.01f, 0.85f, Wave::Square);
                             }
                         }));
    clips.push_back(Made(SoundBank::Split, 0.8f, 0.55f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.5f, 783.99f, 783.99f, 0.6f, 0.003f, 0.4f, Wave::Bell);
                             AddTone(clip, 0.12f, 0.68f, 1174.66f, 1174.66f, 0.6f, 0.003f, 0.6f, Wave::Bell);
                         }));
    clips.push_back(Made(SoundBank::SpeedUp, 0.45f, 0.5f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.45f, 300.0f, 1300.0f, 0.6f, 0.02f, 0.45f, Wave::Square);
                             AddNoise(clip, noise, 0.0f, 0.45f, 800.0f, 7000.0f, 0.8f, 0.1f, 0.4f);
                         }));
    clips.push_back(Made(SoundBank::SpeedDown, 0.45f, 0.5f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.45f, 900.0f, 220.0f, 0.6f, 0.02f, 0.45f, Wave::Square);
                             AddNoise(clip, noise, 0.0f, 0.45f, 5000.0f, 500.0f, 0.6f, 0.02f, 0.4f);
                         }));
    // Down and away, wobbling, with a dull thud at the bottom.
    clips.push_back(Made(SoundBank::Fall, 1.0f, 0.6f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.75f, 700.0f, 90.0f, 0.7f, 0.01f, 0.9f, Wave::Square);
                             AddTone(clip, 0.0f, 0.75f, 714.0f, 92.0f, 0.4f, 0.01f, 0.9f, Wave::Square);
                             AddTone(clip, 0.7f, 0.3f, 90.0f, 45.0f, 1.0f, 0.003f, 0.25f);
                             AddNoise(clip, noise, 0.7f, 0.3f, 600.0f, 200.0f, 0.8f, 0.003f, 0.2f);
                         }));
    clips.push_back(Made(SoundBank::MeterTick, 0.04f, 0.45f,
                         [&](std::vector<float>& clip)
                         { AddTone(clip, 0.0f, 0.04f, 1900.0f, 1700.0f, 1.0f, 0.0005f, 0.025f); }));
    clips.push_back(Made(SoundBank::MeterConfirm, 0.35f, 0.6f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.15f, 880.0f, 880.0f, 0.6f, 0.002f, 0.12f, Wave::Square);
                             AddTone(clip, 0.08f, 0.27f, 1318.5f, 1318.5f, 0.6f, 0.002f, 0.25f, Wave::Square);
                         }));
    clips.push_back(Made(SoundBank::FinalShot, 0.8f, 0.7f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.25f, 90.0f, 40.0f, 1.0f, 0.002f, 0.2f);
                             AddNoise(clip, noise, 0.0f, 0.8f, 400.0f, 6000.0f, 1.0f, 0.05f, 0.75f);
                         }));
    clips.push_back(Made(SoundBank::Coin, 0.3f, 0.45f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.08f, 1567.98f, 1567.98f, 0.6f, 0.001f, 0.07f, Wave::Bell);
                             AddTone(clip, 0.05f, 0.25f, 2093.0f, 2093.0f, 0.6f, 0.001f, 0.22f, Wave::Bell);
                         }));
    clips.push_back(Made(SoundBank::Click, 0.05f, 0.4f,
                         [&](std::vector<float>& clip)
                         {
                             AddTone(clip, 0.0f, 0.05f, 1250.0f, 900.0f, 1.0f, 0.0005f, 0.03f);
                             AddNoise(clip, noise, 0.0f, 0.01f, 8000.0f, 8000.0f, 0.5f, 0.0005f, 0.006f);
                         }));
    // Four bars at 120 beats a minute, C - Am - F - G: bass on the beats, a plucked arpeggio in eighths, a soft kick on
    // one and three and a tick of hi-hat between. Every tail wraps, so the loop joins without a seam.
    clips.push_back(Made(
        SoundBank::MenuMusic, 8.0f, 0.35f,
        [&](std::vector<float>& clip)
        {
            constexpr float Beat = 0.5f;
            const float bass[] = {65.41f, 55.0f, 43.65f, 49.0f};
            const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                                        {220.0f, 261.63f, 329.63f},
                                        {174.61f, 220.0f, 261.63f},
                                        {196.0f, 246.94f, 293.66f}};
            for (int bar = 0; bar < 4; ++bar)
            {
                for (int beat = 0; beat < 4; ++beat)
                {
                    const float at = (bar * 4 + beat) * Beat;
                    AddTone(clip, at, Beat, bass[bar], bass[bar], 0.5f, 0.01f, 0.45f, Wave::Sine, true);
                    if (beat % 2 == 0)
                    {
                        AddTone(clip, at, 0.2f, 120.0f, 45.0f, 0.5f, 0.002f, 0.15f, Wave::Sine, true);
                    }
                    AddNoise(clip, noise, at + Beat / 2, 0.05f, 9000.0f, 9000.0f, 0.12f, 0.001f, 0.03f, true);
                    for (int eighth = 0; eighth < 2; ++eighth)
                    {
                        const float note = chords[bar][(beat * 2 + eighth) % 3] * 2.0f;
                        AddTone(clip, at + eighth * Beat / 2, 0.4f, note, note, 0.18f, 0.004f, 0.3f, Wave::Bell, true);
                    }
                }
            }
        }));
    return clips;
}
} // namespace

const std::vector<AudioClip>& SoundBank::Clips()
{
    static const std::vector<AudioClip> clips = MakeAll();
    return clips;
}
