/*
 * Plays short hand-made clips through an AudioMixer and compares the rendered samples, voice
 * counts and handles with values worked out by hand. The clips have the same rate as the mixer, so
 * at pitch 1 each output frame takes the next clip sample and a sample's value shows where
 * playback stands. The tests move playback forward by calling the Render helper, so the order of
 * Play, Render, Stop and SetPaused is part of what is checked.
 */
#include "engine/platform/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// At 1000 frames a second one frame lasts a millisecond, so a time in seconds turns into frames
// easily: a fade of 0.02 s is 20 frames.
constexpr int Rate = 1000;

AudioClip Constant(const char* name, float value, int frames)
{
    return AudioClip{name, Rate, std::vector<float>(static_cast<std::size_t>(frames), value)};
}

// Each sample is its index divided by the length, so a rendered value tells the clip position.
// With 8 frames the samples run 0, 0.125 up to 0.875 and never reach 1.
AudioClip Ramp(const char* name, int frames)
{
    AudioClip clip{name, Rate, {}};
    for (int i = 0; i < frames; ++i)
    {
        clip.Samples.push_back(static_cast<float>(i) / static_cast<float>(frames));
    }
    return clip;
}

// frames of stereo output; returns the left channel after checking that the right one matches it.
std::vector<float> Render(AudioMixer& mixer, int frames)
{
    // Left and right samples alternate, so a frame takes two floats and the loop below steps by
    // two.
    std::vector<float> stereo(static_cast<std::size_t>(frames) * 2);
    mixer.Render(stereo);
    std::vector<float> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2)
    {
        EXPECT_EQ(stereo[i], stereo[i + 1]) << "frame " << i / 2;
        left.push_back(stereo[i]);
    }
    return left;
}

// Settings not named here keep their defaults; a test that needs another bus or the time scale
// changes the returned copy.
AudioVoiceSettings With(float gain, bool loop = false, float pitch = 1.0f)
{
    AudioVoiceSettings settings;
    settings.Gain = gain;
    settings.Loop = loop;
    settings.Pitch = pitch;
    return settings;
}

TEST(AudioMixerTest, AClipPlaysAsItIsThenEndsAndFreesItsVoice)
{
    AudioMixer mixer(Rate);
    mixer.AddClip(Ramp("ramp", 8));
    // Handle 0 means that no voice was started, here because no clip has that name.
    EXPECT_EQ(mixer.Play("missing", With(1.0f)), 0u);
    ASSERT_NE(mixer.Play("ramp", With(0.5f)), 0u);
    // Two frames more than the clip holds, so the end of the voice falls inside this render.
    const std::vector<float> out = Render(mixer, 10);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(out[i], 0.5f * static_cast<float>(i) / 8.0f) << i;
    }
    EXPECT_EQ(out[8], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(AudioMixerTest, PitchAndTheTimeScaleSetThePlaybackRate)
{
    // columns: pitch, follows the time scale, time scale, frames until the 40-frame clip ends
    const struct
    {
        float Pitch;
        bool Follows;
        float TimeScale;
        // The clip's 40 frames divided by the playback rate, which is the pitch, times the time
        // scale if the voice follows it. In the last row 2 * 0.25 = 0.5, and 40 / 0.5 = 80.
        int Frames;
    } rows[] = {{1.0f, false, 0.5f, 40}, {2.0f, false, 1.0f, 20}, {1.0f, true, 0.5f, 80}, {2.0f, true, 0.25f, 80}};
    for (const auto& row : rows)
    {
        AudioMixer mixer(Rate);
        mixer.AddClip(Constant("tone", 0.25f, 40));
        mixer.SetTimeScale(row.TimeScale);
        AudioVoiceSettings settings = With(1.0f, false, row.Pitch);
        settings.FollowsTimeScale = row.Follows;
        mixer.Play("tone", settings);
        const std::vector<float> out = Render(mixer, 100);
        // The tone is above zero on each of its frames, so counting positive samples measures how
        // long it played. Rendering 100 frames leaves room for the longest row.
        const auto heard = std::count_if(out.begin(), out.end(), [](float sample) { return sample > 0.0f; });
        EXPECT_EQ(heard, row.Frames) << "pitch " << row.Pitch << ", scale " << row.TimeScale;
    }
}

TEST(AudioMixerTest, ALoopWrapsUntilStoppedAndAFadeEndsItWithoutAJump)
{
    AudioMixer mixer(Rate);
    mixer.AddClip(Ramp("ramp", 10));
    const AudioVoice loop = mixer.Play("ramp", With(1.0f, true));
    // The 10-sample loop wraps twice in 25 frames: frame 10 is sample 0 again and frame 21 is
    // sample 1, which is 0.1. The next render goes on from sample 5.
    const std::vector<float> first = Render(mixer, 25);
    EXPECT_FLOAT_EQ(first[10], 0.0f);
    EXPECT_FLOAT_EQ(first[21], 0.1f);

    mixer.Stop(loop, 0.02f);
    const std::vector<float> fading = Render(mixer, 30);
    // Frame 3 lies within the 20-frame fade and falls on ramp sample 8, so a stop that cut the
    // sound at once would give 0 here.
    EXPECT_GT(fading[3], 0.0f);
    EXPECT_EQ(fading[25], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    mixer.SetVoice(loop, 1.0f, 1.0f);
    mixer.Stop(loop, 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0) << "a stale handle changes nothing";
}

TEST(AudioMixerTest, AFullMixerCutsTheQuietestEffectButNeverALoopOrTheMusic)
{
    AudioMixer mixer(Rate);
    // Nothing is rendered in this test, so no voice reaches its end and the counts change only
    // through Play and Stop.
    mixer.AddClip(Constant("hit", 0.01f, 1000));
    // The music has the lowest gain of all, so a choice made by gain alone would cut it first.
    AudioVoiceSettings music = With(0.01f, true);
    music.Bus = AudioBus::Music;
    const AudioVoice musicVoice = mixer.Play("hit", music);
    std::vector<AudioVoice> effects;
    // Starts at 1 because the music already holds a voice. The gains rise from 0.51, which makes
    // the first effect the quietest one.
    for (std::size_t i = 1; i < AudioMixer::MaxVoices; ++i)
    {
        effects.push_back(mixer.Play("hit", With(0.5f + 0.01f * static_cast<float>(i))));
    }
    ASSERT_EQ(mixer.ActiveVoices(), static_cast<int>(AudioMixer::MaxVoices));

    const AudioVoice newcomer = mixer.Play("hit", With(1.0f));
    EXPECT_NE(newcomer, 0u);
    mixer.Stop(effects.front(), 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), static_cast<int>(AudioMixer::MaxVoices))
        << "the quietest effect was cut for the newcomer, so its old handle stops nothing";
    mixer.Stop(musicVoice, 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), static_cast<int>(AudioMixer::MaxVoices) - 1) << "the music kept its voice";

    AudioMixer loops(Rate);
    loops.AddClip(Constant("hum", 0.01f, 10));
    for (std::size_t i = 0; i < AudioMixer::MaxVoices; ++i)
    {
        // The loops are far quieter than the newcomer's gain of 1, yet being louder does not win
        // it a voice.
        loops.Play("hum", With(0.1f, true));
    }
    EXPECT_EQ(loops.Play("hum", With(1.0f)), 0u) << "no loop is cut for a new sound";
}

