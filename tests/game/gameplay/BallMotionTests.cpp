/*
 * Plays short levels on the test roads and checks where the ball goes, which game state and
 * failure cause follow, and what the simulation does to the bodies involved. Each test builds its
 * own rig, enters the level either through a scripted press or by calling the manager directly,
 * then runs frames until a state or position is reached and compares it with numbers worked out by
 * hand. One frame is one physics step, so counts of frames stand for counts of steps and distances
 * per frame follow from speed × 0.02. Where tests call the manager's state methods themselves, the
 * order of those calls is part of the setup.
 */
#include "tests/game/gameplay/GameplayRig.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/ScriptedPointerSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Has to equal GameplayRig::FrameSeconds: the distances per step below take one frame for one
// physics step. At speed 4, for example, a step is 0.08 units.
constexpr float Step = 0.02f;

// Reads a body's velocity in every physics step before the simulation advances: made after the ball, it sees what
// the ball's own step has just done to the body.
struct VelocityProbe : ComponentOf<VelocityProbe>
{
    // Keeps the address of the body and does not own it, so the body has to outlive the probe's
    // last step.
    explicit VelocityProbe(RigidBody& body) : Body(&body) {}

    RigidBody* Body;
    // Overwritten in each physics step, so a test that wants the velocity of one particular step
    // must read it before running another frame.
    Vector3 Seen{0.0f};

    void FixedUpdate() override { Seen = Body->Velocity(); }
};

// Starts the level the way the player does: a press in Menu, here held still.
void PressStart(GameplayRig& rig, ScriptedPointerSource& pointer)
{
    // The engine gets the address, so the caller's pointer has to stay alive for as long as frames
    // are run.
    rig.Engine.SetPointerSource(&pointer);
    // A timeout leaves only this helper, not the calling test, because a fatal assertion returns
    // from the function it stands in.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Manager().GameState() == GameState::Game; }, 2.0));
}

ScriptedPointerSource Script(const char* text)
{
    // A bad script fails the test through EXPECT_TRUE, since a fatal assertion cannot be used in a
    // function that returns a value. The empty list then still gives the caller a pointer to work
    // with.
    Result<std::vector<ScriptedPointerSource::Entry>> entries = ScriptedPointerSource::Parse(text);
    EXPECT_TRUE(entries) << entries.Error();
    return ScriptedPointerSource(entries ? entries.Value() : std::vector<ScriptedPointerSource::Entry>{});
}

TEST(BallMotionTest, AGutterFailsTheLevelAndPushesTheBallTowardsItsSide)
{
    // columns: drag in pixels per frame, side the gutter pushes to
    struct Row
    {
        const char* Drag;
        float Side;
    };
    // The two rows mirror each other: Side carries the sign, so one set of checks covers both
    // gutters.
    const Row rows[] = {{"0.1:20", 1.0f}, {"0.1:-20", -1.0f}};
    for (const Row& row : rows)
    {
        GameplayRig rig(GameplayRig::GutterRoad);
        ScriptedPointerSource pointer = Script(row.Drag);
        PressStart(rig, pointer);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Manager().GameState() != GameState::Game; }, 10.0)) << row.Drag;

        EXPECT_EQ(rig.Manager().GameState(), GameState::LevelFailed) << row.Drag;
        EXPECT_EQ(rig.Manager().FailureCause(), FailureCause::Gutter);
        RigidBody& body = rig.BallBody();
        EXPECT_FALSE(body.IsKinematic()) << "the simulation moves the ball from now on";
        // Its forward speed, and BallGutterImpulse on a body of mass 1 sideways.
        EXPECT_NEAR(body.Velocity().x, 2.0f * row.Side, 1e-3f) << row.Drag;
        // The forward speed of 1 that the ball rolled with is handed over to the body, so the push
        // changes x and leaves z as it was.
        EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-3f) << row.Drag;
        EXPECT_NEAR(rig.BallPosition().x, 0.5f * row.Side, 1e-4f) << "steered to the lane's edge";

        const float xThen = rig.BallPosition().x;
        rig.Frames(25);
        // 25 frames are 0.5 s, in which 2 units per second would cover 1 unit; the bound of 0.5
        // leaves room for losses. Multiplying by Side turns a move from -0.5 to -1.5 into +1.0, so
        // the left row passes the same check.
        EXPECT_GT((rig.BallPosition().x - xThen) * row.Side, 0.5f) << "the simulation carries it sideways";
        EXPECT_EQ(rig.Manager().GameState(), GameState::LevelFailed);
    }
}

