/*
 * Checks when trigger volumes report bodies entering and leaving, and how many shape tests that
 * costs. The scenes move a ball, a pin or the trigger itself, and ContactRecorder components keep
 * the callbacks with their kind, other collider, frame and position. Some tests hang a Reaction on
 * a recorder to change the world from inside a callback. Expected boundaries come from the
 * trigger's half size plus the ball's radius, and LastStepWork tells whether a pair was settled
 * without testing its shapes. Because entries pile up over a scene's life, some tests clear them
 * or compare running totals between calls to Simulate.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace
{
using Kind = ContactRecorder::Kind;

// Along a straight path through a box's centre, the ball touches the box while its centre is
// closer than half the box's depth plus this radius. A depth of 0.05 gives 0.325, a depth of 1
// gives 0.8.
constexpr float BallRadius = 0.3f;

TEST(Triggers, KinematicSphereEntersAndLeavesABoxOnceAtTheStepsItStartsAndStopsOverlapping)
{
    // Even the fastest row moves only 0.4 units a step, less than the 0.65 over which ball and
    // thin trigger overlap, so at least one step ends inside in every row. Crossing within a
    // single step has its own test.
    struct Row
    {
        float Speed;
        float Depth;
    };
    // ball speed (units per second), trigger depth along the path
    const Row rows[] = {{1.0f, 1.0f},  {2.0f, 1.0f},  {5.0f, 1.0f},  {10.0f, 1.0f},  {20.0f, 1.0f},
                        {1.0f, 0.05f}, {3.0f, 0.05f}, {7.0f, 0.05f}, {13.0f, 0.05f}, {20.0f, 0.05f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "speed " << row.Speed << ", depth " << row.Depth);
        PhysicsTestScene scene;
        GameObject& trigger = scene.TriggerBox(Vector3(0.0f), Vector3(2.0f, 2.0f, row.Depth));
        // The start is off the step grid, so that no step ends exactly on a boundary.
        GameObject& ball =
            scene.KinematicBall(Vector3(0.0f, 0.0f, -2.0031f), BallRadius, Vector3(0.0f, 0.0f, row.Speed));
        // The ball covers a little more than 4.2 units whatever its speed. It ends beyond z =
        // 2.19, clear of even the deeper trigger, where contact stops at 0.8.
        scene.Simulate(4.2 / row.Speed + 0.1);

        const ContactRecorder& atTrigger = RecorderOf(trigger);
        const ContactRecorder& atBall = RecorderOf(ball);
        // These are assertions rather than expectations because the lines below index both
        // entries.
        ASSERT_EQ(atTrigger.Entries.size(), 2u);
        ASSERT_EQ(atBall.Entries.size(), 2u);
        EXPECT_EQ(atTrigger.Entries[0].What, Kind::TriggerEnter);
        EXPECT_EQ(atTrigger.Entries[1].What, Kind::TriggerExit);
        EXPECT_EQ(atBall.Entries[0].What, Kind::TriggerEnter);
        EXPECT_EQ(atBall.Entries[1].What, Kind::TriggerExit);
        EXPECT_EQ(atTrigger.Entries[0].Other, &ColliderOf(ball));
        EXPECT_EQ(atBall.Entries[0].Other, &ColliderOf(trigger));
        EXPECT_EQ(atTrigger.Entries[0].Frame, atBall.Entries[0].Frame);
        EXPECT_EQ(atTrigger.Entries[1].Frame, atBall.Entries[1].Frame);

        // Enter in the first step that ends with the sphere overlapping the box, exit in the first that ends clear.
        const float reach = 0.5f * row.Depth + BallRadius;
        // Taking one step length off a recorded position gives the place where the previous step
        // ended. At speed 5 and depth 1 the reach is 0.8 and the step 0.1: the ball enters at
        // -0.7031, having been at -0.8031, and leaves at 0.8969, having been at 0.7969.
        const float stepLength = row.Speed * static_cast<float>(PhysicsTestScene::FrameSeconds);
        const float enterZ = atBall.Entries[0].Position.z;
        const float exitZ = atBall.Entries[1].Position.z;
        EXPECT_LT(std::abs(enterZ), reach);
        EXPECT_GE(std::abs(enterZ - stepLength), reach);
        EXPECT_GE(std::abs(exitZ), reach);
        EXPECT_LT(std::abs(exitZ - stepLength), reach);
    }
}

TEST(Triggers, TriggerCarriedByAMovingObjectReportsTheSleepingBodyItPasses)
{
    PhysicsTestScene scene;
    scene.Floor();
    GameObject& pin = scene.Pin(Vector3(0.0f));
    scene.Simulate(4.0);
    RigidBody& pinBody = *pin.GetComponent<RigidBody>();
    // The pin has to be asleep before the trigger comes by. An awake pin would not show that a
    // moving trigger finds sleeping bodies.
    ASSERT_TRUE(pinBody.IsSleeping());

    GameObject& patrol = scene.Object("Patrol", Vector3(-2.0f, 0.0f, 0.0f));
    patrol.AddComponent<TransformMover>(Vector3(2.0f, 0.0f, 0.0f));
    GameObject& trigger =
        scene.TriggerBox(Vector3(-2.0f, 0.5f, 0.0f), Vector3(0.3f, 1.0f, 1.0f), &patrol.GetTransform());
    // Whatever the pin recorded while it settled is dropped, so that the total of two below holds
    // the trigger's enter and exit and nothing else.
    RecorderOf(pin).Entries.clear();
    // The patrol moves from x = -2 to 2 and takes its child trigger along, right across the pin at
    // 0.
    scene.Simulate(2.0);

    const ContactRecorder& atPin = RecorderOf(pin);
    const ContactRecorder& atTrigger = RecorderOf(trigger);
    EXPECT_EQ(atPin.Count(Kind::TriggerEnter, &ColliderOf(trigger)), 1);
    EXPECT_EQ(atPin.Count(Kind::TriggerExit, &ColliderOf(trigger)), 1);
    EXPECT_EQ(atTrigger.Count(Kind::TriggerEnter, &ColliderOf(pin)), 1);
    EXPECT_EQ(atTrigger.Count(Kind::TriggerExit, &ColliderOf(pin)), 1);
    EXPECT_EQ(atPin.Entries.size(), 2u);
    EXPECT_TRUE(pinBody.IsSleeping()) << "a trigger pushes nothing";
    EXPECT_GT(trigger.GetTransform().Position().x, 1.0f);
}

TEST(Triggers, ColliderDestroyedByAHandlerSendsNothingMore)
{
    PhysicsTestScene scene;
    // Both triggers fill the same space, so the ball enters them in the same step. That makes the
    // order of callbacks within one step matter: the first trigger's handler runs before the other
    // two parties are told.
    GameObject& first = scene.TriggerBox(Vector3(0.0f), Vector3(1.0f));
    GameObject& second = scene.TriggerBox(Vector3(0.0f), Vector3(1.0f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.0f, -2.0f), BallRadius, Vector3(0.0f, 0.0f, 4.0f));
    // The count is kept in the test itself, because the ball's recorder goes away with the ball
    // and cannot be asked afterwards.
    int callsAtBall = 0;
    RecorderOf(ball).Reaction = [&](ContactRecorder&, Kind, Collider&)
    {
        ++callsAtBall;
    };
    RecorderOf(first).Reaction = [&](ContactRecorder&, Kind what, Collider& other)
    {
        if (what == Kind::TriggerEnter)
        {
            GameObject::Destroy(other.GetGameObject());
        }
    };
    scene.Simulate(2.0);

    EXPECT_EQ(RecorderOf(first).Entries.size(), 1u) << "its enter, and no exit";
    EXPECT_TRUE(RecorderOf(second).Entries.empty()) << "entered in the same step, but after the destruction";
    EXPECT_EQ(callsAtBall, 0) << "its own enter came after the first trigger's handler destroyed it";
    // The ball carried the only rigid body in this scene, so finding none shows that it is really
    // gone.
    EXPECT_EQ(scene.engine.ActiveScene().FindFirst<RigidBody>(), nullptr);
}

TEST(Triggers, DeactivatedColliderLeavesSilentlyAndEntersAgainWhenActive)
{
    PhysicsTestScene scene;
    GameObject& trigger = scene.TriggerBox(Vector3(0.0f), Vector3(2.0f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f), BallRadius, Vector3(0.0f));
    // The ball is created inside the trigger, so no boundary is crossed: being inside at the first
    // step is enough for an enter.
    scene.Simulate(0.1);
    ASSERT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter), 1);

    ball.SetActive(false);
    scene.Simulate(0.1);
    // Deactivating the whole object drops the overlap without an exit, unlike switching off only
    // its RigidBody, which does send one.
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerExit), 0);

    ball.SetActive(true);
    scene.Simulate(0.1);
    // The count runs on from before, so two means one new enter after the ball came back.
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter), 2);
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerExit), 0);
    EXPECT_EQ(RecorderOf(ball).Count(Kind::TriggerEnter), 2);
}

TEST(Triggers, HandlerMayDropTheBallIntoAGutterWithoutANewEnter)
{
    // The ball's own reaction to a gutter: become dynamic, keep the forward speed, get pushed sideways.
    PhysicsTestScene scene;
    // The gutter reaches from x = 0 to 1 and from z = -1 to 3, so the ball at the origin already
    // overlaps it and its reaction runs in the first step.
    GameObject& gutter = scene.TriggerBox(Vector3(0.5f, 0.0f, 1.0f), Vector3(1.0f, 1.0f, 4.0f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f), BallRadius, Vector3(0.0f, 0.0f, 3.0f));
    RigidBody& body = *ball.GetComponent<RigidBody>();
    RecorderOf(ball).Reaction = [&](ContactRecorder& recorder, Kind what, Collider&)
    {
        if (what == Kind::TriggerEnter)
        {
            // The mover is stopped before the switch so that it does not go on driving the ball.
            // Velocity and impulse follow the switch, because becoming dynamic resets the velocity
            // and would wipe out both.
            recorder.GetGameObject().GetComponent<KinematicMover>()->Velocity = Vector3(0.0f);
            body.SetIsKinematic(false);
            body.SetVelocity(Vector3(0.0f, 0.0f, 3.0f));
            body.AddImpulse(Vector3(2.0f, 0.0f, 0.0f));
        }
    };
    // In 0.3 s the ball moves about 0.9 forwards, 0.6 sideways and at most 0.5 down, so it is
    // still touching the gutter at the end. A second enter could therefore only come from the
    // change of body type, not from leaving and returning.
    scene.Simulate(0.3);

    EXPECT_FALSE(body.IsKinematic());
    EXPECT_EQ(RecorderOf(ball).Count(Kind::TriggerEnter), 1);
    EXPECT_EQ(RecorderOf(gutter).Count(Kind::TriggerEnter), 1);
    EXPECT_LT(ball.GetTransform().Position().y, -0.2f);
    EXPECT_NEAR(body.Velocity().z, 3.0f, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-3f) << "impulse 2 on a body of mass 1";
}

TEST(Triggers, FastKinematicBallReportsATriggerItCrossesWithinOneStep)
{
    struct Row
    {
        float Speed;
        float Depth;
    };
    // ball speed (units per second), trigger depth along the path: every step is longer than ball and trigger together
    const Row rows[] = {{40.0f, 0.05f}, {100.0f, 0.05f}, {100.0f, 1.0f}, {1000.0f, 0.05f}, {100000.0f, 0.05f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "speed " << row.Speed << ", depth " << row.Depth);
        PhysicsTestScene scene;
        GameObject& trigger = scene.TriggerBox(Vector3(0.0f), Vector3(2.0f, 2.0f, row.Depth));
        // Neither of these is touched: one beside the path, one carried by the ball itself.
        GameObject& beside = scene.TriggerBox(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.2f, 2.0f, 0.05f));
        const float reach = 0.5f * row.Depth + BallRadius;
        const float stepLength = row.Speed * static_cast<float>(PhysicsTestScene::FrameSeconds);
        // The ball starts a tenth of a step short of first contact, so that one step carries it
        // over the whole trigger. At speed 40 and depth 0.05 the reach is 0.325 and the step 0.8:
        // it goes from -0.405 to 0.395, just past the far side.
        GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.0f, -reach - 0.1f * stepLength), BallRadius,
                                               Vector3(0.0f, 0.0f, row.Speed));
        // This trigger starts on the path the ball is about to take but moves along with it.
        // Checking the path against the places where triggers stood before the step would report
        // it wrongly.
        GameObject& own = scene.TriggerBox(Vector3(0.0f, 0.0f, -reach), Vector3(0.1f), &ball.GetTransform());
        scene.Simulate(0.1);

        const ContactRecorder& atTrigger = RecorderOf(trigger);
        const ContactRecorder& atBall = RecorderOf(ball);
        // The simulated time covers several steps, so a total of two also shows that the steps
        // after the crossing repeat nothing.
        ASSERT_EQ(atTrigger.Entries.size(), 2u);
        ASSERT_EQ(atBall.Entries.size(), 2u);
        for (const ContactRecorder* recorder : {&atTrigger, &atBall})
        {
            EXPECT_EQ(recorder->Entries[0].What, Kind::TriggerEnter);
            EXPECT_EQ(recorder->Entries[1].What, Kind::TriggerExit);
            EXPECT_EQ(recorder->Entries[0].Frame, 1) << "in the step that crossed it";
            EXPECT_EQ(recorder->Entries[1].Frame, 1);
        }
        EXPECT_EQ(atTrigger.Entries[0].Other, &ColliderOf(ball));
        EXPECT_EQ(atBall.Entries[0].Other, &ColliderOf(trigger));
        // Callbacks come after the move is complete, so a handler sees the ball where its step
        // ended and not at the point of contact.
        EXPECT_GT(atBall.Entries[0].Position.z, reach) << "past the trigger when told";
        // This trigger begins at x = 0.9 and the ball reaches only to 0.3, so a sweep that is too
        // wide would show up here.
        EXPECT_TRUE(RecorderOf(beside).Entries.empty());
        EXPECT_TRUE(RecorderOf(own).Entries.empty());
    }
}

// A trigger moved after it joined the world, or moved while parked and brought back, is crossed where it stands now.
TEST(Triggers, FastKinematicBallCrossesATriggerWhereItWasMoved)
{
    for (const bool parked : {false, true})
    {
        SCOPED_TRACE(parked ? "moved while parked" : "moved");
        PhysicsTestScene scene;
        // The trigger joins the world far off to the side, at x = 10. If the sweep still used that
        // place after the move, the ball would cross nothing.
        GameObject& trigger = scene.TriggerBox(Vector3(10.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 0.05f));
        GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.0f, -5.0f), BallRadius, Vector3(0.0f));
        scene.Simulate(0.1);
        if (parked)
        {
            scene.World().SetParked(trigger, true);
        }
        trigger.GetTransform().SetPosition(Vector3(0.0f));
        if (parked)
        {
            scene.World().SetParked(trigger, false);
        }
        // The ball waits at z = -5 during these steps, out of reach of the trigger's new place, so
        // the enter counted below can only come from the fast step.
        scene.Simulate(0.1);
        // Far past it within one step, the ball ends no step touching it.
        ball.GetComponent<KinematicMover>()->Velocity = Vector3(0.0f, 0.0f, 1000.0f);
        // Exactly one step is run: at 1000 units per second it takes the ball from z = -5 to 15,
        // across a trigger that it touches only between -0.325 and 0.325.
        scene.Simulate(PhysicsTestScene::FrameSeconds);
        EXPECT_GT(ball.GetTransform().Position().z, 5.0f);
        const ContactRecorder& atTrigger = RecorderOf(trigger);
        EXPECT_EQ(atTrigger.Count(Kind::TriggerEnter, &ColliderOf(ball)), 1);
        EXPECT_EQ(atTrigger.Count(Kind::TriggerExit, &ColliderOf(ball)), 1);
    }
}

TEST(Triggers, TriggersMetWithinOneStepReportInTheOrderTheBallMeetsThem)
{
    PhysicsTestScene scene;
    // The ball starts inside the first, crosses two thin ones and ends the step inside the last.
    GameObject& left = scene.TriggerBox(Vector3(0.0f, 0.0f, -1.0f), Vector3(1.0f, 1.0f, 0.2f));
    GameObject& nearer = scene.TriggerBox(Vector3(0.0f, 0.0f, -0.2f), Vector3(1.0f, 1.0f, 0.05f));
    GameObject& farther = scene.TriggerBox(Vector3(0.0f, 0.0f, 0.6f), Vector3(1.0f, 1.0f, 0.05f));
    GameObject& reached = scene.TriggerBox(Vector3(0.0f, 0.0f, 2.0f), Vector3(1.0f, 1.0f, 0.6f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.0f, -1.0f), BallRadius, Vector3(0.0f));
    // These steps let the ball report the trigger it starts in. That enter is then cleared, so
    // that the list below begins with the fast step.
    scene.Simulate(0.04);
    ContactRecorder& atBall = RecorderOf(ball);
    ASSERT_EQ(atBall.Entries.size(), 1u);
    atBall.Entries.clear();

    KinematicMover& mover = *ball.GetComponent<KinematicMover>();
    // One step at this speed is 3 units, which takes the ball from z = -1 to 2, the centre of the
    // last trigger.
    mover.Velocity.z = 150.0f;
    scene.Simulate(0.02);
    // The ball then rests inside the last trigger for two more steps, which must add no callbacks.
    mover.Velocity.z = 0.0f;
    scene.Simulate(0.04);

    struct Expected
    {
        Kind What;
        const GameObject* Trigger;
    };
    // With a radius of 0.3 the ball's centre leaves the first trigger at z = -0.6, touches the
    // second from -0.525 to 0.125 and the third from 0.275 to 0.925, and meets the last at 1.4.
    // Sorting by these places gives exactly this list, with exits and enters mixed; sending all
    // enters before all exits would fail.
    const Expected expected[] = {{Kind::TriggerExit, &left},    {Kind::TriggerEnter, &nearer},
                                 {Kind::TriggerExit, &nearer},  {Kind::TriggerEnter, &farther},
                                 {Kind::TriggerExit, &farther}, {Kind::TriggerEnter, &reached}};
    ASSERT_EQ(atBall.Entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(testing::Message() << "callback " << i);
        EXPECT_EQ(atBall.Entries[i].What, expected[i].What);
        EXPECT_EQ(atBall.Entries[i].Other, expected[i].Trigger->GetComponent<Collider>());
        // All six callbacks belong to the same step, so their order cannot be explained by the
        // frames in which they came.
        EXPECT_EQ(atBall.Entries[i].Frame, atBall.Entries[0].Frame);
    }
    EXPECT_EQ(RecorderOf(nearer).Entries.size(), 2u);
    EXPECT_EQ(RecorderOf(reached).Count(Kind::TriggerExit), 0);
}
TEST(Triggers, SleepingBodyInsideATriggerEntersOnceAndLeavesWhenItMovesOut)
{
    PhysicsTestScene scene;
    scene.Floor();
    GameObject& trigger = scene.TriggerBox(Vector3(0.0f, 0.5f, 0.0f), Vector3(1.0f));
    GameObject& pin = scene.Pin(Vector3(0.0f));
    RigidBody& body = *pin.GetComponent<RigidBody>();
    scene.Simulate(0.1);
    ASSERT_TRUE(body.IsSleeping()) << "built standing on the floor";
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter, &ColliderOf(pin)), 1);
    EXPECT_EQ(RecorderOf(pin).Count(Kind::TriggerEnter, &ColliderOf(trigger)), 1);

    scene.Simulate(3.0);
    EXPECT_EQ(RecorderOf(trigger).Entries.size(), 1u) << "asleep inside: no more callbacks";
    // A sleeping body that stays inside costs no shape test, so resting pins do not add to the
    // work of a step.
    EXPECT_EQ(scene.World().LastStepWork().TriggerPairsTested, 0);

    // Giving the sleeping pin a velocity has to set it moving again; otherwise it would stay
    // inside and the exit would never come.
    body.SetVelocity(Vector3(6.0f, 0.0f, 0.0f));
    scene.Simulate(1.0);
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerExit, &ColliderOf(pin)), 1);
    EXPECT_EQ(RecorderOf(pin).Count(Kind::TriggerExit, &ColliderOf(trigger)), 1);
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter), 1);
}

TEST(Triggers, BodySwitchedOffInsideATriggerLeavesItAndEntersAgainWhenSwitchedOn)
{
    // Without its body the ball's collider is a static one, which triggers do not report.
    PhysicsTestScene scene;
    GameObject& trigger = scene.TriggerBox(Vector3(0.0f), Vector3(2.0f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f), BallRadius, Vector3(0.0f));
    // With the mover off, the body's own switch is the only thing that changes between the steps
    // below.
    ball.GetComponent<KinematicMover>()->SetEnabled(false);
    RigidBody& body = *ball.GetComponent<RigidBody>();
    scene.Simulate(0.1);
    ASSERT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter), 1);

    body.SetEnabled(false);
    scene.Simulate(0.1);
    // Here the collider remains in the scene and only stops being one that triggers report, so
    // both sides are told of an exit. Deactivating the whole object stays silent instead.
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerExit), 1);
    EXPECT_EQ(RecorderOf(ball).Count(Kind::TriggerExit), 1);

    body.SetEnabled(true);
    scene.Simulate(0.1);
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter), 2);
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerExit), 1);
    EXPECT_EQ(RecorderOf(trigger).Entries.size(), 3u);
}

TEST(Triggers, OverlappingTriggersIgnoreEachOtherAndEachReportsABodyInBoth)
{
    PhysicsTestScene scene;
    GameObject& wide = scene.TriggerBox(Vector3(0.0f), Vector3(4.0f, 1.0f, 4.0f));
    GameObject& narrow = scene.TriggerBox(Vector3(0.0f), Vector3(1.0f, 1.0f, 1.0f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.0f, -3.0031f), BallRadius, Vector3(0.0f, 0.0f, 2.0f));
    // The ball travels 6 units, to z = 2.9969. It touches the wide trigger from -2.3 to 2.3 and
    // the narrow one from -0.8 to 0.8, so its stay in the narrow one lies wholly within its stay
    // in the wide one.
    scene.Simulate(3.0);

    for (GameObject* trigger : {&wide, &narrow})
    {
        const ContactRecorder& recorder = RecorderOf(*trigger);
        // Two entries per trigger leave no room for a report about the other trigger, although the
        // two overlap all the time.
        ASSERT_EQ(recorder.Entries.size(), 2u);
        EXPECT_EQ(recorder.Count(Kind::TriggerEnter, &ColliderOf(ball)), 1);
        EXPECT_EQ(recorder.Count(Kind::TriggerExit, &ColliderOf(ball)), 1);
    }
    EXPECT_EQ(RecorderOf(ball).Entries.size(), 4u);
    EXPECT_LT(RecorderOf(wide).Entries[0].Frame, RecorderOf(narrow).Entries[0].Frame);
    EXPECT_GT(RecorderOf(wide).Entries[1].Frame, RecorderOf(narrow).Entries[1].Frame);
}

TEST(Triggers, ShapesAreTestedOnlyWhereTheBoundsLeaveTheOverlapOpen)
{
    // A sphere is measured from its centre, other shapes by their bounds; the box stands turned about y, so that its
    // bounds in the world are wider than the box.
    for (const bool sphere : {true, false})
    {
        SCOPED_TRACE(sphere ? "sphere" : "cylinder");
        PhysicsTestScene scene;
        const Vector3 size(3.0f, 1.0f, 3.0f);
        GameObject& trigger = scene.TriggerBox(Vector3(0.0f), size);
        // Turned by 30 degrees, the box has world bounds reaching 1.5 × (cos 30° + sin 30°), about
        // 2.05, along x and z instead of 1.5. Near its sides the bounds can thus overlap while the
        // shapes do not.
        trigger.GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vector3(0.0f, 1.0f, 0.0f)));
        const Vector3 start(0.0f, 0.0f, -3.0031f);
        const Vector3 velocity(0.0f, 0.0f, 2.0f);
        GameObject& ball = sphere ? scene.KinematicBall(start, BallRadius, velocity) : scene.Object("Puck", start);
        if (!sphere)
        {
            ball.AddComponent<CylinderCollider>(BallRadius, 2.0f * BallRadius);
            ball.AddComponent<RigidBody>().SetIsKinematic(true);
            ball.AddComponent<KinematicMover>(velocity);
            ball.AddComponent<ContactRecorder>();
        }
        // This has to stay a reference: it is read again after each step and inside the reaction,
        // and a copy would keep the counts from before the first step.
        const PhysicsWorld::StepWork& work = scene.World().LastStepWork();
        RecorderOf(ball).Reaction = [&](ContactRecorder&, Kind, Collider&)
        {
            // Bounds cannot tell where a cylinder starts or stops overlapping; a sphere's centre can, but on a hair.
            EXPECT_EQ(work.TriggerPairsTested, sphere ? 0 : 1);
        };
        int tested = 0;
        for (int step = 0; step < 150; ++step)
        {
            scene.Simulate(0.02);
            tested += work.TriggerPairsTested;
            // Well inside the box (the cylinder's bounds reach 0.41 along the box's axes there), no shape is tested.
            const float z = ball.GetTransform().Position().z;
            // Turned into the box's frame, a centre at z = 1.1 lies at most 0.95 along an axis.
            // With the cylinder's 0.41 added that is 1.36, still within the half size of 1.5.
            if (std::abs(z) < 1.1f)
            {
                EXPECT_EQ(work.TriggerPairsTested, 0) << "at z " << z;
            }
        }
        // The cylinder must have needed a shape test somewhere on its way and the sphere none at
        // all, over the whole crossing.
        EXPECT_EQ(tested > 0, !sphere);
        const ContactRecorder& atBall = RecorderOf(ball);
        ASSERT_EQ(atBall.Entries.size(), 2u);
        if (sphere)
        {
            // Enter in the first step that ends with the sphere overlapping the box, exit in the first that ends clear.
            const Quaternion turn = glm::inverse(trigger.GetTransform().Rotation());
            const auto overlaps = [&](const Vector3& centre)
            {
                // The centre is turned into the box's frame and what exceeds the half size is kept
                // for each axis, so the length is the distance to the box and zero inside it. At z
                // = -2.0431 that is 1.769 - 1.5 = 0.269, an overlap; one step earlier, at -2.0831,
                // it is 0.304 and clear.
                const Vector3 outside = glm::max(glm::abs(turn * centre) - 0.5f * size, Vector3(0.0f));
                return glm::length(outside) < BallRadius;
            };
            // One step at 2 units per second for 0.02 s, so taking it off gives the place where
            // the previous step ended.
            const Vector3 step(0.0f, 0.0f, 0.04f);
            EXPECT_TRUE(overlaps(atBall.Entries[0].Position));
            EXPECT_FALSE(overlaps(atBall.Entries[0].Position - step));
            EXPECT_FALSE(overlaps(atBall.Entries[1].Position));
            EXPECT_TRUE(overlaps(atBall.Entries[1].Position - step));
        }

        // Moved back in through its Transform, it enters again, without a test: the sphere's centre, or the cylinder's
        // axis, lies well inside the box. Standing still there, it costs no test at all.
        RecorderOf(ball).Reaction = nullptr;
        ball.GetComponent<KinematicMover>()->Velocity = Vector3(0.0f);
        ball.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 1.4f));
        scene.Simulate(0.02);
        EXPECT_EQ(work.TriggerPairsTested, 0);
        scene.Simulate(0.1);
        EXPECT_EQ(work.TriggerPairsTested, 0);
        EXPECT_EQ(atBall.Count(Kind::TriggerEnter), 2);
        EXPECT_EQ(atBall.Count(Kind::TriggerExit), 1);
    }
}

TEST(Triggers, AnUprightOrTippedBodyIsSettledByItsOwnBoxWhereItsBoundsLeaveTheOverlapOpen)
{
    // A cylinder 0.24 across and 0.38 long, its axis along Axis, beside a box 2 × 1 × 2 at the origin. A body whose own
    // turned box lies inside the trigger, or whose axis runs well into it, needs no shape test; one that only grazes
    // the box with its flank or an end, or lies close by it, does.
    struct Case
    {
        // Axis need not have unit length, since it is normalised before use. Tested is the number
        // of shape tests expected in the single step that is run: 0 where bounds, turned box or
        // axis settle the matter, 1 where the shapes must be compared.
        const char* Name;
        Vector3 Centre;
        Vector3 Axis;
        bool Overlaps;
        int Tested;
    };
    // Moving the centre out by this much along two axes puts it 0.2 from the box's edge, so a
    // flank of radius 0.12 stays 0.08 clear. With the factor 0.4 the distance is 0.08, and the
    // flank reaches 0.04 into the box. In the clear cases the bounds still overlap, as a tilted
    // cylinder's bounds extend about 0.22 from its centre, more than the 0.14 moved along each
    // axis.
    const float diagonal = 0.2f / std::sqrt(2.0f);
    const Case cases[] = {
        {"lying half through a side", Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), true, 0},
        {"tipped over an edge, clear of it", Vector3(1.0f + diagonal, 0.5f + diagonal, 0.0f),
         Vector3(-1.0f, 1.0f, 0.0f), false, 1},
        {"lying along a side, its flank inside", Vector3(1.1f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), true, 1},
        {"lying past a corner, its flank inside", Vector3(1.0f + 0.4f * diagonal, 0.0f, 1.0f + 0.4f * diagonal),
         Vector3(1.0f, 0.0f, -1.0f), true, 1},
        {"lying past a corner, clear of it", Vector3(1.0f + diagonal, 0.0f, 1.0f + diagonal),
         Vector3(1.0f, 0.0f, -1.0f), false, 1},
        {"standing on the top, its end sunk in", Vector3(0.0f, 0.68f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), true, 1},
        {"standing inside", Vector3(0.5f, 0.0f, -0.5f), Vector3(0.0f, 1.0f, 0.0f), true, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        PhysicsTestScene scene;
        GameObject& trigger = scene.TriggerBox(Vector3(0.0f), Vector3(2.0f, 1.0f, 2.0f));
        GameObject& pin = scene.Object("Pin", test.Centre);
        // The rotation takes the upright y axis, along which the cylinder is built, onto the
        // case's axis.
        pin.GetTransform().SetRotation(Quaternion(Vector3(0.0f, 1.0f, 0.0f), glm::normalize(test.Axis)));
        pin.AddComponent<CylinderCollider>(0.12f, 0.38f);
        pin.AddComponent<RigidBody>().SetIsKinematic(true);
        // The scene holds one trigger and one body and runs one step, so both counts below belong
        // to this single pair.
        scene.Simulate(0.02);
        EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter), test.Overlaps ? 1 : 0);
        EXPECT_EQ(scene.World().LastStepWork().TriggerPairsTested, test.Tested);
    }
}
} // namespace
