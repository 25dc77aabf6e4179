/*
 * Tests the conversion from frame time to a rate, and the window of recent samples from which the
 * highest, lowest and average rates are taken. The scene tests run frames of chosen lengths and
 * read the three results from a counter that has the development build and ShowFPS switched on.
 * Frame lengths that are powers of two keep the expected numbers exact, so the integer averages
 * can be worked out by hand.
 */
#include "game/presentation/FPSCounter.h"

#include "engine/core/Time.h"
#include "tests/game/presentation/OverlayTestScene.h"

#include <limits>

namespace
{
constexpr int Saturated = std::numeric_limits<int>::max();

TEST(FPSCounterTest, FrameRateTruncatesAndSaturatesBeyondTheIntegerRange)
{
    // columns: unscaled frame time in seconds, sample
    const std::pair<float, int> rows[] = {
        {0.0167f, 59}, // 59.88, truncated rather than rounded
        {0.5f, 2},
        {0.3333f, 3},
        {0.0f, Saturated},   // 1 / 0 is infinite
        {1e-12f, Saturated}, // 10^12 frames a second fit no 32-bit integer
        {-0.0f, std::numeric_limits<int>::min()},
    };
    for (const auto& [seconds, sample] : rows)
    {
        // Dividing by negative zero gives negative infinity, which is why the last row expects the
        // smallest integer instead of the largest.
        EXPECT_EQ(FPSCounter::FrameRate(seconds), sample) << seconds;
    }
}

class FPSCounterScene : public OverlayTestScene
{
protected:
    // Both switches are needed for measuring, so they are set before a test adds its counter; the
    // last test turns them off one at a time.
    FPSCounterScene()
    {
        DevelopmentBuild::Override(true);
        Debug.ShowFPS = true;
    }
    FPSCounter& AddCounter(int frameRange)
    {
        FPSCounter& counter = Add("FPS", *ScreenObject).AddComponent<FPSCounter>();
        counter.frameRange = frameRange;
        return counter;
    }
};

TEST_F(FPSCounterScene, EmptySlotsCountAsZeroUntilTheWindowIsFull)
{
    const FPSCounter& counter = AddCounter(4);
    // Frames of 1/32 s and 1/64 s: exact in binary, so the samples are exactly 32 and 64.
    Frame(1.0 / 32.0);
    // The window holds 32, 0, 0, 0: the average is 32 / 4 = 8, and an empty slot supplies the
    // lowest value.
    EXPECT_EQ(counter.HighestFPS(), 32);
    EXPECT_EQ(counter.LowestFPS(), 0);
    EXPECT_EQ(counter.AverageFPS(), 8);
    Frame(1.0 / 64.0);
    Frame(1.0 / 64.0);
    Frame(1.0 / 32.0);
    // With 32, 64, 64, 32 in the window no zero is left, and the average is 192 / 4 = 48.
    EXPECT_EQ(counter.HighestFPS(), 64);
    EXPECT_EQ(counter.LowestFPS(), 32);
    EXPECT_EQ(counter.AverageFPS(), 48);
    // The fifth frame overwrites the first slot.
    Frame(1.0 / 64.0);
    // Now 64, 64, 64, 32 gives 224 / 4 = 56; had the window grown instead, 256 / 5 would give 51.
    EXPECT_EQ(counter.AverageFPS(), 56);
}

TEST_F(FPSCounterScene, AFrameRangeOfZeroOrLessMeasuresTheLastFrameAlone)
{
    for (const int frameRange : {0, -3})
    {
        FPSCounter& counter = AddCounter(frameRange);
        Frame(1.0 / 32.0);
        Frame(1.0 / 64.0);
        // The counter writes the corrected range back to its public field, so a later reader sees
        // 1 and not the value that was set.
        EXPECT_EQ(counter.frameRange, 1) << frameRange;
        EXPECT_EQ(counter.HighestFPS(), 64) << frameRange;
        EXPECT_EQ(counter.AverageFPS(), 64) << frameRange;
        EXPECT_EQ(counter.LowestFPS(), 64) << frameRange;
        GameObject::Destroy(counter.GetGameObject());
    }
}

TEST_F(FPSCounterScene, AChangedFrameRangeRebuildsTheWindow)
{
    FPSCounter& counter = AddCounter(2);
    Frames(2, 1.0 / 32.0);
    EXPECT_EQ(counter.LowestFPS(), 32);
    counter.frameRange = 3;
    Frame(1.0 / 32.0);
    EXPECT_EQ(counter.LowestFPS(), 0) << "the new window starts with zeros";
    // The single sample of 32 is spread over three slots, and 32 / 3 is truncated to 10.
    EXPECT_EQ(counter.AverageFPS(), 10);
}

TEST_F(FPSCounterScene, AWindowOfZeroLengthFramesSaturatesWithoutOverflow)
{
    const FPSCounter& counter = AddCounter(3);
    Frames(3, 0.0);
    EXPECT_EQ(counter.HighestFPS(), Saturated);
    EXPECT_EQ(counter.LowestFPS(), Saturated);
    // Three times the largest 32-bit integer does not fit in 32 bits, so the sum needs a wider
    // type before it is divided by 3.
    EXPECT_EQ(counter.AverageFPS(), Saturated) << "the sum of three saturated samples stays exact";
}

TEST_F(FPSCounterScene, MeasuresOnTheUnscaledClock)
{
    const FPSCounter& counter = AddCounter(1);
    Frame(1.0 / 60.0);
    // On the scaled clock the next frame would last 1/128 s and read as 128; the expected 32 comes
    // from its real length. The window of one slot has dropped the earlier frame.
    Time::SetTimeScale(0.25f);
    Frame(1.0 / 32.0);
    EXPECT_EQ(counter.AverageFPS(), 32);
}

TEST_F(FPSCounterScene, MeasuresNothingOutsideADevelopmentBuildWithShowFPS)
{
    // columns: development build, ShowFPS
    const std::pair<bool, bool> rows[] = {{false, true}, {true, false}};
    for (const auto& [development, showFPS] : rows)
    {
        DevelopmentBuild::Override(development);
        Debug.ShowFPS = showFPS;
        const FPSCounter& counter = AddCounter(1);
        Frames(2, 1.0 / 32.0);
        EXPECT_EQ(counter.HighestFPS(), 0) << development << showFPS;
        EXPECT_EQ(counter.AverageFPS(), 0) << development << showFPS;
    }
}
} // namespace
