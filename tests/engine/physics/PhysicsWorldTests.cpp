/*
 * Checks how colliders and bodies join, leave and follow a scene's physics world, and what a step
 * costs. The tests build small scenes through PhysicsTestScene, run them in steps of 0.02 s with
 * Simulate, then compare Transforms, sleep states and recorded contacts with what is expected.
 * Cost is measured in two ways: the allocation counters are running totals, read before and after
 * a stretch of work and subtracted, while LastStepWork tells what the latest step read. Where a
 * test needs sleeping pins, the settling time and the sleep assertion come before the part that is
 * measured.
 */
#include "engine/core/FieldContext.h"
#include "engine/core/Template.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/BulletAllocations.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/AllocationCount.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
using Kind = ContactRecorder::Kind;

// Adds the body without a collider: callers add colliders afterwards, on the object itself or on
// children, and the body has to take them up then.
GameObject& DynamicBody(PhysicsTestScene& scene, const char* name, const Vector3& position)
{
    GameObject& object = scene.Object(name, position);
    object.AddComponent<RigidBody>();
    return object;
}

TEST(PhysicsWorld, OneWorldPerSceneMadeOnFirstUse)
{
    PhysicsTestScene scene;
    // Physics() only looks, while World() makes the world if there is none, so this check has to
    // come before the first call of World().
    EXPECT_EQ(scene.engine.ActiveScene().Physics(), nullptr);
    PhysicsWorld& world = scene.World();
    EXPECT_EQ(scene.engine.ActiveScene().Physics(), &world);
    EXPECT_EQ(&scene.World(), &world);
}

TEST(PhysicsWorld, SurvivorOfASceneLoadJoinsTheNewWorld)
{
    PhysicsTestScene scene;
    GameObject& survivor = scene.Object("Survivor", Vector3(0.0f, 2.0f, 0.0f));
    survivor.AddComponent<SphereCollider>(0.5f);
    survivor.AddComponent<RigidBody>();
    survivor.AddComponent<ContactRecorder>();
    survivor.MarkSurvivesSceneLoads();
    scene.Simulate(0.1);

    // The survivor has been falling for five steps in a world without a floor, so the one
    // collision counted at the end can only come from the new scene.
    scene.engine.LoadScene([&](Scene&) { scene.Floor(); });
    // Checked before any step of the new scene runs: the link between collider and body must be
    // there as soon as the load returns.
    EXPECT_EQ(survivor.GetComponent<SphereCollider>()->AttachedRigidbody(), survivor.GetComponent<RigidBody>())
        << "moved into the new world by the old one";
    scene.Simulate(2.0);

    const float restingY = survivor.GetTransform().Position().y;
    EXPECT_NEAR(restingY, 0.5f, 0.02f) << "landed on the new scene's floor";
    EXPECT_EQ(survivor.GetComponent<SphereCollider>()->AttachedRigidbody(), survivor.GetComponent<RigidBody>());
    EXPECT_EQ(RecorderOf(survivor).Count(Kind::CollisionEnter), 1);
}