TEST(BallMotionTest, AHoleTakesTheBallOnlyWithItsCentreOverTheOpeningAndDropsItInBelowTheRoad)
{
    // The hole's opening spans x -0.3 to 0.3 and z 6.5 to 7.5; the ball's radius is 0.25.
    // columns: the ball's x, whether it falls in
    struct Row
    {
        float X;
        bool FallsIn;
    };
    // At x 0.28 the centre is just inside the opening. At 0.35 the ball spans 0.10 to 0.60 and at
    // -0.45 it spans -0.70 to -0.20, so both overlap the opening while their centres lie beside
    // it.
    const Row rows[] = {{0.0f, true}, {0.28f, true}, {-0.28f, true}, {0.35f, false}, {-0.45f, false}};
    for (const Row& row : rows)
    {
        GameplayRig rig(GameplayRig::HoleRoad, [](GameSettings& settings) { settings.BallSpeed = 4.0f; });
        rig.Frames(1);
        rig.Ball().GetTransform().SetPosition(Vector3(row.X, 0.25f, 5.0f));
        rig.Manager().StartLevel();
        // At speed 4 the ball covers 6 units in 1.5 s, from z 5 to about 11, so a near miss has
        // time to pass the far edge at 7.5.
        const bool ended = rig.RunUntil([&] { return rig.Manager().GameState() != GameState::Game; }, 1.5);
        if (!row.FallsIn)
        {
            // Its edge passes over the opening, its centre beside it: a near miss rolls on to the final area.
            EXPECT_TRUE(!ended || rig.Manager().GameState() == GameState::Final) << row.X;
            EXPECT_EQ(rig.Manager().FailureCause(), FailureCause::None) << row.X;
            EXPECT_GT(rig.BallPosition().z, 7.5f) << row.X;
            continue;
        }
        ASSERT_EQ(rig.Manager().GameState(), GameState::LevelFailed) << row.X;
        EXPECT_EQ(rig.Manager().FailureCause(), FailureCause::Hole);
        const Vector3 taken = rig.BallPosition();
        EXPECT_LE(std::abs(taken.x), 0.3f) << row.X;
        // The centre moves 4 × 0.02 = 0.08 per step, so one step of slack puts the lower bound at
        // 6.42.
        EXPECT_GE(taken.z, 6.5f - Step * 4.0f) << "taken as its centre reached the opening";
        float lastY = taken.y;
        for (int frame = 0; frame < 50; ++frame)
        {
            rig.Frames(1);
            const Vector3 position = rig.BallPosition();
            // Less-or-equal rather than less, because the ball comes to rest within these 50
            // frames and its height then repeats.
            EXPECT_LE(position.y, lastY) << "it only goes down";
            EXPECT_LE(std::abs(position.x), 0.3f) << "it stays over the opening";
            EXPECT_GE(position.z, 6.5f - Step * 4.0f);
            EXPECT_LE(position.z, 7.5f);
            lastY = position.y;
        }
        // The centre rests 0.25, its radius, above the road, which puts the surface at y 0; lastY
        // + 0.25 is the top of the ball.
        EXPECT_LT(lastY + 0.25f, 0.0f) << "the whole ball is below the road's surface";
        EXPECT_NEAR(lastY, 0.25f - Ball::HoleDepth, 1e-4f) << "it rests at the hole's depth";
        // Unlike after a gutter or an obstacle, the body stays kinematic: the drop is not left to
        // the simulation, which is why its path can be checked so tightly.
        EXPECT_TRUE(rig.BallBody().IsKinematic());
        // Comparing the whole list also shows that the failure is reported once, although the ball
        // stays in the hole for 50 more frames.
        EXPECT_EQ(rig.Backend.EventNames(), (std::vector<std::string>{"level_started_1", "level_failed_1"}));
    }
}

