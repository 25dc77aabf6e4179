/*
 * Drives small roads frame by frame to test patrolling objects, removers that destroy what touches
 * them, and helpers that spawn a template at a transform. Each test builds its own GameplayRig and
 * runs a frame before it looks anything up, then reads positions or weak references after a fixed
 * number of frames. A frame is a fiftieth of a second, so durations turn into exact frame counts.
 */
#include "tests/game/gameplay/GameplayRig.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/gameplay/ComponentExtensions.h"
#include "game/gameplay/Patrol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Compares by distance, so float rounding below a thousandth of a unit passes. A mismatch does not
// stop the test, and `when` tells which of several checks on the same object failed.
void ExpectAt(const GameObject& object, const Vector3& expected, const std::string& when)
{
    const Vector3 position = object.GetTransform().Position();
    EXPECT_LT(glm::length(position - expected), 1e-3f)
        << object.Name() << " " << when << ": (" << position.x << ", " << position.y << ", " << position.z << ")";
}

TEST(PatrolTest, APatrolRunsFromItsPlaceToItsLastWaypointInItsDurationAndBackForEver)
{
    // Opened before the rig, so that errors logged while the road is built or in its first frame
    // are captured too.
    LogCapture capture;
    GameplayRig rig(GameplayRig::PatrolsRoad);
    rig.Frames(1);
    // The road's chunk lies at z 7: every placed position is 7 further along z.
    GameObject& one = *rig.Find("OneWay");
    GameObject& three = *rig.Find("ThreeWays");
    GameObject& still = *rig.Find("Nowhere");
    const Vector3 oneStart(-2, 0, 5);
    const Vector3 oneEnd(-2, 0, 9);
    const Vector3 threeStart(2, 0, 4);
    const std::vector<Vector3> threeWaypoints = {{3, 0, 6}, {2, 1, 8}, {3, 0, 10}};
    // Exactly one Patrol error also means that the two patrols with waypoints logged none.
    EXPECT_THAT(capture.Errors(), ::testing::Contains(::testing::StartsWith("Patrol")).Times(1));
    EXPECT_THAT(capture.Errors(), ::testing::Contains("Patrol \"Nowhere\": no waypoints; it stays where it is"));
    ASSERT_TRUE(one.GetComponent<Patrol>()->movingAnimation.IsRunning());

    // movingAnimationDuration is 1 s: 50 frames a pass.
    std::vector<Vector3> firstPass;
    // The frame run during set-up adds no progress: frame 1 of this loop expects z 5.08 and frame
    // 25 expects z 7, half-way from 5 to 9.
    for (int frame = 1; frame <= 50; ++frame)
    {
        rig.Frames(1);
        firstPass.push_back(three.GetTransform().Position());
        ExpectAt(one, oneStart + (oneEnd - oneStart) * (static_cast<float>(frame) / 50.0f), "on a straight pass");
    }
    ExpectAt(one, oneEnd, "after one pass");
    ExpectAt(three, threeWaypoints.back(), "after one pass");
    for (const Vector3& waypoint : threeWaypoints)
    {
        // Starts above any distance on this road, so the first sample always replaces it. A
        // sampled path need not land on a waypoint exactly, hence the tolerance of 0.2 below.
        float closest = 1e9f;
        for (const Vector3& position : firstPass)
        {
            closest = std::min(closest, glm::length(position - waypoint));
        }
        EXPECT_LT(closest, 0.2f) << "passes by (" << waypoint.x << ", " << waypoint.y << ", " << waypoint.z << ")";
    }
    // 25 frames into the way back mirror 25 frames into the way out, and that sample has index 24
    // because the loop counted from 1.
    rig.Frames(25);
    EXPECT_LT(three.GetTransform().Position().z, firstPass[24].z + 1e-3f) << "on its way back";
    ExpectAt(three, firstPass[24], "half-way back");
    rig.Frames(25);
    ExpectAt(one, oneStart, "after two passes");
    ExpectAt(three, threeStart, "after two passes");
    // Eight more passes make ten. An even number ends at the start, and drift added up over the
    // passes would show here.
    rig.Frames(50 * 8);
    ExpectAt(one, oneStart, "after ten passes");
    ExpectAt(still, Vector3(0, 0, 11), "without waypoints");
}