TEST(PhysicsWorld, OverlapSphereFindsEveryColliderOnceInCreationOrder)
{
    PhysicsTestScene scene;
    GameObject& wall = scene.Object("Wall", Vector3(1.0f, 0.0f, 0.0f));
    Collider& wallBox = wall.AddComponent<BoxCollider>(Vector3(0.2f, 2.0f, 2.0f));
    GameObject& pad = scene.TriggerBox(Vector3(0.0f, -0.5f, 0.0f), Vector3(1.0f, 0.2f, 1.0f));
    GameObject& dumbbell = DynamicBody(scene, "Dumbbell", Vector3(0.0f, 0.0f, 1.0f));
    Collider& left =
        scene.Object("Left", Vector3(-0.4f, 0.0f, 1.0f), &dumbbell.GetTransform()).AddComponent<SphereCollider>(0.2f);
    Collider& right =
        scene.Object("Right", Vector3(0.4f, 0.0f, 1.0f), &dumbbell.GetTransform()).AddComponent<SphereCollider>(0.2f);
    // The near side of this sphere is 4.5 from the centre of the query, well beyond its radius of
    // 1.2. The wall's near face is at 0.9 and the dumbbell's spheres come within about 0.88, so
    // those are in reach.
    scene.Object("Far", Vector3(5.0f, 0.0f, 0.0f)).AddComponent<SphereCollider>(0.5f);
    // This one sits right at the centre of the query, so only its being inactive can keep it out
    // of the result.
    GameObject& hidden = scene.Object("Hidden", Vector3(0.0f));
    hidden.AddComponent<SphereCollider>(0.5f);
    hidden.SetActive(false);

    // The null entry stands for results from an earlier query: OverlapSphere must add behind it,
    // neither clearing the list nor overwriting it.
    std::vector<Collider*> found{nullptr};
    scene.World().OverlapSphere(Vector3(0.0f), 1.2f, found);
    const std::vector<Collider*> expected{nullptr, &wallBox, &ColliderOf(pad), &left, &right};
    EXPECT_EQ(found, expected) << "appended after what was there";
    EXPECT_EQ(left.AttachedRigidbody(), dumbbell.GetComponent<RigidBody>());
    EXPECT_EQ(right.AttachedRigidbody(), dumbbell.GetComponent<RigidBody>());
    EXPECT_EQ(wallBox.AttachedRigidbody(), nullptr);
    EXPECT_EQ(ColliderOf(pad).AttachedRigidbody(), nullptr);
}