TEST(BallMotionTest, AnObstacleKnocksTheBallOffTheRoadAwayFromItself)
{
    GameplayRig rig(GameplayRig::ObstacleRoad, [](GameSettings& settings) { settings.BallSpeed = 4.0f; });
    rig.Frames(1);
    rig.Manager().StartLevel();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Manager().GameState() != GameState::Game; }, 3.0));
    EXPECT_EQ(rig.Manager().GameState(), GameState::LevelFailed);
    EXPECT_EQ(rig.Manager().FailureCause(), FailureCause::Obstacle);
    RigidBody& body = rig.BallBody();
    EXPECT_FALSE(body.IsKinematic());
    // The block stands a little to the left of the ball: BallGutterImpulse on a body of mass 1 pushes it right.
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-3f);
    const float xThen = rig.BallPosition().x;
    rig.Frames(25);
    // Half a second at 2 units per second gives at most about 1 unit, so 0.5 proves a real
    // sideways move without depending on friction.
    EXPECT_GT(rig.BallPosition().x - xThen, 0.5f);
}

TEST(BallMotionTest, ARampLiftsTheBallAtSpeedTimesTanAndTheLandingBlastsNearbyBodiesUpAndAway)
{
    GameplayRig rig(GameplayRig::RampRoad);
    // A press held still and then released starts the level without steering, so x plays no part
    // in the climb or the landing.
    ScriptedPointerSource pointer = Script("0.1:0,0.2:up");
    PressStart(rig, pointer);
    // Taken on the flat road before the ramp; the landing is later compared with this exact value.
    const float rest = rig.BallPosition().y;
    RigidBody& nearCrate = *rig.Find("NearCrate")->GetComponent<RigidBody>();
    RigidBody& farCrate = *rig.Find("FarCrate")->GetComponent<RigidBody>();

    // Riding: every step rises by BallSpeed × tan 15° × dt.
    const float rise = std::tan(15.0f * 0.017453292f) * Step;
    std::vector<float> heights;
    // The condition runs once after each frame, so it doubles as a recorder: heights gets one
    // entry per step. It stops at the first drop, and wants three entries before it compares.
    ASSERT_TRUE(rig.RunUntil(
        [&]
        {
            heights.push_back(rig.BallPosition().y);
            return heights.size() > 2 && heights.back() < heights[heights.size() - 2];
        },
        10.0));
    std::size_t first = 1;
    // Skips the flat stretch before the ramp, leaving first at the first entry higher than the one
    // before it.
    while (first < heights.size() && heights[first] <= heights[first - 1])
    {
        ++first;
    }
    int riding = 0;
    // Counts unbroken steps at the expected rate and stops at the first that differs, so a stutter
    // on the ramp shortens the count. More than 70 steps means over 1.4 units forward and about
    // 0.38 up.
    for (std::size_t i = first; i < heights.size() && std::abs(heights[i] - heights[i - 1] - rise) < 1e-5f; ++i)
    {
        ++riding;
    }
    EXPECT_GT(riding, 70) << "the ball rode the whole ramp at that rate";

    // Falling under BallGravity until the first step at or below the rest height, which snaps it there and blasts.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.BallPosition().y <= rest; }, 3.0));
    // Read before the landing step, because the blast is reckoned from where the ball is then and
    // not from the height it snaps to afterwards.
    const Vector3 centre = rig.BallPosition();
    const Vector3 crate = nearCrate.Position();
    // Has to be made here, between the frame that reaches the rest height and the one that lands:
    // made after the ball, it reads the crate in the landing step after the blast but before
    // gravity and contacts alter the velocity.
    VelocityProbe& probe = GameObject::Create("Probe").AddComponent<VelocityProbe>(nearCrate);
    rig.Frames(1);
    EXPECT_EQ(rig.BallPosition().y, rest) << "the landing snaps to the rest height exactly";
    // The push at the crate's point nearest the ball, from a centre lowered by the upward modifier of 3, falling off
    // linearly to BallStampExplosionRadius, on a body of mass 1 at rest.
    const Vector3 nearest = glm::clamp(centre, crate - Vector3(0.1f), crate + Vector3(0.1f));
    const float distance = glm::length(nearest - centre);
    // At 2 or more the falloff below would be zero or negative, and the expected direction would
    // mean nothing.
    ASSERT_LT(distance, 2.0f);
    // For a nearest point 1 unit to the side at the ball's height, the size is 10 × (1 - 1/2) = 5
    // and the direction is (1, 3) normalized, so about 1.6 sideways and 4.7 up.
    const Vector3 expected =
        10.0f * (1.0f - distance / 2.0f) * glm::normalize(nearest - (centre - Vector3(0.0f, 3.0f, 0.0f)));
    const Vector3 thrown = probe.Seen;
    // The length of the difference is compared, so an error in direction fails as well as one in
    // size; 2 percent of the expected speed is allowed.
    EXPECT_LT(glm::length(thrown - expected), 0.02f * glm::length(expected))
        << "thrown (" << thrown.x << ", " << thrown.y << ", " << thrown.z << "), expected (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
    EXPECT_GT(thrown.y, 1.0f) << "upwards";
    EXPECT_GT(thrown.x, 0.0f) << "and away from the ball";
    EXPECT_LT(glm::length(farCrate.Velocity()), 1e-3f) << "nothing beyond BallStampExplosionRadius";
    EXPECT_EQ(rig.Manager().GameState(), GameState::Game);
    rig.Frames(20);
    EXPECT_EQ(rig.BallPosition().y, rest) << "grounded again";
}

