/*
 * Plays a running points count, a knock-down message and the reward panel together, then compares
 * the allocation counter before and after 20 frames. The two frames after the events lie outside
 * the measured span, so the work those events start is not counted.
 */
#include "engine/ui/RectLayout.h"
#include "game/presentation/LinearRoulette.h"
#include "tests/game/presentation/HudRig.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

TEST(HudAllocation, TheCountTheFeedbackAndTheRewardPanelAllocateNothingInSteadyFrames)
{
    HudRig::Setup setup;
    setup.Prepare = [](GameSettings& settings, DebugSettings&)
    {
        settings.BallHitPinPoints = 4;
    };
    HudRig rig(setup);
    const std::vector<Pin*> pins = rig.AddPinGroup(5);
    rig.Frames(1);
    rig.Manager().StartLevel();
    rig.Seconds(1.5);
    // The reward panel beside the game screen, its pointer on the "x3" tile.
    rig.Object("LevelCompleted").SetActive(true);
    rig.Get<RectLayout>("LevelCompleted/Reward/Roulette/Pointer").AnchoredPosition = Vector2(340.0f, 500.0f);
    rig.Frames(3);
    rig.Manager().OnEventPinKnockedDown(*pins[0]);
    rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{5, 1});
    rig.Frames(2);

    const long allocations = AllocationCount::Now();
    rig.Frames(20);
    // By now the count has run 22 frames: 22/60 s at 4 points a second is about 1.47, shown as 1.
    // The win is 50 standard coins times 3.
    EXPECT_EQ(AllocationCount::Now() - allocations, 0);
    EXPECT_EQ(rig.Get<LinearRoulette>("LevelCompleted/Reward/Roulette").currentValue, 3);
    EXPECT_EQ(rig.Text("LevelCompleted/Reward/Win"), "150");
    EXPECT_EQ(rig.Text("Game/Feedback"), "1 on 5 pins");
    EXPECT_EQ(rig.Text("Game/Points"), "1/5") << "the count is still running: 4 points over 1 s, 22 frames in";
}