TEST(PhysicsWorld, CollidersBelowABodyMakeOneBodyCentredOnThem)
{
    PhysicsTestScene scene;
    scene.Floor();
    // Two spheres to the right of the body's own origin: the body rests level on both, its mass centred between them.
    GameObject& dumbbell = DynamicBody(scene, "Dumbbell", Vector3(0.0f, 1.0f, 0.0f));
    GameObject& left = scene.Object("Left", Vector3(1.0f, 1.0f, 0.0f), &dumbbell.GetTransform());
    left.AddComponent<SphereCollider>(0.25f);
    GameObject& right = scene.Object("Right", Vector3(2.0f, 1.0f, 0.0f), &dumbbell.GetTransform());
    right.AddComponent<SphereCollider>(0.25f);
    dumbbell.AddComponent<ContactRecorder>();
    left.AddComponent<ContactRecorder>();
    // The box spans x from 0.8 to 1.2 at the height where the left sphere comes to rest; the right
    // sphere starts at x = 1.75 and stays clear of it.
    GameObject& landing = scene.TriggerBox(Vector3(1.0f, 0.25f, 0.0f), Vector3(0.4f));
    // A nested body owns the colliders below it.
    GameObject& rider = scene.Object("Rider", Vector3(10.0f, 1.0f, 0.0f), &dumbbell.GetTransform());
    rider.AddComponent<BoxCollider>(Vector3(0.2f));
    rider.AddComponent<RigidBody>();
    scene.Simulate(2.0);

    // The body's own origin is 1 unit left of the nearest sphere, so it ends at the spheres'
    // height only if the body stays level. A mass centred on that origin would lie outside the two
    // supports and tip it.
    EXPECT_NEAR(dumbbell.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(left.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(right.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(right.GetTransform().Position().x, 2.0f, 0.02f);
    EXPECT_EQ(rider.GetComponent<Collider>()->AttachedRigidbody(), rider.GetComponent<RigidBody>());
    // The part's object and the body's object both hear of the part's contacts.
    const Collider& leftSphere = *left.GetComponent<Collider>();
    EXPECT_EQ(RecorderOf(landing).Count(Kind::TriggerEnter, &leftSphere), 1);
    EXPECT_EQ(RecorderOf(landing).Count(Kind::TriggerEnter), 1) << "the right sphere lands outside it";
    EXPECT_EQ(RecorderOf(left).Count(Kind::TriggerEnter, &ColliderOf(landing)), 1);
    EXPECT_EQ(RecorderOf(dumbbell).Count(Kind::TriggerEnter, &ColliderOf(landing)), 1);
    EXPECT_EQ(RecorderOf(left).Count(Kind::CollisionEnter), 1) << "with the floor";
    // One report for each pair of colliders, not for each pair of bodies, hence two for a body
    // with two spheres.
    EXPECT_EQ(RecorderOf(dumbbell).Count(Kind::CollisionEnter), 2) << "both spheres with the floor";

    // Without their body the colliders are static where they are.
    GameObject::Destroy(*dumbbell.GetComponent<RigidBody>());
    // No step runs between the removal and this check, so the collider must let go of its body at
    // once. The rider's box, which has a nearer body of its own, keeps it.
    EXPECT_EQ(left.GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    scene.Simulate(1.0);
    EXPECT_NEAR(left.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_EQ(rider.GetComponent<Collider>()->AttachedRigidbody(), rider.GetComponent<RigidBody>());
}

TEST(PhysicsWorld, WorldScaleScalesEveryShape)
{
    // RestingY is half the scaled height. The sphere scaled 2, 1, 1 rests at 0.5 * 2 = 1.0, so its
    // radius follows the larger scale even though its height scale is 1. The capsule scaled 2, 1,
    // 2 gets radius 0.5 and keeps height 1, so its centre rests at 0.5.
    struct Row
    {
        const char* Shape;
        Vector3 Scale;
        float RestingY;
    };
    // shape (unit size: box 1, sphere radius 0.5, capsule and cylinder radius 0.25 and height 1 from end to end),
    // object scale, height of the centre when resting on the floor
    const Row rows[] = {
        {"Box", Vector3(2.0f, 0.4f, 1.0f), 0.2f},     {"Sphere", Vector3(2.0f, 1.0f, 1.0f), 1.0f},
        {"Capsule", Vector3(2.0f, 1.0f, 2.0f), 0.5f}, {"Cylinder", Vector3(4.0f, 0.5f, 4.0f), 0.25f},
        {"Sphere", Vector3(0.2f, 0.2f, 0.2f), 0.1f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.Shape << " scaled " << row.Scale.x << ", " << row.Scale.y);
        PhysicsTestScene scene;
        GameObject& floor = scene.Floor();
        // The floor is scaled too: half its height, and its top still at 0.
        floor.GetTransform().SetLocalScale(Vector3(1.0f, 0.5f, 1.0f));
        floor.GetTransform().SetPosition(Vector3(0.0f, -0.25f, 0.0f));
        GameObject& body = DynamicBody(scene, row.Shape, Vector3(0.0f, 3.0f, 0.0f));
        // The body is scaled before its collider is added and the floor after, so a shape must
        // take the scale in either order.
        body.GetTransform().SetLocalScale(row.Scale);
        // Shape is a plain character pointer; without the string_view, == would compare addresses
        // instead of text.
        if (std::string_view(row.Shape) == "Box")
        {
            body.AddComponent<BoxCollider>();
        }
        else if (std::string_view(row.Shape) == "Sphere")
        {
            body.AddComponent<SphereCollider>();
        }
        else if (std::string_view(row.Shape) == "Capsule")
        {
            body.AddComponent<CapsuleCollider>(0.25f, 1.0f);
        }
        else
        {
            body.AddComponent<CylinderCollider>(0.25f, 1.0f);
        }
        scene.Simulate(2.5);
        EXPECT_NEAR(body.GetTransform().Position().y, row.RestingY, 0.02f);
    }
}

TEST(PhysicsWorld, CopiesOfATemplateTakeItsSettingsAndJoinTheWorld)
{
    PhysicsTestScene scene;
    scene.Floor();
    Template pinTemplate("Pin");
    pinTemplate.Root().AddComponent<CylinderCollider>(0.12f, 0.38f, Vector3(0.0f, 0.19f, 0.0f));
    pinTemplate.Root().AddComponent<RigidBody>().SetMass(1.5f);
    // The box reaches from y = 0 to 1 and the copy's base starts at 1, so the copy has to fall
    // into it and gives one enter.
    GameObject& trigger = scene.TriggerBox(Vector3(0.0f, 0.5f, 0.0f), Vector3(3.0f, 1.0f, 1.0f));
    EXPECT_EQ(scene.engine.ActiveScene().Physics(), &scene.World()) << "the template's components stay out";

    GameObject& copy = GameObject::Instantiate(pinTemplate, Vector3(1.0f, 1.0f, 0.0f), IdentityRotation);
    scene.Simulate(1.0);
    // The position is the pin's base: 0 when it stands and 0.12, its radius, when it lies on its
    // side. The range from -0.01 to 0.2 accepts both, as the test is only about the fall.
    EXPECT_LT(copy.GetTransform().Position().y, 0.2f) << "fell onto the floor";
    EXPECT_GT(copy.GetTransform().Position().y, -0.01f);
    EXPECT_EQ(copy.GetComponent<Collider>()->AttachedRigidbody(), copy.GetComponent<RigidBody>());
    EXPECT_EQ(copy.GetComponent<RigidBody>()->Mass(), 1.5f);
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter, copy.GetComponent<Collider>()), 1);
    // Collider and body share one object here too, yet they are not linked, because the template
    // itself has not joined a world.
    EXPECT_EQ(pinTemplate.Root().GetComponent<Collider>()->AttachedRigidbody(), nullptr);
}

TEST(PhysicsWorld, ContentSetsTheFieldsAndRefusesSizesThatAreNotPositive)
{
    const FieldContext context{"Chunks/Test.json"};
    Template holder("Holder");
    BoxCollider& box = holder.Root().AddComponent<BoxCollider>();
    const nlohmann::json good = {{"Size", {1.0, 2.0, 3.0}}, {"Center", {0.0, 1.0, 0.0}}, {"IsTrigger", true}};
    // Read gives back nothing on success and otherwise one message, made of the context's file
    // name, the path passed in with the field's name, and what was expected and found.
    EXPECT_EQ(FieldSet<BoxCollider>::Of().Read(box, good, "/components/0", context), std::nullopt);
    EXPECT_EQ(box.Size(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box.Center(), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(box.IsTrigger());

    struct Row
    {
        nlohmann::json Fields;
        const char* Message;
    };
    // content of a RigidBody, the one message expected
    const Row rows[] = {
        {{{"Mass", 0.0}}, "Chunks/Test.json: /c/Mass: expected a positive number, found 0.0"},
        {{{"Mass", "heavy"}}, "Chunks/Test.json: /c/Mass: expected a number, found \"heavy\""},
        {{{"IsKinematic", 1}}, "Chunks/Test.json: /c/IsKinematic: expected true or false, found 1"},
    };
    RigidBody& body = holder.Root().AddComponent<RigidBody>();
    // The rows share one body, so a refused mass that was stored anyway would still show in the
    // check after the loop.
    for (const Row& row : rows)
    {
        EXPECT_EQ(FieldSet<RigidBody>::Of().Read(body, row.Fields, "/c", context), std::string(row.Message));
    }
    EXPECT_EQ(body.Mass(), 1.0f) << "a refused value is not taken";
    // One zero among the three sizes is enough to refuse the whole value, and the size read
    // earlier stays.
    const nlohmann::json flat = {{"Size", {1.0, 0.0, 1.0}}};
    EXPECT_NE(FieldSet<BoxCollider>::Of().Read(box, flat, "/c", context), std::nullopt);
    EXPECT_EQ(box.Size(), Vector3(1.0f, 2.0f, 3.0f));
}

TEST(PhysicsWorld, SteadyStepsAllocateNothing)
{
    // Switched on before the scene is built, so that Bullet's requests go through the count during
    // the warm-up as well as the measured laps.
    BulletAllocations::Include(true);
    PhysicsTestScene scene;
    scene.Floor();
    // The nearest pin edge is at x = 1.43 and the ball reaches only to 0.25, so the laps leave the
    // pins asleep.
    const std::vector<GameObject*> pins = scene.PinTriangle(Vector3(2.0f, 0.0f, 0.0f));
    GameObject& trigger = scene.TriggerBox(Vector3(0.0f, 0.3f, 0.0f), Vector3(1.0f, 1.0f, 0.5f));
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.3f, -2.0f), 0.25f, Vector3(0.0f));
    KinematicMover& mover = *ball.GetComponent<KinematicMover>();
    // At 4 units a second the ball goes from z = -2 to 2 and back. The trigger is 0.5 deep around
    // z = 0, so a lap enters and leaves it twice.
    const auto lap = [&]
    {
        // Back and forth through the trigger, past the pins.
        mover.Velocity.z = 4.0f;
        scene.Simulate(1.0);
        mover.Velocity.z = -4.0f;
        scene.Simulate(1.0);
    };
    scene.Simulate(6.0);
    // An uncounted lap first: buffers that grow on the first crossing reach their size here and
    // not in the measurement.
    lap();
    // Bullet's broadphase allocates when a body falls asleep or wakes: the pins rest before the count starts.
    for (GameObject* pin : pins)
    {
        ASSERT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping());
    }
    // The recorders' own lists must not grow while counting. Three laps add 6 enters and 6 exits
    // to each, far below 64.
    RecorderOf(ball).Entries.reserve(64);
    RecorderOf(trigger).Entries.reserve(64);
    const long before = AllocationCount::Now();
    lap();
    lap();
    // Taken before the expectations, so that whatever the test framework allocates stays out of
    // the figure.
    const long allocated = AllocationCount::Now() - before;
    BulletAllocations::Include(false);
    EXPECT_EQ(allocated, 0);
    // Three laps with two crossings each, the warm-up lap included.
    EXPECT_EQ(RecorderOf(ball).Count(Kind::TriggerEnter), 6);
    EXPECT_EQ(RecorderOf(ball).Count(Kind::TriggerExit), 6);
}

TEST(PhysicsWorld, SleepingBodiesAndCollidersThatStayPutCostAStepNoReading)
{
    PhysicsTestScene scene;
    scene.Floor();
    const std::vector<GameObject*> pins = scene.PinTriangle(Vector3(0.0f, 0.0f, 2.0f));
    // Rolls beside the pins and over the floor without touching either.
    scene.KinematicBall(Vector3(-2.0f, 0.5f, 0.0f), 0.25f, Vector3(0.0f, 0.0f, 1.0f));
    scene.Simulate(4.0);
    for (GameObject* pin : pins)
    {
        ASSERT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping());
    }
    // Held by reference and read again after each Simulate: a run of 0.02 s is exactly one step,
    // so the numbers belong to that step alone.
    const PhysicsWorld::StepWork& work = scene.World().LastStepWork();
    scene.Simulate(0.02);
    // The ball is moving during this step, but through MovePosition on its body, which does not
    // count as a pose read from a Transform.
    EXPECT_EQ(work.PosesRead, 0);
    EXPECT_EQ(work.ManifoldsRead, 0);

    // A pin set to the pose it has is read again and stays asleep; one set elsewhere wakes, with its floor contact.
    GameObject& still = *pins[0];
    // Setting a Transform marks it as changed even when the value is the same, so the pose is read
    // once; finding it equal must not wake the body.
    still.GetTransform().SetPosition(still.GetTransform().Position());
    scene.Simulate(0.02);
    EXPECT_EQ(work.PosesRead, 1);
    EXPECT_EQ(work.ManifoldsRead, 0);
    EXPECT_TRUE(still.GetComponent<RigidBody>()->IsSleeping());
    GameObject& moved = *pins[9];
    // A shift of 0.01 keeps the pin on the floor and clear of its neighbours, so its floor contact
    // is the one manifold to read. The pose count of 1 also shows that the other pin is not read
    // again.
    moved.GetTransform().SetPosition(moved.GetTransform().Position() + Vector3(0.0f, 0.0f, 0.01f));
    scene.Simulate(0.02);
    EXPECT_EQ(work.PosesRead, 1);
    EXPECT_EQ(work.ManifoldsRead, 1);
    EXPECT_FALSE(moved.GetComponent<RigidBody>()->IsSleeping());
}

TEST(PhysicsWorld, BodiesThatSleepAndWakeKeepTheirContacts)
{
    PhysicsTestScene scene;
    scene.Floor();
    const std::vector<GameObject*> pins = scene.PinTriangle(Vector3(0.0f, 0.0f, 2.0f));
    // With zero velocity the ball waits at z = -2, away from the pins, until the last part of the
    // test sets it moving.
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.25f, -2.0f), 0.25f, Vector3(0.0f));
    scene.Simulate(4.0);
    for (GameObject* pin : pins)
    {
        ASSERT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping());
        ASSERT_EQ(RecorderOf(*pin).Count(Kind::CollisionEnter), 0) << "built standing on the floor";
        // Waking brings the floor contact back into the steps. It is the contact the pin was built
        // with, so it must not be reported as a new one.
        pin->GetComponent<RigidBody>()->WakeUp();
    }
    scene.Simulate(3.0);
    for (GameObject* pin : pins)
    {
        EXPECT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping());
        EXPECT_EQ(RecorderOf(*pin).Count(Kind::CollisionEnter), 0) << "still on the floor it was built on";
    }

    // The ball touches the head pin at z = 1.63, 3.63 units on and about 0.9 s in, so 1.5 s covers
    // the hit and the start of the fall.
    ball.GetComponent<KinematicMover>()->Velocity.z = 4.0f;
    scene.Simulate(1.5);
    EXPECT_EQ(RecorderOf(*pins[0]).Count(Kind::CollisionEnter, &ColliderOf(ball)), 1) << "the sleeping head pin hit";
    EXPECT_GT(TiltDegrees(*pins[0]), 10.0f);
}

