/*
 * Checks how rigid bodies fall, sleep, wake and answer pushes, by building a small scene,
 * simulating it for a set time and comparing the outcome with numbers worked out by hand. Each
 * test makes its own PhysicsTestScene and changes bodies between calls to Simulate. Velocity
 * changes from impulses and blasts are read straight after the call, before a step can add gravity
 * to them. Motion, sleep and contacts are read after Simulate, with tolerances that leave room for
 * stepping and rounding.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace
{
// The default mass of 1 makes a change of velocity equal in number to the impulse behind it, which
// the blast test relies on when it compares speeds with forces directly.
GameObject& DynamicSphere(PhysicsTestScene& scene, const Vector3& position, float radius, float mass = 1.0f)
{
    GameObject& sphere = scene.Object("Sphere", position);
    sphere.AddComponent<SphereCollider>(radius);
    sphere.AddComponent<RigidBody>().SetMass(mass);
    return sphere;
}

TEST(RigidBodies, KinematicBodyMadeDynamicFallsAndKeepsTheForwardSpeedItIsGiven)
{
    PhysicsTestScene scene;
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 5.0f, 0.0f), 0.3f, Vector3(0.0f, 0.0f, 4.0f));
    RigidBody& body = *ball.GetComponent<RigidBody>();
    scene.Simulate(0.5);
    EXPECT_NEAR(ball.GetTransform().Position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().z, 4.0f, 1e-3f) << "the velocity of the kinematic move";
    EXPECT_EQ(ball.GetTransform().Position().y, 5.0f) << "no gravity on a kinematic body";

    // The order matters here. The mover is stopped first so that it no longer asks for motion, and
    // the new velocity is set after the switch, because the switch itself resets the velocity to
    // zero.
    ball.GetComponent<KinematicMover>()->Velocity = Vector3(0.0f);
    body.SetIsKinematic(false);
    EXPECT_EQ(body.Velocity(), Vector3(0.0f)) << "a switch starts at rest";
    body.SetVelocity(Vector3(0.0f, 0.0f, 6.0f));
    scene.Simulate(0.5);

    // This is the closed formula g·t²/2 for t = 0.5 s, about 1.23 units. A fall added up in steps
    // of 0.02 s can differ from it by about 0.05, so the height gets a much wider tolerance than
    // the forward position, which is 2 + 6 × 0.5 = 5.
    const float fallen = 0.5f * 9.81f * 0.25f;
    EXPECT_NEAR(body.Velocity().z, 6.0f, 1e-3f);
    EXPECT_NEAR(body.Velocity().y, PhysicsWorld::GravityY * 0.5f, 1e-3f);
    EXPECT_NEAR(ball.GetTransform().Position().z, 5.0f, 1e-3f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 5.0f - fallen, 0.1f);
}

TEST(RigidBodies, BodiesThatJoinAtRestOnSomethingStartAsleepAndWakeWhenHit)
{
    PhysicsTestScene scene;
    scene.Floor();
    const std::vector<GameObject*> pins = scene.PinTriangle(Vector3(0.0f, 0.0f, 3.0f));
    // A body in the air, even one inside a trigger volume, is not at rest: it falls.
    scene.TriggerBox(Vector3(3.0f, 2.0f, 0.0f), Vector3(1.0f));
    GameObject& falling = DynamicSphere(scene, Vector3(3.0f, 2.0f, 0.0f), 0.2f);
    // A single step is enough to tell a body that starts asleep from one that merely comes to rest
    // after a while.
    scene.Simulate(0.02);
    for (const GameObject* pin : pins)
    {
        EXPECT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping()) << "asleep from their first step";
    }
    EXPECT_FALSE(falling.GetComponent<RigidBody>()->IsSleeping());
    scene.Simulate(1.0);
    EXPECT_LT(falling.GetTransform().Position().y, 1.0f);

    // The ball wakes the pins it runs into; they fall.
    scene.KinematicBall(Vector3(0.0f, 0.3f, 0.0f), 0.3f, Vector3(0.0f, 0.0f, 6.0f));
    // At 6 units per second the ball travels 9 units in this time. It gets to z = 3 after about
    // half a second, which leaves the pins roughly a second to topple.
    scene.Simulate(1.5);
    EXPECT_GT(TiltDegrees(*pins.front()), 45.0f);
}

TEST(RigidBodies, PinsBuiltOnARoadTileWithinRoundingOfItsTopStartAsleep)
{
    // Where the road lies, its tile's top face is y = 0 only up to rounding: a pin's bounds may stop short of the
    // tile's by a hair, and a gap of a few millimetres still counts as standing on it.
    PhysicsTestScene scene;
    std::vector<GameObject*> pins;
    float z = 0.0f;
    // The tile's centre lies at -0.1 - gap and its half height is 0.1, so its top is at -gap while
    // the pins stand at y = 0. Each gap has its own tile, set apart from the others, so no pin can
    // rest on a neighbour's tile.
    for (const float gap : {0.0f, 1e-6f, 1e-4f, 5e-3f})
    {
        Transform& chunk = scene.Object("Chunk", Vector3(0.0f, 0.0f, z)).GetTransform();
        GameObject& tile = scene.Object("Tile", Vector3(0.0f, -0.1f - gap, z), &chunk);
        tile.GetTransform().SetLocalScale(Vector3(1.6f, 0.2f, 10.0f));
        tile.AddComponent<BoxCollider>();
        for (const float x : {-0.45f, -0.15f, 0.15f, 0.45f})
        {
            pins.push_back(&scene.Pin(Vector3(x, 0.0f, z + 1.8f), &chunk));
        }
        z += 15.0f;
    }
    scene.Simulate(0.02);
    for (const GameObject* pin : pins)
    {
        EXPECT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping())
            << "the pin at z " << pin->GetTransform().Position().z;
    }
}

TEST(RigidBodies, StepsAreAsLongAsTheFixedStep)
{
    // Slow motion, as after a perfect: time scale 0.4 and a fixed step of 0.4 × 0.02 s, one step per 0.02 s frame.
    PhysicsTestScene scene;
    GameObject& sphere = DynamicSphere(scene, Vector3(0.0f, 10.0f, 0.0f), 0.2f);
    Time::SetTimeScale(0.4f);
    Time::SetFixedDeltaTime(0.008f);
    scene.Simulate(0.2);
    // Ten frames make ten steps of 0.008 s, so gravity has acted for 0.08 s. Steps that took the
    // unscaled frame time would give 0.2 s of gravity and two and a half times this speed.
    EXPECT_NEAR(sphere.GetComponent<RigidBody>()->Velocity().y, PhysicsWorld::GravityY * 10 * 0.008f, 1e-4f);
}

TEST(RigidBodies, ImpulseChangesTheVelocityByImpulseOverMassAndOffCentreAlsoSpins)
{
    PhysicsTestScene scene;
    RigidBody& central = *DynamicSphere(scene, Vector3(-2.0f, 10.0f, 0.0f), 0.5f, 2.0f).GetComponent<RigidBody>();
    RigidBody& offCentre = *DynamicSphere(scene, Vector3(2.0f, 10.0f, 0.0f), 0.5f, 2.0f).GetComponent<RigidBody>();
    central.AddImpulse(Vector3(0.0f, 0.0f, 3.0f));
    // The point lies 0.5 above the centre, at the top of the sphere, and the push is at right
    // angles to that arm, so it turns the body about x. The linear part does not depend on the
    // point: 3 / 2 = 1.5 for both spheres.
    offCentre.AddImpulseAtPosition(Vector3(0.0f, 0.0f, 3.0f), Vector3(2.0f, 10.5f, 0.0f));
    EXPECT_NEAR(central.Velocity().z, 1.5f, 1e-5f);
    EXPECT_NEAR(offCentre.Velocity().z, 1.5f, 1e-5f);
    scene.Simulate(0.1);
    EXPECT_LT(std::abs(glm::angle(central.Rotation())), 1e-4f);
    EXPECT_GT(std::abs(glm::angle(offCentre.Rotation())), 0.1f);
}

TEST(RigidBodies, ExplosionFallsOffWithDistanceAndPushesAwayFromTheLoweredCentre)
{
    constexpr float force = 10.0f;
    constexpr float radius = 2.0f;
    constexpr float upwards = 3.0f;
    constexpr float sphereRadius = 0.1f;
    const Vector3 centre(0.0f, 5.0f, 0.0f);
    // The expected speed is force × (1 - distance / radius), and zero beyond the radius. With
    // force 10 and radius 2, a surface 0.5 away gives 7.5, one 1.5 away gives 2.5 and one 2.5 away
    // gives nothing.
    struct Row
    {
        float SurfaceDistance;
        Vector3 Direction;
        float Speed;
    };
    // distance from the centre to the sphere's surface, direction from the centre, speed change (mass 1)
    const Row rows[] = {
        {0.25f * radius, Vector3(1.0f, 0.0f, 0.0f), force * 0.75f},
        {0.75f * radius, glm::normalize(Vector3(0.0f, 1.0f, 1.0f)), force * 0.25f},
        {1.25f * radius, Vector3(-1.0f, 0.0f, 0.0f), 0.0f},
    };
    PhysicsTestScene scene;
    std::vector<RigidBody*> bodies;
    for (const Row& row : rows)
    {
        // The sphere's own radius is added so that its nearest point, not its centre, lies at
        // SurfaceDistance; the falloff is measured to that point.
        const Vector3 position = centre + row.Direction * (row.SurfaceDistance + sphereRadius);
        bodies.push_back(DynamicSphere(scene, position, sphereRadius).GetComponent<RigidBody>());
        bodies.back()->AddExplosionForce(force, centre, radius, upwards);
    }
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << "surface at " << row.SurfaceDistance);
        const Vector3 velocity = bodies[i]->Velocity();
        EXPECT_NEAR(glm::length(velocity), row.Speed, 1e-3f);
        if (row.Speed > 0.0f)
        {
            // Only the direction uses the lowered centre; the falloff still counts from the real
            // one. For the first row the push runs from (0, 2, 0) to (0.5, 5, 0), so it points
            // mostly upwards although the sphere is level with the blast.
            const Vector3 nearest = centre + row.Direction * row.SurfaceDistance;
            const Vector3 lowered = centre - Vector3(0.0f, upwards, 0.0f);
            EXPECT_GT(glm::dot(glm::normalize(velocity), glm::normalize(nearest - lowered)), 0.9999f);
        }
    }
    EXPECT_NEAR(glm::length(bodies[0]->Velocity()) / glm::length(bodies[1]->Velocity()), 3.0f, 1e-3f);

    GameObject& ball = scene.KinematicBall(centre, 0.3f, Vector3(0.0f));
    RigidBody& ballBody = *ball.GetComponent<RigidBody>();
    ballBody.AddExplosionForce(force, centre, radius, upwards);
    scene.Simulate(0.1);
    EXPECT_EQ(ball.GetTransform().Position(), centre) << "the blast's own kinematic ball stays put";

    // Inside a body the push acts at its centre of mass; a radius of 0 pushes with the whole force at any distance.
    RigidBody& around = *DynamicSphere(scene, Vector3(10.0f, 5.0f, 0.0f), 0.5f).GetComponent<RigidBody>();
    const Vector3 before = around.Velocity();
    // The blast lies inside the sphere, 0.2 above its centre. Distance is then taken to the centre
    // of mass, which gives 1 - 0.2 / 2 = 0.9 of the force, pointing straight down.
    around.AddExplosionForce(force, Vector3(10.0f, 5.2f, 0.0f), radius, 0.0f);
    EXPECT_NEAR(glm::length(around.Velocity() - before), force * 0.9f, 1e-3f);
    EXPECT_LT((around.Velocity() - before).y, -0.99f * force * 0.9f) << "from the blast through the centre of mass";
    RigidBody& far = *DynamicSphere(scene, Vector3(30.0f, 5.0f, 0.0f), 0.5f).GetComponent<RigidBody>();
    far.AddExplosionForce(force, Vector3(20.0f, 5.0f, 0.0f), 0.0f, 0.0f);
    EXPECT_NEAR(far.Velocity().x, force, 1e-3f);
}

TEST(RigidBodies, SmallFastBodyDoesNotPassThroughAThinWall)
{
    PhysicsTestScene scene;
    scene.Object("Wall", Vector3(0.0f, 5.0f, 0.0f)).AddComponent<BoxCollider>(Vector3(4.0f, 4.0f, 0.05f));
    GameObject& pellet = DynamicSphere(scene, Vector3(0.0f, 5.0f, -1.0f), 0.05f, 0.1f);
    // The first step alone would carry the pellet from z = -1 to 0.2, wholly beyond the wall,
    // whose far face is at 0.025. Looking for overlaps only where steps end would therefore miss
    // the wall.
    pellet.GetComponent<RigidBody>()->SetVelocity(Vector3(0.0f, 0.0f, 60.0f));
    scene.Simulate(0.1);
    EXPECT_LT(pellet.GetTransform().Position().z, 0.0f) << "1.2 units a step, stopped by a wall 0.05 thick";
}

TEST(RigidBodies, SettingTheTransformMovesTheBodyAtOnceWithoutSweeping)
{
    PhysicsTestScene scene;
    scene.Floor();
    GameObject& pin = scene.Pin(Vector3(0.0f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.3f, -3.0f), 0.25f, Vector3(0.0f));
    scene.Simulate(1.0);

    // The ball jumps over the pin's place instead of sweeping through it.
    ball.GetTransform().SetPosition(Vector3(0.0f, 0.3f, 3.0f));
    scene.Simulate(0.1);
    EXPECT_TRUE(RecorderOf(pin).First(ContactRecorder::Kind::CollisionEnter, &ColliderOf(ball)) == nullptr);
    EXPECT_LT(TiltDegrees(pin), 1.0f);
    EXPECT_EQ(ball.GetComponent<RigidBody>()->Position(), Vector3(0.0f, 0.3f, 3.0f));
    // The jump of 6 units must not be read as motion: spread over one step it would look like 300
    // units per second.
    EXPECT_EQ(ball.GetComponent<RigidBody>()->Velocity(), Vector3(0.0f));

    // A dynamic body set into the air falls from there.
    pin.GetTransform().SetPosition(Vector3(5.0f, 2.0f, 0.0f));
    // One step drops the pin by about 9.81 × 0.02² = 0.004 at most, hence the narrow band just
    // below 2. The pin had been standing on the floor, so this also needs it to start moving again
    // by itself.
    scene.Simulate(0.02);
    EXPECT_NEAR(pin.GetTransform().Position().x, 5.0f, 1e-4f);
    EXPECT_LT(pin.GetTransform().Position().y, 2.0f);
    EXPECT_GT(pin.GetTransform().Position().y, 1.9f);
}
} // namespace
