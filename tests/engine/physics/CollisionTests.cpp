/*
 * Runs pins, a floor and a kinematic ball through the engine's frame loop and checks what the
 * collision callbacks tell each side: how often, in which frame, where the points lie and which
 * way the normals face. In the two ball tests the pins settle before the ball is added. The
 * recorded entries hold the object's position at the moment of contact, which the geometry checks
 * need because the ball has moved on by the time they run.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace
{
using Kind = ContactRecorder::Kind;

constexpr float BallRadius = 0.25f;

TEST(Collisions, PinsDroppedOnTheFloorReportTheirLandingOnceOnBothSides)
{
    PhysicsTestScene scene;
    GameObject& floor = scene.Floor();
    // Floor() adds no recorder and RecorderOf dereferences what it finds, so the floor needs one
    // before it can be asked.
    floor.AddComponent<ContactRecorder>();
    // A few centimetres up, so that they are not at rest when they join (those start asleep and report nothing).
    const std::vector<GameObject*> pins = scene.PinTriangle(Vector3(0.0f, 0.05f, 0.0f));
    scene.Simulate(6.0);

    for (GameObject* pin : pins)
    {
        const ContactRecorder& recorder = RecorderOf(*pin);
        ASSERT_EQ(recorder.Entries.size(), 1u) << "resting contact is one contact, however long it lasts";
        const ContactRecorder::Entry& landing = recorder.Entries.front();
        EXPECT_EQ(landing.Other, &ColliderOf(floor));
        ASSERT_FALSE(landing.Contacts.empty());
        for (const ContactPoint& contact : landing.Contacts)
        {
            EXPECT_NEAR(contact.Point.y, 0.0f, 0.02f);
            EXPECT_GT(contact.Normal.y, 0.99f) << "from the floor up to the pin";
        }
        EXPECT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping());
        EXPECT_LT(TiltDegrees(*pin), 1.0f);
    }
    EXPECT_EQ(RecorderOf(floor).Count(Kind::CollisionEnter), 10);
    for (const ContactRecorder::Entry& entry : RecorderOf(floor).Entries)
    {
        ASSERT_FALSE(entry.Contacts.empty());
        EXPECT_LT(entry.Contacts.front().Normal.y, -0.99f) << "from the pin down to the floor";
    }
}

// Both sides of every ball-pin contact are told, with points between the surfaces and normals facing each side; most
// pins end down.
void CheckKnockDown(const std::vector<GameObject*>& pins, GameObject& ball)
{
    const ContactRecorder& atBall = RecorderOf(ball);
    const Collider& ballCollider = ColliderOf(ball);
    int pinsHitByBall = 0;
    int pinsDown = 0;
    for (GameObject* pin : pins)
    {
        const ContactRecorder::Entry* atPin = RecorderOf(*pin).First(Kind::CollisionEnter, &ballCollider);
        const ContactRecorder::Entry* seenByBall = atBall.First(Kind::CollisionEnter, &ColliderOf(*pin));
        EXPECT_EQ(atPin != nullptr, seenByBall != nullptr) << "both sides or neither";
        if (atPin && seenByBall)
        {
            ++pinsHitByBall;
            EXPECT_EQ(atPin->Frame, seenByBall->Frame);
            ASSERT_FALSE(seenByBall->Contacts.empty());
            for (const ContactPoint& contact : seenByBall->Contacts)
            {
                const Vector3 towardsBall = seenByBall->Position - contact.Point;
                EXPECT_LE(contact.Separation, 0.02f);
                // The point lies halfway across the gap, so half the separation is added to the
                // radius: a gap of 0.01 gives 0.255 from the ball's centre, an overlap of 0.01
                // gives 0.245.
                EXPECT_NEAR(glm::length(towardsBall), BallRadius + 0.5f * contact.Separation, 0.02f)
                    << "midway between the two surfaces";
                EXPECT_GT(glm::dot(contact.Normal, towardsBall), 0.0f) << "from the pin towards the ball";
            }
            ASSERT_FALSE(atPin->Contacts.empty());
            for (const ContactPoint& contact : atPin->Contacts)
            {
                EXPECT_LT(glm::dot(contact.Normal, seenByBall->Position - contact.Point), 0.0f)
                    << "from the ball towards the pin";
            }
        }
        // Counted outside the branch above, so pins felled by other pins count too.
        pinsDown += TiltDegrees(*pin) > 45.0f ? 1 : 0;
    }
    EXPECT_GE(pinsHitByBall, 3);
    EXPECT_GE(pinsDown, 7);
}

TEST(Collisions, KinematicBallThroughTenPinsKnocksMostOverWithContactsOnBothSides)
{
    for (const float speed : {3.0f, 6.0f, 12.0f})
    {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        PhysicsTestScene scene;
        scene.Floor();
        const std::vector<GameObject*> pins = scene.PinTriangle(Vector3(0.0f));
        scene.Simulate(3.0);
        for (GameObject* pin : pins)
        {
            RecorderOf(*pin).Entries.clear();
        }
        GameObject& ball =
            scene.KinematicBall(Vector3(0.0f, BallRadius, -1.0f), BallRadius, Vector3(0.0f, 0.0f, speed));
        // 10 / speed seconds carry the ball 10 units at any speed, from z = -1 to 9 and past the
        // back row at 0.9; the extra second leaves the pins time to fall.
        scene.Simulate(10.0 / speed + 1.0);
        CheckKnockDown(pins, ball);
    }
}

TEST(Collisions, SleepingPinWakesWhenHit)
{
    PhysicsTestScene scene;
    scene.Floor();
    GameObject& pin = scene.Pin(Vector3(0.0f));
    scene.Simulate(4.0);
    RigidBody& body = *pin.GetComponent<RigidBody>();
    ASSERT_TRUE(body.IsSleeping());

    // At height 0.3 the ball clears the floor by 0.05 and meets the pin above its middle at 0.19,
    // so it tips it. They touch when the ball's centre is at z = -0.37, about 0.32 s in.
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.3f, -1.0f), BallRadius, Vector3(0.0f, 0.0f, 2.0f));
    scene.Simulate(1.0);

    EXPECT_GE(RecorderOf(ball).Count(Kind::CollisionEnter, &ColliderOf(pin)), 1);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_GT(pin.GetTransform().Position().z, 0.2f) << "pushed along the ball's path";
    EXPECT_GT(TiltDegrees(pin), 45.0f);
}
} // namespace