// Keeps its body awake, step after step.
class Waker : public ComponentOf<Waker>
{
public:
    // Looks the body up on each step and dereferences it, so it belongs only on an object that has
    // a RigidBody.
    void FixedUpdate() override { GetGameObject().GetComponent<RigidBody>()->WakeUp(); }
};

TEST(PhysicsWorld, SleepingBodyReportsAHitInTheStepAnAwakeOneWould)
{
    // Fast balls: their bounds reach the pin in the step that they touch it.
    for (const float speed : {3.0f, 12.0f, 25.0f})
    {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        PhysicsTestScene scene;
        scene.Floor();
        // Two equal pins, each with its own ball at the same distance and speed, so the only
        // difference is that one sleeps. At 25 units a second a ball moves 0.5 a step: it is still
        // short of the pin after the first step and overlaps it after the second.
        GameObject& sleeper = scene.Pin(Vector3(-1.0f, 0.0f, 0.0f));
        GameObject& waker = scene.Pin(Vector3(1.0f, 0.0f, 0.0f));
        waker.AddComponent<Waker>();
        scene.Simulate(4.0);
        ASSERT_TRUE(sleeper.GetComponent<RigidBody>()->IsSleeping());
        ASSERT_FALSE(waker.GetComponent<RigidBody>()->IsSleeping());

        GameObject& first = scene.KinematicBall(Vector3(-1.0f, 0.3f, -1.0f), 0.25f, Vector3(0.0f, 0.0f, speed));
        GameObject& second = scene.KinematicBall(Vector3(1.0f, 0.3f, -1.0f), 0.25f, Vector3(0.0f, 0.0f, speed));
        scene.Simulate(1.0 / speed + 0.1);
        // First returns a pointer into the recorder's list, which a further entry could move, so
        // no step may run before the frames are compared.
        const ContactRecorder::Entry* atSleeper = RecorderOf(first).First(Kind::CollisionEnter, &ColliderOf(sleeper));
        const ContactRecorder::Entry* atWaker = RecorderOf(second).First(Kind::CollisionEnter, &ColliderOf(waker));
        ASSERT_NE(atSleeper, nullptr);
        ASSERT_NE(atWaker, nullptr);
        EXPECT_EQ(atSleeper->Frame, atWaker->Frame);
    }
}

