#include "game/presentation/CameraController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadManager.h"
#include "tests/game/core/GameSceneRig.h"
#include "tests/game/presentation/OverlayTestScene.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// One game second at a time scale of 0.4, in frames of 1/60 s.
constexpr int SlowSecond = 150;

// The game scene built from the shipped content, with its camera rig. A perfect holds its shot for 2 game seconds at a
// time scale of 0.4, and the ball stands still, so that the level stays in Game however long a test plays.
class CameraRigTest : public ::testing::Test
{
protected:
    CameraRigTest()
    {
        GameSettings& settings = Rig.Content->GameSettings();
        settings.CameraGroupPerfectTransitionDuration = 2.0f;
        settings.CameraGroupPerfectTimeScale = 0.4f;
        settings.BallSpeed = 0.0f;
        Rig.Frames(1);
    }

    static CameraController& Camera() { return *Services::Instance()->CameraController(); }
    static Transform& CameraChild() { return *Camera().GetTransform().Find("Camera"); }
    void ExpectClocks(float timeScale, const std::string& when) const
    {
        EXPECT_FLOAT_EQ(Time::TimeScale(), timeScale) << when;
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), timeScale * 0.02f) << when;
    }

    GameSceneRig Rig;
};

TEST_F(CameraRigTest, ASecondPerfectWithinTheTransitionHoldsTheSlowMotionUntilItsOwnEnds)
{
    Rig.Manager().StartLevel();
    Camera().PlayStrike();
    EXPECT_EQ(Camera().CurrentState(), CameraController::StrikeState);
    ExpectClocks(0.4f, "after the strike");

    Rig.Frames(SlowSecond);
    Camera().PlaySplit();
    EXPECT_EQ(Camera().CurrentState(), CameraController::SplitState);

    // Two game seconds after the strike: its resume was cancelled.
    Rig.Frames(SlowSecond + 10);
    EXPECT_EQ(Camera().CurrentState(), CameraController::SplitState);
    ExpectClocks(0.4f, "two game seconds after the strike");

    // Two game seconds after the split, give or take a few frames.
    Rig.Frames(SlowSecond - 15);
    EXPECT_EQ(Camera().CurrentState(), CameraController::SplitState);
    Rig.Frames(10);
    EXPECT_EQ(Camera().CurrentState(), CameraController::FollowState);
    ExpectClocks(1.0f, "after the resume");
}

TEST_F(CameraRigTest, APerfectWithAHazardComingUpKeepsTheFollowShotAndItsSlowMotion)
{
    Rig.Manager().StartLevel();
    Ball& ball = *Rig.Manager().Ball();
    // At 1 unit a second, 2 s of shot and 2 s of warning reach 4 units ahead.
    ball.ApplySpeedChange(1.0f);
    const float z = ball.GetTransform().Position().z;
    // The first level's road with a chunk that has a hole: the search looks at the hazards found as the road is laid.
    RoadManager& road = *Services::Instance()->RoadManager();
    LevelSequence withHole = *road.CurrentLevel();
    withHole.chunks = {Rig.Templates.Load("Chunks/GeneralChunks/HoleCentre").Value()};
    road.ClearLevel();
    road.SpawnLevelSequence(withHole);
    ASSERT_EQ(road.Hazards().size(), 1u);
    BoxCollider* hazard = road.Hazards().front().Get();
    ASSERT_TRUE(hazard->GetGameObject().CompareTag(Ball::HoleTag));
    Transform& transform = hazard->GetTransform();
    const float scale = std::abs(transform.LossyScale().z);
    // From the object's origin to the volume's near end along the road.
    const float originToNearEnd = (hazard->Center().z - 0.5f * hazard->Size().z) * scale;
    // columns: the hazard's near end ahead of the ball, the shot a Strike plays
    struct Row
    {
        float Ahead;
        std::string_view Shot;
    };
    const Row rows[] = {{3.0f, CameraController::FollowState}, {5.0f, CameraController::StrikeState}};
    for (const Row& row : rows)
    {
        const Vector3 at = transform.Position();
        transform.SetPosition(Vector3(at.x, at.y, z + row.Ahead - originToNearEnd));
        Camera().PlayStrike();
        EXPECT_EQ(Camera().CurrentState(), row.Shot) << row.Ahead;
        ExpectClocks(0.4f, "the slow motion plays either way");
    }
}