TEST(BallMotionTest, TheRollingAnimationSpinsWithTheSpeedOfEachMotionAndStopsWhenTheLevelFails)
{
    GameplayRig rig(GameplayRig::HoleRoad, [](GameSettings& settings) { settings.BallRotationFactor = 2.5f; });
    const int rotate = Animator::StringToHash("rotate");
    Animator& animator = *rig.Ball().GetGameObject().GetComponent<Animator>();
    rig.Frames(1);
    // columns: how the ball moves, the spin it gives after a step (BallRotationFactor × its speed)
    struct Row
    {
        std::function<void()> Enter;
        float Spin;
    };
    GameManager& manager = rig.Manager();
    // The rows form one chain: each Enter starts from the state the row before it left, so they
    // cannot be reordered or run alone.
    const Row rows[] = {
        {[&] { manager.StartLevel(); }, 2.5f * 1.0f},
        {[&] { rig.Ball().ApplySpeedChange(4.0f); }, 2.5f * 4.0f},
        {[&] { manager.OnEventBallReachedFinalArea(); }, 2.5f * 1.0f},
        {[&] { manager.FinalPositionReached(); }, 0.0f},
        {[&] { manager.FinalShoot(FinalMultiplier::X2); }, 2.5f * 2.0f},
    };
    for (const Row& row : rows)
    {
        row.Enter();
        rig.Frames(1);
        // The shot's row expects 5.0, the spin for its launch speed, although the speed already
        // decays in that same step.
        EXPECT_FLOAT_EQ(animator.GetFloat(rotate), row.Spin);
    }
    EXPECT_TRUE(animator.Enabled);
    // Goes back from the final stage to Game, where the ball can roll on into the hole.
    manager.StartLevel();
    ASSERT_TRUE(rig.RunUntil([&] { return manager.GameState() == GameState::LevelFailed; }, 10.0));
    EXPECT_FALSE(animator.Enabled) << "the hole stops the rolling animation";
}

TEST(BallMotionTest, LeavingARampCountsInEveryState)
{
    GameplayRig rig(GameplayRig::RampRoad);
    ScriptedPointerSource pointer = Script("0.1:0,0.2:up");
    PressStart(rig, pointer);
    // 0.35 is 0.1 above the height of a ball on the flat road, so the ball is on the slope by
    // then.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.BallPosition().y > 0.35f; }, 10.0)) << "riding the ramp";

    // Out of the Game state, the ball is carried beyond the ramp, then the game goes on.
    rig.Manager().OnEventBallReachedFinalArea();
    const Vector3 beyond = rig.BallPosition() + Vector3(0.0f, 0.0f, 2.0f);
    rig.Ball().GetTransform().SetPosition(beyond);
    // These frames let the ball leave the ramp's trigger while the state is Final. If that exit
    // were ignored, the ball would go on climbing once back in Game.
    rig.Frames(2);
    rig.Manager().StartLevel();
    rig.Frames(2);
    EXPECT_LT(rig.BallPosition().y, beyond.y) << "no longer riding: it falls";
}