TEST(PhysicsWorld, SceneReloadsShareOneCollisionConfiguration)
{
    // Bullet's collision configuration allocates and clears megabytes of pools: a retry must not make a new one.
    PhysicsTestScene scene;
    // The content is given as a builder so that the reload can make it again. It captures scene by
    // reference, so scene has to outlive the reload.
    scene.engine.LoadScene(
        [&](Scene&)
        {
            scene.Floor();
            scene.PinTriangle(Vector3(0.0f));
        });
    scene.Simulate(0.1);
    // Counting starts after the first load, so what that load needed is left out. The byte total
    // runs on across tests, which is why only the difference is used.
    BulletAllocations::Include(true);
    const std::size_t before = BulletAllocations::Bytes();
    // The request is carried out by the frames that follow, so the bytes are read only after the
    // Simulate below.
    scene.engine.RequestSceneReload();
    scene.Simulate(0.1);
    const std::size_t asked = BulletAllocations::Bytes() - before;
    BulletAllocations::Include(false);
    // The new world, its ten pins and the floor take about 80 kB; a new configuration would add over a megabyte.
    EXPECT_LT(asked, 256u * 1024u);
    // Bodies are there after the reload, so the low figure does not come from a scene that was
    // left empty.
    EXPECT_NE(scene.engine.ActiveScene().FindFirst<RigidBody>(), nullptr);
}
} // namespace