TEST(AudioMixerTest, ThePileOfEveryVoiceAtFullScaleStaysUnderTheCeilingAndQuietSoundsPassUntouched)
{
    AudioMixer mixer(Rate);
    AudioClip square{"square", Rate, {}};
    for (int i = 0; i < 400; ++i)
    {
        // Five samples up, then five down. The voices start together and stay in step, so their
        // peaks add up instead of cancelling out.
        square.Samples.push_back((i / 5) % 2 == 0 ? 1.0f : -1.0f);
    }
    mixer.AddClip(square);
    for (std::size_t i = 0; i < AudioMixer::MaxVoices; ++i)
    {
        mixer.Play("square", With(1.0f));
    }
    const std::vector<float> loud = Render(mixer, 400);
    float peak = 0.0f;
    for (const float sample : loud)
    {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_LE(peak, AudioMixer::Ceiling);
    EXPECT_GT(peak, 0.8f * AudioMixer::Ceiling) << "the limiter lowers the level, it does not mute";

    // Once the pile has ended the limiter lets go, and a quiet sound comes out as it went in.
    Render(mixer, Rate);
    // One second of silence has given the limiter's gain the time to climb back to 1.
    EXPECT_FLOAT_EQ(mixer.LimiterGain(), 1.0f);
    mixer.AddClip(Constant("soft", 0.3f, 10));
    mixer.Play("soft", With(1.0f));
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.3f);
}

TEST(AudioMixerTest, WhilePausedTheMixerIsSilentAndEveryVoiceHoldsItsPlace)
{
    AudioMixer mixer(Rate);
    mixer.AddClip(Ramp("ramp", 10));
    mixer.Play("ramp", With(1.0f));
    // Uses up samples 0, 0.1 and 0.2, so 0.3 must come next after the pause. Had the 20 paused
    // frames counted, the 10-sample clip would be over.
    Render(mixer, 3);
    mixer.SetPaused(true);
    const std::vector<float> paused = Render(mixer, 20);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float sample) { return sample == 0.0f; }));
    mixer.SetPaused(false);
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.3f);
}
} // namespace