TEST(BallMotionTest, ASecondPadWithinTheDurationReplacesTheFirstAndOnlyItsRestoreCounts)
{
    // Slower than BallSpeed: the default BallSpeedDownSpeed of 2 is faster than the default BallSpeed of 1.
    GameplayRig rig(GameplayRig::PadsRoad, [](GameSettings& settings) { settings.BallSpeedDownSpeed = 0.5f; });
    ScriptedPointerSource pointer = Script("0.1:0,0.2:up");
    PressStart(rig, pointer);
    const GameObject& trail = *rig.Find("Trail");
    const GameObject& speedUpTrail = *rig.Find("SpeedUpTrail");
    EXPECT_TRUE(trail.ActiveSelf()) << "Game shows the normal trail";

    // Exact comparison works because a pad sets the speed to the configured value in one go
    // instead of easing towards it.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Ball().SpeedZ() == 6.0f; }, 10.0));
    const double speedUpAt = Time::CurrentTime();
    EXPECT_FALSE(trail.ActiveSelf());
    EXPECT_TRUE(speedUpTrail.ActiveSelf());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Ball().SpeedZ() == 0.5f; }, 3.0));
    const double speedDownAt = Time::CurrentTime();
    // Without this overlap the first pad would already have expired, and there would be nothing
    // for the second to replace.
    ASSERT_LT(speedDownAt - speedUpAt, 3.0) << "the second pad comes within the first one's duration";
    EXPECT_FALSE(trail.ActiveSelf()) << "slower than normal shows no trail";
    EXPECT_FALSE(speedUpTrail.ActiveSelf());

    ASSERT_TRUE(rig.RunUntil([&] { return rig.Ball().SpeedZ() != 0.5f; }, 5.0));
    EXPECT_EQ(rig.Ball().SpeedZ(), 1.0f);
    // A surviving restore of the first pad would come too early: with pads at 2.0 s and 2.5 s the
    // speed must return at 5.5 s, not at 5.0 s.
    EXPECT_NEAR(Time::CurrentTime() - speedDownAt, 3.0, 1e-6) << "restored BallSpeedChangeDuration after the second";
    EXPECT_TRUE(trail.ActiveSelf());
    EXPECT_FALSE(speedUpTrail.ActiveSelf());
}