TEST(PhysicsWorld, APartParkedOutOfTheWorldComesBackAsBuiltAsleepAndWithoutAllocating)
{
    PhysicsTestScene scene;
    GameObject& part = scene.Object("Part", Vector3(0.0f));
    GameObject& floor = scene.Object("Floor", Vector3(0.0f, -0.5f, 0.0f), &part.GetTransform());
    floor.AddComponent<BoxCollider>(Vector3(6.0f, 1.0f, 6.0f));
    const std::vector<GameObject*> pins = scene.PinTriangle(Vector3(0.0f, 0.0f, 0.0f));
    for (GameObject* pin : pins)
    {
        // The part sits unturned at the origin, so the pins have the same coordinates below it as
        // in the world and stay standing on the floor.
        pin->GetTransform().SetParent(&part.GetTransform());
    }
    GameObject& trigger = scene.TriggerBox(Vector3(0.0f, 0.5f, -2.0f), Vector3(1.0f), &part.GetTransform());
    PhysicsWorld& world = scene.World();
    scene.Simulate(0.1);
    // Taken while the part is in play and before the ball exists: the later counts are 12 less
    // while parked, and one more once the part is back beside the ball.
    const int everything = world.BulletWorld().getNumCollisionObjects();

    world.SetParked(part, true);
    EXPECT_EQ(world.BulletWorld().getNumCollisionObjects(), everything - 12) << "the floor, 10 pins and the trigger";
    // A ball rolls through where the part is: nothing of it is there to meet.
    GameObject& ball = scene.KinematicBall(Vector3(0.0f, 0.3f, -3.0f), 0.3f, Vector3(0.0f, 0.0f, 3.0f));
    scene.Simulate(1.0);
    EXPECT_EQ(RecorderOf(trigger).Entries.size(), 0u);
    // After its second of rolling the ball is at z = 0, where the head pin will return. It is
    // moved to x = 4, beyond the floor's edge at 3, and stopped, so the part comes back to a free
    // place.
    ball.GetTransform().SetPosition(Vector3(4.0f, 0.3f, -3.0f));
    ball.GetComponent<KinematicMover>()->Velocity = Vector3(0.0f);
    scene.Simulate(0.1);

    // Only the return itself lies between the two readings; the simulation runs before and after
    // them.
    const long before = AllocationCount::Now();
    world.SetParked(part, false);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_EQ(world.BulletWorld().getNumCollisionObjects(), everything + 1);
    // A single step is enough to show a pin that came back awake, and too short for one to settle
    // and hide it.
    scene.Simulate(0.02);
    for (GameObject* pin : pins)
    {
        EXPECT_TRUE(pin->GetComponent<RigidBody>()->IsSleeping()) << "back at rest on the floor";
        EXPECT_LT(TiltDegrees(*pin), 0.1f);
    }
    // And in play again: the ball going through meets the trigger and the pins.
    ball.GetTransform().SetPosition(Vector3(0.0f, 0.3f, -3.0f));
    ball.GetComponent<KinematicMover>()->Velocity = Vector3(0.0f, 0.0f, 4.0f);
    // 1.5 s at 4 units a second take the ball from z = -3 to 3, through the trigger around z = -2
    // and past the back row at 0.9.
    scene.Simulate(1.5);
    EXPECT_EQ(RecorderOf(trigger).Count(Kind::TriggerEnter), 1);
    // One pin well over is enough to show that the returned pins can be hit, so the largest tilt
    // is kept rather than a number of fallen pins.
    float mostTilted = 0.0f;
    for (const GameObject* pin : pins)
    {
        mostTilted = std::max(mostTilted, TiltDegrees(*pin));
    }
    EXPECT_GT(mostTilted, 45.0f);
}

