#include "tests/game/gameplay/GameplayRig.h"

#include "engine/platform/ScriptedPointerSource.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
TEST(GameplayAllocation, RollingAndSteeringAmongWatchedStandingPinsAllocatesNothing)
{
    GameplayRig rig(GameplayRig::PinsAheadRoad);
    // Pressed at once (which starts the level), then steered right and left for as long as the count runs.
    ScriptedPointerSource pointer(
        ScriptedPointerSource::Parse("0.1:0,0.5:3,1.5:-3,2.5:3,3.5:-3,4.5:3,5.5:-3,6.5:3").Value());
    rig.Engine.SetPointerSource(&pointer);
    // The pins settle and fall asleep (a body coming to rest allocates in Bullet's broadphase).
    rig.Frames(150);
    ASSERT_EQ(rig.Manager().GameState(), GameState::Game);
    for (const WeakRef<Pin>& pin : rig.Find("Ten")->GetComponent<PinGroup>()->Pins())
    {
        pin->StartCheckForKnockDown();
    }
    rig.Frames(5);
    const Vector3 before = rig.BallPosition();

    const long counted = AllocationCount::Now();
    ::operator delete(::operator new(16));
    ASSERT_GT(AllocationCount::Now(), counted) << "the count must see allocations";
    const long allocations = AllocationCount::Now();
    rig.Frames(200);
    EXPECT_EQ(AllocationCount::Now() - allocations, 0);

    EXPECT_GT(rig.BallPosition().z - before.z, 3.9f) << "the ball rolled on";
    EXPECT_EQ(rig.Manager().Points().CurrentPoints, 0) << "every pin still stands";
    EXPECT_EQ(rig.Manager().GameState(), GameState::Game);
}
} // namespace