TEST_F(CameraRigTest, APerfectOutsideTheGameStateIsIgnored)
{
    Camera().PlayStrike();
    EXPECT_EQ(Camera().CurrentState(), CameraController::FollowState);
    ExpectClocks(1.0f, "in the menu");
}

TEST_F(CameraRigTest, AReloadDuringTheSlowMotionBringsBackTheNormalClocks)
{
    Rig.Manager().StartLevel();
    Camera().PlaySplit();
    Rig.Frames(10);
    Rig.Manager().RetryLevel();
    // The reload happens at the end of this frame; the new rig enters its first shot in the next.
    Rig.Frames(2);
    ExpectClocks(1.0f, "in the reloaded scene");
    EXPECT_EQ(Camera().CurrentState(), CameraController::FollowState);
}

TEST_F(CameraRigTest, TheFinalStageHidesTheFogAndPlaysItsShots)
{
    GameManager& manager = Rig.Manager();
    GameObject& fog = Camera().GetTransform().Find("SurfaceFog")->GetGameObject();
    manager.StartLevel();
    manager.OnEventBallReachedFinalArea();
    EXPECT_TRUE(fog.ActiveSelf()) << "positioning keeps the fog";
    manager.FinalPositionReached();
    EXPECT_EQ(Camera().CurrentState(), CameraController::FinalUserState);
    EXPECT_FALSE(fog.ActiveSelf());
    manager.FinalShoot(FinalMultiplier::X2);
    EXPECT_EQ(Camera().CurrentState(), CameraController::FinalShootState);
    EXPECT_FALSE(fog.ActiveSelf());
}

TEST_F(CameraRigTest, TheRigFramesEachShotDifferently)
{
    struct Framing
    {
        std::string_view State;
        Vector3 Position;
        Quaternion Rotation;
    };
    std::vector<Framing> framings;
    Animator& animator = *Camera().GetGameObject().GetComponent<Animator>();
    for (const std::string_view state :
         {CameraController::FollowState, CameraController::StrikeState, CameraController::SplitState,
          CameraController::FinalUserState, CameraController::FinalShootState})
    {
        animator.Play(state);
        // Past every blend-in of the shipped rig.
        Rig.Frames(90);
        framings.push_back({state, CameraChild().LocalPosition(), CameraChild().LocalRotation()});
    }
    for (std::size_t a = 0; a < framings.size(); ++a)
    {
        for (std::size_t b = a + 1; b < framings.size(); ++b)
        {
            const float moved = glm::distance(framings[a].Position, framings[b].Position);
            const float turned = 1.0f - std::abs(glm::dot(framings[a].Rotation, framings[b].Rotation));
            EXPECT_TRUE(moved > 0.5f || turned > 0.01f) << framings[a].State << " and " << framings[b].State;
        }
    }
}

using CameraControllerScene = OverlayTestScene;

TEST_F(CameraControllerScene, AMissingAnimatorOrStateIsReportedOnceAndItsShotsAreSkipped)
{
    LogCapture capture;
    GameObject& bare = ActiveScene().CreateObject("BareRig");
    CameraController& withoutAnimator = bare.AddComponent<CameraController>();

    GameObject& partial = ActiveScene().CreateObject("PartialRig");
    Animator& animator = partial.AddComponent<Animator>();
    ReadFields(animator, R"({"Controller": {"States": [{"Name": "Follow"}, {"Name": "FinalUser"}]}})", partial);
    CameraController& withSomeStates = partial.AddComponent<CameraController>();
    ReadFields(withSomeStates, R"({"_cameraRigAnimator": ""})", partial);
    Frames(1);
    for (CameraController* camera : {&withoutAnimator, &withSomeStates})
    {
        camera->PlayFinalUser();
        camera->PlayFinalShoot();
        camera->ShowVictoryEffect();
    }
    Frames(1);

    EXPECT_EQ(capture.Errors(),
              (std::vector<std::string>{
                  "CameraController \"BareRig\": _cameraRigAnimator is not set",
                  "CameraController \"PartialRig\": the camera rig's animator has no state \"Strike\"",
                  "CameraController \"PartialRig\": the camera rig's animator has no state \"Split\"",
                  "CameraController \"PartialRig\": the camera rig's animator has no state \"FinalShoot\"",
              }));
    EXPECT_EQ(withSomeStates.CurrentState(), CameraController::FinalUserState) << "the states it has still play";
    EXPECT_EQ(withoutAnimator.CurrentState(), "");
}
} // namespace