// Colliders and bodies follow their Transforms whenever they joined the world: at the start, after the first steps,
// after a part of the scene was parked and brought back, and after others left it; also when only their parent moved.
TEST(PhysicsWorld, CollidersAndBodiesFollowTheirTransformsWhenEverTheyJoined)
{
    PhysicsTestScene scene;
    PhysicsWorld& world = scene.World();
    // The objects stand 3 units apart along x and reach at most 0.5 from their centres, so a query
    // of radius 0.1 at one of them cannot meet another.
    GameObject& wall = scene.Object("Wall", Vector3(0.0f));
    wall.AddComponent<BoxCollider>(Vector3(1.0f));
    GameObject& ball = scene.KinematicBall(Vector3(3.0f, 0.0f, 0.0f), 0.5f, Vector3(0.0f));
    scene.Simulate(0.1);
    GameObject& part = scene.Object("Part", Vector3(0.0f));
    GameObject& late = scene.Object("Late", Vector3(6.0f, 0.0f, 0.0f), &part.GetTransform());
    late.AddComponent<SphereCollider>(0.5f);
    GameObject& lateBody = scene.Object("LateBody", Vector3(9.0f, 0.0f, 0.0f), &part.GetTransform());
    lateBody.AddComponent<SphereCollider>(0.5f);
    // Kinematic, because there is no floor here and a dynamic body would fall away from the place
    // being checked.
    lateBody.AddComponent<RigidBody>().SetIsKinematic(true);
    GameObject& pad = scene.TriggerBox(Vector3(12.0f, 0.0f, 0.0f), Vector3(1.0f));
    scene.Simulate(0.1);

    std::vector<Collider*> found;
    const auto expectOnlyAt = [&](GameObject& object, const Vector3& from, const Vector3& to)
    {
        SCOPED_TRACE(object.Name());
        // OverlapSphere appends, so the list is emptied before each query; otherwise a hit at the
        // old place would be counted again at the new one.
        found.clear();
        world.OverlapSphere(from, 0.1f, found);
        EXPECT_EQ(std::count(found.begin(), found.end(), &ColliderOf(object)), 0) << "left where it was";
        found.clear();
        world.OverlapSphere(to, 0.1f, found);
        EXPECT_EQ(std::count(found.begin(), found.end(), &ColliderOf(object)), 1) << "found where it went";
    };
    const auto move = [&](GameObject& object, const Vector3& by)
    {
        const Vector3 from = object.GetTransform().Position();
        object.GetTransform().SetPosition(from + by);
        // One step lets the world take up the changed Transform before it is queried.
        scene.Simulate(0.02);
        expectOnlyAt(object, from, from + by);
    };
    // Five units is far more than an object's size, so the old and the new place never overlap and
    // a collider left behind shows.
    const Vector3 along(0.0f, 0.0f, 5.0f);
    for (GameObject* object : {&wall, &ball, &late, &lateBody, &pad})
    {
        move(*object, along);
    }
    // A parent moved carries the collider and the body below it, whose own Transforms are untouched.
    const Vector3 lateFrom = late.GetTransform().Position();
    const Vector3 lateBodyFrom = lateBody.GetTransform().Position();
    part.GetTransform().SetPosition(part.GetTransform().Position() + along);
    scene.Simulate(0.02);
    expectOnlyAt(late, lateFrom, lateFrom + along);
    expectOnlyAt(lateBody, lateBodyFrom, lateBodyFrom + along);

    // Parking takes late and lateBody out of the world and puts them back, so the moves below test
    // the link to their Transforms after rejoining.
    world.SetParked(part, true);
    scene.Simulate(0.02);
    world.SetParked(part, false);
    move(late, along);
    move(lateBody, along);

    // The two oldest objects leave, one destroyed and one with its body disabled. The others must
    // still be matched with their own Transforms, which moving them back by the same 5 units
    // shows.
    GameObject::Destroy(wall);
    ball.GetComponent<RigidBody>()->SetEnabled(false);
    scene.Simulate(0.02);
    for (GameObject* object : {&late, &lateBody, &pad})
    {
        move(*object, -along);
    }
}
