/*
 * Checks the samples of the sound bank directly, without playing them. The first test looks up
 * every cue by name and measures its peak; the second takes the two looping cues and compares the
 * jump from their end back to their start with the jumps inside them.
 */
#include "game/feedback/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
TEST(SoundBankTest, EveryCueIsMadeAudibleAndBelowFullScale)
{
    const std::string_view cues[] = {SoundBank::Roll,      SoundBank::PinHit,       SoundBank::PinClatter,
                                     SoundBank::PinCrash,  SoundBank::Strike,       SoundBank::Split,
                                     SoundBank::SpeedUp,   SoundBank::SpeedDown,    SoundBank::Fall,
                                     SoundBank::MeterTick, SoundBank::MeterConfirm, SoundBank::FinalShot,
                                     SoundBank::Coin,      SoundBank::Click,        SoundBank::MenuMusic};
    const std::vector<AudioClip>& clips = SoundBank::Clips();
    // The equal count, together with finding each name below, rules out an extra clip as well as a
    // missing one.
    ASSERT_EQ(clips.size(), std::size(cues));
    for (const std::string_view cue : cues)
    {
        const auto clip =
            std::find_if(clips.begin(), clips.end(), [cue](const AudioClip& made) { return made.Name == cue; });
        ASSERT_NE(clip, clips.end()) << cue;
        EXPECT_EQ(clip->SampleRate, SoundBank::SampleRate);
        float peak = 0.0f;
        for (const float sample : clip->Samples)
        {
            // Has to come before the peak: std::max keeps its first argument when compared with a
            // NaN, so a bad sample would vanish from the result.
            ASSERT_TRUE(std::isfinite(sample)) << cue;
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_GT(peak, 0.3f) << cue;
        EXPECT_LE(peak, 0.9f) << cue;
    }
    EXPECT_EQ(&SoundBank::Clips(), &clips) << "made once";
}

TEST(SoundBankTest, TheLoopsJoinWithoutAClick)
{
    for (const std::string_view loop : {SoundBank::Roll, SoundBank::MenuMusic})
    {
        const std::vector<AudioClip>& clips = SoundBank::Clips();
        const auto clip =
            std::find_if(clips.begin(), clips.end(), [loop](const AudioClip& made) { return made.Name == loop; });
        ASSERT_NE(clip, clips.end());
        // The step across the seam is no bigger than the clip's own steps from sample to sample.
        float largestStep = 0.0f;
        // Starts at 1 because each sample is compared with the one before it. Inner steps of 0.02,
        // 0.05 and 0.03 would allow a seam of up to 0.05.
        for (std::size_t i = 1; i < clip->Samples.size(); ++i)
        {
            largestStep = std::max(largestStep, std::abs(clip->Samples[i] - clip->Samples[i - 1]));
        }
        // In a loop the first sample follows the last, so this difference is the step that is
        // heard at the seam.
        EXPECT_LE(std::abs(clip->Samples.front() - clip->Samples.back()), largestStep) << loop;
    }
}
} // namespace