TEST(BallMotionTest, TheFinalAreaGlidesTheBallToItsLaunchPointAndTheShotDecaysUntilTheLevelCompletes)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    ScriptedPointerSource pointer = Script("0.1:0,0.2:up");
    PressStart(rig, pointer);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Manager().GameState() == GameState::Final; }, 10.0));
    EXPECT_EQ(rig.Manager().FinalStageState(), FinalStageState::Positioning);
    // The ball's centre stops one radius, 0.25, above the launch point.
    const Vector3 launch = rig.Find("LaunchPoint")->GetTransform().Position() + Vector3(0.0f, 0.25f, 0.0f);

    // The glide: BallSpeed × dt per step in a straight line, exactly onto the launch point; the arrival is reported in
    // the step after.
    Vector3 previous = rig.BallPosition();
    // Comparing for equality ends the loop only because the last step lands exactly on the point
    // instead of stopping near it or passing it.
    while (rig.BallPosition() != launch)
    {
        ASSERT_EQ(rig.Manager().FinalStageState(), FinalStageState::Positioning);
        rig.Frames(1);
        const float moved = glm::length(rig.BallPosition() - previous);
        EXPECT_LE(moved, 1.0f * Step + 1e-5f);
        // The last step covers whatever is left and may be shorter than 0.02, so the exact length
        // is asked of the steps before it.
        if (rig.BallPosition() != launch)
        {
            EXPECT_NEAR(moved, 1.0f * Step, 1e-5f);
        }
        previous = rig.BallPosition();
        ASSERT_LT(Time::CurrentTime(), 20.0);
    }
    EXPECT_EQ(rig.Manager().FinalStageState(), FinalStageState::Positioning) << "standing on it, not yet reported";
    rig.Frames(1);
    EXPECT_EQ(rig.Manager().FinalStageState(), FinalStageState::User);
    rig.Frames(10);
    EXPECT_EQ(rig.BallPosition(), launch) << "the ball waits for the player";

    // The shot: each step moves by the speed, then decays it; the test reads the decayed speed.
    rig.Manager().FinalShoot(FinalMultiplier::X3);
    const float drag = 1.3f;
    const float threshold = 0.01f;
    float speed = 3.0f;
    int expectedSteps = 0;
    float expectedTravel = 0.0f;
    // Repeats the game's own step in floats: X3 starts at 3.0, each step keeps 0.974 of the speed,
    // and it falls below 0.01 after 217 steps, about 4.3 s and 2.30 units.
    while (speed >= threshold || expectedSteps == 0)
    {
        expectedTravel += speed * Step;
        speed *= 1.0f - Step * drag;
        ++expectedSteps;
    }
    int steps = 0;
    while (rig.Manager().GameState() == GameState::Final)
    {
        rig.Frames(1);
        ++steps;
        ASSERT_LT(steps, 10000);
    }
    // One frame is one step, so the count must match exactly; checking the threshold before the
    // decay instead of after it would shift it by one.
    EXPECT_EQ(steps, expectedSteps);
    EXPECT_EQ(rig.Manager().GameState(), GameState::LevelCompleted);
    EXPECT_EQ(rig.Manager().FinalStageState(), FinalStageState::Empty);
    const float travelled = rig.BallPosition().z - launch.z;
    EXPECT_NEAR(travelled, expectedTravel, 1e-3f);
    // An independent check of the sum: 3 / 1.3 is about 2.308, which the stepped travel misses by
    // less than 0.01 because the shot ends at the threshold.
    EXPECT_NEAR(travelled, 3.0f / drag, 3.0f * Step) << "within a step of speed / drag";
    rig.Frames(20);
    EXPECT_NEAR(rig.BallPosition().z - launch.z, travelled, 1e-6f) << "the completed ball stops";
}

TEST(BallMotionTest, TriggersOutsideTheGameStateDoNothing)
{
    GameplayRig rig(GameplayRig::HoleRoad);
    rig.Frames(1);
    rig.Manager().StartLevel();
    rig.Manager().OnEventBallReachedFinalArea();
    // Ends the glide at once, so the ball waits in the User stage and does not move against the
    // positions set below.
    rig.Manager().FinalPositionReached();
    // Rolling the ball through the hole by hand while in Final: nothing happens.
    ASSERT_EQ(rig.Manager().FinalStageState(), FinalStageState::User);
    // Steps of 0.1 stop the ball about ten times with its centre over the opening, at an x where
    // it would fall in during Game.
    for (float z = -1.0f; z < 9.0f; z += 0.1f)
    {
        rig.Ball().GetTransform().SetPosition(Vector3(0.0f, 0.25f, z));
        rig.Frames(1);
    }
    EXPECT_EQ(rig.Manager().GameState(), GameState::Final);
    EXPECT_TRUE(rig.BallBody().IsKinematic());
}

TEST(BallMotionTest, ABallWithoutABodySaysSoOnceAndStaysStill)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    GameObject& bare = rig.Engine.ActiveScene().CreateObject("BareBall");
    bare.SetTag("Ball");
    // Made before the component is added, so that an error logged while the ball is being set up
    // is captured too.
    LogCapture capture;
    bare.AddComponent<Ball>();
    rig.Frames(1);
    rig.Manager().StartLevel();
    rig.Frames(30);
    // Over 31 frames, including a started level, the message must not repeat. The prefix holds the
    // object's name, which keeps the rig's own ball out of the count.
    EXPECT_THAT(capture.Errors(), ::testing::Contains(::testing::StartsWith("Ball \"BareBall\"")).Times(1));
    EXPECT_THAT(capture.Errors(),
                ::testing::Contains("Ball \"BareBall\": _rigidBody names no rigid body; the ball cannot move"));
    EXPECT_EQ(bare.GetTransform().Position(), Vector3(0.0f));
}
} // namespace