TEST(TriggerRemoverTest, DestroysWhatEntersOnItsLayersOnly)
{
    // columns: remover template, whether each of the objects on layers 0 (the ball too), 3 and 8 is destroyed
    struct Row
    {
        const char* Remover;
        bool Layer0;
        bool Layer3;
        bool Layer8;
    };
    const Row rows[] = {{"Obstacles/RemoverNone", false, false, false},
                        {"Obstacles/RemoverPins", false, false, true},
                        {"Obstacles/RemoverAll", true, true, true}};
    for (const Row& row : rows)
    {
        // Built anew for each row, because a remover may have destroyed the ball and the crates of
        // the row before.
        GameplayRig rig(GameplayRig::FinalRoad);
        rig.Frames(1);
        rig.Manager().StartLevel();
        // Across the road ahead of the ball, and a drop for two falling crates.
        GameObject::Instantiate(*rig.Templates.Load(row.Remover).Value(), Vector3(0.0f, 0.25f, 0.0f), IdentityRotation);
        // A weak reference turns empty once its object is destroyed, which is how removal is seen
        // below. Index 0 is the crate on layer 3, index 1 the one on layer 8.
        std::vector<WeakRef<GameObject>> crates;
        for (int layer : {3, 8})
        {
            GameObject& crate = GameObject::Create("Crate");
            crate.SetLayer(layer);
            crate.GetTransform().SetPosition(Vector3(layer == 3 ? -0.5f : 0.5f, 1.5f, 0.0f));
            crate.AddComponent<BoxCollider>(Vector3(0.2f));
            crate.AddComponent<RigidBody>();
            crates.emplace_back(crate);
        }
        // Taken before the run, while the ball surely exists.
        const WeakRef<GameObject> ball(rig.Ball().GetGameObject());
        rig.Frames(100);
        EXPECT_EQ(!ball, row.Layer0) << row.Remover;
        EXPECT_EQ(!crates[0], row.Layer3) << row.Remover;
        EXPECT_EQ(!crates[1], row.Layer8) << row.Remover;
    }
}

TEST(ComponentExtensionsTest, SpawnsAtATransformWithoutAParentOrNothingWhenAPartIsMissing)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    rig.Frames(1);
    const Template* spark = rig.Templates.Load("Effects/Spark").Value();
    GameObject& anchor = GameObject::Create("Anchor");
    GameObject& child = rig.Engine.ActiveScene().CreateObject("Child", &anchor.GetTransform());
    // A quarter turn about y carries local +z onto world +x, so the child at local (0, 0, 1)
    // stands at (1, 2, 3) + (1, 0, 0) = (2, 2, 3). A spawn that used the local position would fail
    // the check.
    anchor.GetTransform().SetPositionAndRotation(Vector3(1, 2, 3), Quaternion(glm::radians(Vector3(0, 90, 0))));
    child.GetTransform().SetLocalPosition(Vector3(0, 0, 1));
    const Component& behaviour = rig.Ball();

    GameObject* atCurrent = ComponentExtensions::InstantiateAtCurrentTransform(behaviour, spark);
    ASSERT_NE(atCurrent, nullptr);
    EXPECT_EQ(atCurrent->GetTransform().Parent(), nullptr);
    ExpectAt(*atCurrent, rig.BallPosition(), "at the behaviour");
    GameObject* atChild = ComponentExtensions::InstantiateAtTransform(behaviour, spark, &child.GetTransform());
    ASSERT_NE(atChild, nullptr);
    EXPECT_EQ(atChild->GetTransform().Parent(), nullptr);
    ExpectAt(*atChild, Vector3(2, 2, 3), "at the reference transform");
    EXPECT_LT(glm::length(atChild->GetTransform().Forward() - Vector3(1, 0, 0)), 1e-5f) << "with its rotation";

    EXPECT_EQ(ComponentExtensions::InstantiateAtCurrentTransform(behaviour, nullptr), nullptr);
    EXPECT_EQ(ComponentExtensions::InstantiateAtTransform(behaviour, spark, nullptr), nullptr);
    EXPECT_EQ(ComponentExtensions::InstantiateAtTransform(behaviour, nullptr, &child.GetTransform()), nullptr);
}
} // namespace
