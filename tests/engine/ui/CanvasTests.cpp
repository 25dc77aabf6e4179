/*
 * Checks how a canvas lists screens and the objects that belong to them. The tests build small
 * hierarchies with the fixture's helpers, collect pointers into a vector and compare the object
 * names in sequence, so both membership and order matter. Screens sort by ascending sort order,
 * with ties settled by hierarchy position. Vectors are cleared between collections so that an
 * expectation covers a single call.
 */
#include "tests/engine/ui/UiTestScene.h"

namespace
{
class CanvasTest : public UiTestScene
{
};

std::vector<std::string> Names(const std::vector<Canvas*>& canvases)
{
    std::vector<std::string> names;
    for (const Canvas* canvas : canvases)
    {
        names.push_back(canvas->GetGameObject().Name());
    }
    return names;
}

std::vector<std::string> Names(const std::vector<const GameObject*>& objects)
{
    std::vector<std::string> names;
    for (const GameObject* object : objects)
    {
        names.push_back(object->Name());
    }
    return names;
}

TEST_F(CanvasTest, ScreensComeInDrawingOrderAndHiddenOnesOnlyWhenAskedFor)
{
    AddScreen("Top", 3);
    AddScreen("Bottom", -5);
    GameObject& holder = ActiveScene().CreateObject("Holder");
    GameObject& nested = AddScreen("AlsoTop", 3);
    // Holder was made after Top, so the nested screen follows Top in the hierarchy and comes
    // second among the screens of order 3.
    nested.GetTransform().SetParent(&holder.GetTransform());
    AddScreen("Hidden", -1).SetActive(false);
    AddScreen("Middle", 0);

    std::vector<Canvas*> canvases;
    Canvas::Collect(ActiveScene(), canvases);
    EXPECT_EQ(Names(canvases), (std::vector<std::string>{"Bottom", "Middle", "Top", "AlsoTop"}));
    canvases.clear();
    Canvas::Collect(ActiveScene(), canvases, true);
    // With hidden screens included, order -1 puts Hidden between Bottom at -5 and Middle at 0.
    EXPECT_EQ(Names(canvases), (std::vector<std::string>{"Bottom", "Hidden", "Middle", "Top", "AlsoTop"}));
}

TEST_F(CanvasTest, EqualOrdersFollowTheHierarchyNotTheOrderTheScreensWereMadeOrShownIn)
{
    GameObject& first = ActiveScene().CreateObject("First");
    GameObject& hiddenHolder = ActiveScene().CreateObject("HiddenHolder");
    hiddenHolder.SetActive(false);
    AddScreen("Root", 1);
    // Made after Root, but under roots that come before it.
    GameObject& inner = AddScreen("Inner", 1);
    inner.GetTransform().SetParent(&first.GetTransform());
    GameObject& innermost = AddScreen("Innermost", 1);
    innermost.GetTransform().SetParent(&inner.GetTransform());
    GameObject& late = AddScreen("ShownLate", 1);
    // This screen is active itself and is left out of the first list only because its parent is
    // inactive.
    late.GetTransform().SetParent(&hiddenHolder.GetTransform());
    AddScreen("Low", 0);
    GameObject& gone = AddScreen("Destroyed", 0);

    std::vector<Canvas*> canvases;
    Canvas::Collect(ActiveScene(), canvases);
    EXPECT_EQ(Names(canvases), (std::vector<std::string>{"Low", "Destroyed", "Inner", "Innermost", "Root"}));

    // A screen that wakes late, one moved and one destroyed in this frame.
    hiddenHolder.SetActive(true);
    // Without a parent, Inner becomes the last root, so it moves behind Root and takes Innermost
    // along.
    inner.GetTransform().SetParent(nullptr);
    // The destroyed screen must drop out at once, before a frame has run.
    GameObject::Destroy(gone);
    canvases.clear();
    Canvas::Collect(ActiveScene(), canvases);
    EXPECT_EQ(Names(canvases), (std::vector<std::string>{"Low", "ShownLate", "Root", "Inner", "Innermost"}));
    // Running a frame must leave the list as it was, which shows that the earlier result did not
    // depend on end-of-frame work.
    GetEngine().RunFrames(1, 1.0 / 60.0);
    canvases.clear();
    Canvas::Collect(ActiveScene(), canvases);
    EXPECT_EQ(Names(canvases), (std::vector<std::string>{"Low", "ShownLate", "Root", "Inner", "Innermost"}));
}

TEST_F(CanvasTest, AScreensObjectsAreItsActiveTreeWithoutTheScreensNestedInIt)
{
    GameObject& outer = AddScreen("Outer");
    GameObject& panel = AddRect(outer, "Panel", {0, 0}, {10, 10}).GetGameObject();
    AddRect(panel, "Label", {0, 0}, {10, 10});
    AddRect(outer, "Off", {0, 0}, {10, 10}).GetGameObject().SetActive(false);
    GameObject& inner = AddScreen("Inner", 7);
    // Inner sits below Panel in the tree, yet it and its label must be missing from Outer's list,
    // while Last, which comes after Panel, is still reached.
    inner.GetTransform().SetParent(&panel.GetTransform());
    AddRect(inner, "InnerLabel", {0, 0}, {10, 10});
    AddRect(outer, "Last", {0, 0}, {10, 10});

    std::vector<const GameObject*> objects;
    outer.GetComponent<Canvas>()->CollectObjects(objects);
    EXPECT_EQ(Names(objects), (std::vector<std::string>{"Outer", "Panel", "Label", "Last"}));
    objects.clear();
    inner.GetComponent<Canvas>()->CollectObjects(objects);
    EXPECT_EQ(Names(objects), (std::vector<std::string>{"Inner", "InnerLabel"}));
}
} // namespace
