/*
 * Checks how objects are placed, copied and searched within a scene. An engine with an empty scene
 * is set up for each test, which builds small parent chains and compares world and local placement
 * with values worked out by hand. Copies are made from a Template, whose objects live in a scene
 * of its own, and the test follows placement, references and hooks into the copy. The last test
 * pins down the order in which components are found.
 */
#include "HookRecorder.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace
{
using Lines = std::vector<std::string>;

// A component that points at another object of its tree, as content references do.
struct Pointer : ComponentOf<Pointer>
{
    WeakRef<GameObject> Target;
    // Runs on the copy. Without the remap its Target would go on pointing at the object in the
    // original tree.
    void OnCloned(const CloneMap& map) override { map.Remap(Target); }
};

// Carries no data; the tests only ask which objects have one.
struct Marker : ComponentOf<Marker>
{
};

// Compares each component within 1e-4, since rotations built from an angle leave small rounding
// errors that an exact comparison would reject.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

class SceneTest : public ::testing::Test
{
protected:
    SceneTest()
    {
        // An empty scene is enough: it gives GameObject::Create somewhere to put its objects.
        _engine.LoadScene([](Scene&) {});
    }
    Lines _record; // outlives the engine, whose teardown still records
    Engine _engine;
};

TEST_F(SceneTest, WorldPlacementFollowsTheParentChain)
{
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({1, 0, 10});
    parent.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
    parent.GetTransform().SetLocalScale(Vector3(2.0f));
    GameObject& child = GameObject::Create("Child");
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    child.GetTransform().SetLocalPosition({0, 0, 1});

    // Rotating +z by 90 degrees about y gives +x; the parent's scale doubles the offset.
    ExpectNear(child.GetTransform().Position(), {3, 0, 10});
    // Directions take the rotation but not the scale, so they keep length 1 under a parent scaled
    // by 2.
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    ExpectNear(child.GetTransform().Right(), {0, 0, -1});

    // Keeping world placement when detached; keeping local placement when reparented with false.
    child.GetTransform().SetParent(nullptr);
    ExpectNear(child.GetTransform().Position(), {3, 0, 10});
    // The parent's scale has moved into the child's own, otherwise detaching would have halved it
    // in the world.
    ExpectNear(child.GetTransform().LocalScale(), Vector3(2.0f));
    child.GetTransform().SetParent(&parent.GetTransform(), true);
    // Worked backwards from the world: (3, 0, 10) less the parent's (1, 0, 10) is (2, 0, 0),
    // turned back it is (0, 0, 2), and divided by the scale of 2 it is (0, 0, 1).
    ExpectNear(child.GetTransform().LocalPosition(), {0, 0, 1});
    ExpectNear(child.GetTransform().LocalScale(), Vector3(1.0f));
    EXPECT_EQ(parent.GetTransform().Find("Child"), &child.GetTransform());
}

TEST_F(SceneTest, KeptWorldMatricesFollowEveryChangeUpTheChain)
{
    GameObject& root = GameObject::Create("Root");
    GameObject& middle = GameObject::Create("Middle");
    GameObject& leaf = GameObject::Create("Leaf");
    middle.GetTransform().SetParent(&root.GetTransform(), false);
    leaf.GetTransform().SetParent(&middle.GetTransform(), false);
    leaf.GetTransform().SetLocalPosition({0, 0, 1});
    const Transform& placed = leaf.GetTransform();
    // Reading before the first change matters: a matrix kept from this read would be stale in the
    // checks below if a change higher up did not reach the leaf.
    ExpectNear(placed.Position(), {0, 0, 1});

    // Each change, at any level, shows in the next read of the matrix, its inverse and the rotation.
    root.GetTransform().SetPosition({5, 0, 0});
    // glm stores matrices by column, so column 3 holds the translation.
    ExpectNear(Vector3(placed.LocalToWorldMatrix()[3]), {5, 0, 1});
    middle.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
    // The middle's turn takes the leaf's offset from +z to +x, and the root adds 5, giving x = 6.
    ExpectNear(placed.Position(), {6, 0, 0});
    ExpectNear(placed.Forward(), {1, 0, 0});
    ExpectNear(placed.InverseTransformPoint({6, 0, 0}), {0, 0, 0});
    root.GetTransform().SetLocalScale(Vector3(2.0f));
    // Only the offset below the root is scaled: 5 + 2 * 1 = 7.
    ExpectNear(placed.Position(), {7, 0, 0});
    ExpectNear(Vector3(placed.WorldToLocalMatrix() * Vector4(7, 0, 0, 1)), {0, 0, 0});
    // A new parent is a change too.
    GameObject& other = GameObject::Create("Other");
    other.GetTransform().SetPosition({0, 3, 0});
    middle.GetTransform().SetParent(&other.GetTransform(), false);
    // The middle keeps its own rotation but loses the root's shift and scale, so the leaf is one
    // unit along x from the new parent.
    ExpectNear(placed.Position(), {1, 3, 0});
    // Reads without a change in between agree.
    EXPECT_EQ(placed.LocalToWorldMatrix(), placed.LocalToWorldMatrix());
}

TEST_F(SceneTest, InstantiatePlacesACopyAndMapsItsReferences)
{
    Template pinGroup("PinGroup");
    // Created in the template's own scene, not the engine's active one, and named as a child of
    // the template's root.
    GameObject& inner = pinGroup.Root().GetScene().CreateObject("Pin", &pinGroup.Root().GetTransform());
    inner.GetTransform().SetLocalPosition({0, 0, 2});
    inner.SetTag("Pin");
    inner.AddComponent<Marker>();
    pinGroup.Root().AddComponent<Pointer>().Target = inner;
    pinGroup.Root().AddComponent<HookRecorder>(_record);

    GameObject& road = GameObject::Create("Road");
    road.GetTransform().SetPosition({0, 0, 100});
    // Position and rotation are in world space even though a parent is given: under the road at z
    // = 100, world z = 15 becomes local z = -85.
    GameObject& copy = GameObject::Instantiate(
        pinGroup, Vector3(0, 0, 15), glm::angleAxis(glm::radians(180.0f), Vector3(0, 1, 0)), &road.GetTransform());
    EXPECT_EQ(_record, (Lines{"PinGroup.Awake", "PinGroup.OnEnable"})) << "the copy wakes, the template never";
    ExpectNear(copy.GetTransform().Position(), {0, 0, 15});
    ExpectNear(copy.GetTransform().LocalPosition(), {0, 0, -85});
    GameObject* copiedPin = copy.GetComponent<Pointer>()->Target.Get();
    ASSERT_NE(copiedPin, nullptr);
    EXPECT_NE(copiedPin, &inner) << "the reference points into the copy";
    EXPECT_EQ(copiedPin->Tag(), "Pin");
    // The copy is turned by 180 degrees, so the pin's offset of +2 along z points the other way:
    // 15 - 2 = 13.
    ExpectNear(copiedPin->GetTransform().Position(), {0, 0, 13});

    // As a child keeping the template's local placement.
    pinGroup.Root().GetTransform().SetLocalPosition({1, 2, 3});
    // This overload takes no placement. It uses the template's local position as it stands now,
    // changed after the first copy was made.
    GameObject& local = GameObject::Instantiate(pinGroup, road.GetTransform());
    ExpectNear(local.GetTransform().LocalPosition(), {1, 2, 3});
    EXPECT_EQ(road.GetTransform().ChildCount(), 2);
}

TEST_F(SceneTest, ComponentsInChildrenComeInHierarchyOrder)
{
    GameObject& root = GameObject::Create("Root");
    root.AddComponent<Marker>();
    GameObject& first = _engine.ActiveScene().CreateObject("First", &root.GetTransform());
    GameObject& second = _engine.ActiveScene().CreateObject("Second", &root.GetTransform());
    // Nested is created last and gets its Marker after Second, so neither order of creation nor
    // order of adding matches the expected result, in which First's subtree comes before Second.
    GameObject& nested = _engine.ActiveScene().CreateObject("Nested", &first.GetTransform());
    second.AddComponent<Marker>();
    nested.AddComponent<Marker>();
    first.SetActive(false);

    auto names = [](const std::vector<Marker*>& markers)
    {
        Lines found;
        for (const Marker* marker : markers)
        {
            found.push_back(marker->GetGameObject().Name());
        }
        return found;
    };
    // First is inactive, which hides Nested below it unless inactive objects are asked for with
    // true.
    EXPECT_EQ(names(root.GetComponentsInChildren<Marker>()), (Lines{"Root", "Second"}));
    EXPECT_EQ(names(root.GetComponentsInChildren<Marker>(true)), (Lines{"Root", "Nested", "Second"}));
    // First has no Marker of its own, so the search climbs to Root; that First is inactive does
    // not stop it.
    EXPECT_EQ(first.GetComponentInParent<Marker>(), root.GetComponent<Marker>());
    EXPECT_FALSE(nested.ActiveInHierarchy());
    EXPECT_EQ(_engine.ActiveScene().FindFirst<Marker>(), root.GetComponent<Marker>());
}
} // namespace
