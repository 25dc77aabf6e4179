/*
 * Checks in a running game scene how the camera's target tracks the ball and when the speed
 * particles beneath it are on. The tests move the ball or change its speed through the rig, run a
 * frame so that the component can react, and then read the target's transform or its two particle
 * children. Starting, finishing and failing a level are sent to the manager directly, and their
 * effect on the particles is read back without a frame in between.
 */
#include "game/presentation/CameraTarget.h"

#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/gameplay/Ball.h"
#include "game/presentation/CameraController.h"
#include "tests/game/core/GameSceneRig.h"

#include <string>

namespace
{
// The game scene built from the shipped content; the camera rig's root carries the target.
class CameraTargetTest : public ::testing::Test
{
protected:
    CameraTargetTest() { Rig.Frames(1); }

    static Transform& Target() { return Services::Instance()->CameraController()->GetTransform(); }
    // Reads each system's own active flag, not that of its parents. A mismatch fails the test but
    // the left side is still returned, so the caller's expectation is evaluated too.
    static bool ParticlesShown()
    {
        const bool left = Target().Find("SpeedParticlesLeft")->GetGameObject().ActiveSelf();
        const bool right = Target().Find("SpeedParticlesRight")->GetGameObject().ActiveSelf();
        EXPECT_EQ(left, right) << "both speed particle systems switch together";
        return left;
    }
    Ball& TheBall() { return *Rig.Manager().Ball(); }

    GameSceneRig Rig;
};

TEST_F(CameraTargetTest, FollowsTheBallAlongTheRoadUntilItFallsToMinusTen)
{
    ASSERT_NE(Target().GetGameObject().GetComponent<CameraTarget>(), nullptr);
    // columns: the ball's position, the target's z after the frame
    const std::pair<Vector3, float> rows[] = {
        {{0.3f, 0.25f, 5.0f}, 5.0f},  // x and height are not followed
        {{0.0f, -10.0f, 9.0f}, 5.0f}, // at -10 the target stays
        {{0.0f, -25.0f, 12.0f}, 5.0f},
        {{0.0f, -9.9f, 14.0f}, 14.0f},
    };
    // The rows build on each other: the second and third expect z 5 only because the first left
    // the target there, and the last shows that following resumes once the ball is above -10.
    for (const auto& [ball, z] : rows)
    {
        TheBall().GetTransform().SetPosition(ball);
        Rig.Frames(1);
        const Vector3 target = Target().Position();
        EXPECT_FLOAT_EQ(target.x, 0.0f) << ball.y;
        EXPECT_FLOAT_EQ(target.y, 0.0f) << ball.y;
        EXPECT_FLOAT_EQ(target.z, z) << ball.y;
    }
}

TEST_F(CameraTargetTest, SpeedParticlesShowWhileTheBallIsNotSlowerThanItsNormalSpeed)
{
    GameManager& manager = Rig.Manager();
    const float normal = Services::Instance()->GameSettings().BallSpeed;
    const CameraTarget& target = *Target().GetGameObject().GetComponent<CameraTarget>();
    EXPECT_FALSE(ParticlesShown()) << "menu";
    EXPECT_TRUE(target.IsHookIdle(Component::UpdateHook)) << "the speed is watched only in play";
    manager.StartLevel();
    EXPECT_TRUE(ParticlesShown()) << "the game starts";
    EXPECT_FALSE(target.IsHookIdle(Component::UpdateHook));
    TheBall().ApplySpeedChange(normal * 0.5f);
    Rig.Frames(1);
    EXPECT_FALSE(ParticlesShown()) << "slowed by a pad";
    TheBall().ApplySpeedChange(normal);
    Rig.Frames(1);
    EXPECT_TRUE(ParticlesShown()) << "back at the normal speed";

    // The ball is slowed again so that the particles are off before the final area is reached;
    // otherwise the next expectation would pass without any switch.
    TheBall().ApplySpeedChange(normal * 0.5f);
    Rig.Frames(1);
    manager.OnEventBallReachedFinalArea();
    EXPECT_TRUE(ParticlesShown()) << "positioning shows them, although the game state is Final";
    Rig.Frames(1);
    EXPECT_TRUE(ParticlesShown()) << "outside Game the speed plays no part";
    EXPECT_TRUE(target.IsHookIdle(Component::UpdateHook));
    manager.FinalPositionReached();
    EXPECT_FALSE(ParticlesShown()) << "the player chooses the multiplier";
}

TEST_F(CameraTargetTest, AFailedLevelHidesTheSpeedParticles)
{
    Rig.Manager().StartLevel();
    // StartLevel has just turned the particles on, so finding them off here shows that the failure
    // itself hides them, with no frame run.
    Rig.Manager().OnEventBallHitGutter();
    EXPECT_FALSE(ParticlesShown());
}
} // namespace
