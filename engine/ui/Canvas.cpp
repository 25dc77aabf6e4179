/*
 * A shared list of raw pointers to the woken canvases ties this code together: Awake adds to it,
 * and OnDestroy or the destructor removes from it. Collect picks a scene's active screens from the
 * list and sorts them, while IsScreen consults it to find where one screen's tree ends and another
 * begins. A canvas therefore has to wake before ScreenOf or CollectObjects treats its object as a
 * screen.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <utility>

namespace
{
// The screens of live scenes that have woken, in no particular order; only the main thread wakes and destroys them.
std::vector<Canvas*>& AwakeScreens()
{
    static std::vector<Canvas*> screens;
    return screens;
}

int Depth(const Transform* transform)
{
    int depth = 0;
    for (; transform->Parent(); transform = transform->Parent())
    {
        ++depth;
    }
    return depth;
}
} // namespace

Canvas::Canvas()
{
    RectLayout::StructureChanged();
}

Canvas::Canvas(const Canvas& other) : ComponentOf<Canvas>(other), SortOrder(other.SortOrder)
{
    // _awake is not copied and starts false; a copy that took over true would skip joining the
    // list in Awake.
    RectLayout::StructureChanged();
}

Canvas::~Canvas()
{
    // The list must not keep a pointer to a canvas that is gone, even when OnDestroy did not run;
    // after OnDestroy this does nothing.
    Forget();
    RectLayout::StructureChanged();
}

void Canvas::Awake()
{
    // The flag keeps a repeated Awake from listing the canvas twice, which would make Collect
    // return it twice.
    if (!std::exchange(_awake, true))
    {
        AwakeScreens().push_back(this);
    }
}

void Canvas::OnDestroy()
{
    Forget();
}

void Canvas::Forget()
{
    if (std::exchange(_awake, false))
    {
        std::erase(AwakeScreens(), this);
    }
}

float Canvas::ScaleFactor()
{
    // The tighter axis decides: 540 x 1200 pixels give min(0.5, 0.625) = 0.5, leaving 240 pixels
    // of height beyond the reference screen's 960.
    return std::min(float(Screen::Width()) / ReferenceWidth, float(Screen::Height()) / ReferenceHeight);
}

Rect Canvas::ScreenRect()
{
    return Rect{0.0f, 0.0f, float(Screen::Width()), float(Screen::Height())};
}

void Canvas::Collect(const Scene& scene, std::vector<Canvas*>& out, bool includeInactive)
{
    // Only the screens appended by this call are sorted; what the caller already had in out keeps
    // its place.
    const std::size_t first = out.size();
    if (includeInactive)
    {
        for (const GameObject* root : scene.Roots())
        {
            root->GetComponentsInChildren(out, true);
        }
    }
    else
    {
        for (Canvas* canvas : AwakeScreens())
        {
            const GameObject& object = canvas->GetGameObject();
            // GetComponent passes over a component marked for destruction.
            if (&object.GetScene() == &scene && object.ActiveInHierarchy() && object.GetComponent<Canvas>() == canvas)
            {
                out.push_back(canvas);
            }
        }
    }
    SortForDrawing(out, first);
}

void Canvas::SortForDrawing(std::vector<Canvas*>& out, std::size_t first)
{
    // An insertion sort, which needs no buffer.
    const auto before = [](const Canvas* a, const Canvas* b)
    {
        return DrawnBefore(*a, *b);
    };
    for (std::size_t i = first + 1; i < out.size(); ++i)
    {
        // Later screens move up one slot until the right one is free: orders 0, 5, 2 shift the 5
        // and put the 2 in slot 1.
        Canvas* canvas = out[i];
        std::size_t slot = i;
        for (; slot > first && before(canvas, out[slot - 1]); --slot)
        {
            out[slot] = out[slot - 1];
        }
        out[slot] = canvas;
    }
}

bool Canvas::DrawnBefore(const Canvas& a, const Canvas& b)
{
    return a.SortOrder != b.SortOrder ? a.SortOrder < b.SortOrder
                                      : HierarchyBefore(a.GetGameObject(), b.GetGameObject());
}

const Canvas* Canvas::ScreenOf(const GameObject& object)
{
    for (const Transform* walk = &object.GetTransform(); walk; walk = walk->Parent())
    {
        if (IsScreen(walk->GetGameObject()))
        {
            return walk->GetGameObject().GetComponent<Canvas>();
        }
    }
    return nullptr;
}

bool Canvas::HierarchyBefore(const GameObject& a, const GameObject& b)
{
    const Transform* left = &a.GetTransform();
    const Transform* right = &b.GetTransform();
    const int depthOfA = Depth(left);
    const int depthOfB = Depth(right);
    int leftDepth = depthOfA;
    int rightDepth = depthOfB;
    // The deeper object is lifted to the depth of the other, so that both can then climb in step.
    for (; leftDepth > rightDepth; --leftDepth)
    {
        left = left->Parent();
    }
    for (; rightDepth > leftDepth; --rightDepth)
    {
        right = right->Parent();
    }
    // An ancestor comes before its descendants.
    if (left == right)
    {
        // Both walks met on one object, so one is the other's ancestor and the smaller original
        // depth comes first. For an object compared with itself this gives false, as a strict
        // order needs.
        return depthOfA < depthOfB;
    }
    // The climb ends at two siblings under the nearest common parent, or at two roots, whose
    // parents are both null; their sibling indices then decide.
    while (left->Parent() != right->Parent())
    {
        left = left->Parent();
        right = right->Parent();
    }
    return left->SiblingIndex() < right->SiblingIndex();
}

void Canvas::CollectObjects(std::vector<const GameObject*>& out) const
{
    const GameObject& object = GetGameObject();
    if (!object.ActiveInHierarchy())
    {
        return;
    }
    out.push_back(&object);
    // The screen's own object is added above and only its children go to CollectTree, which would
    // stop at once on an object that holds a screen.
    for (const Transform* child : object.GetTransform().Children())
    {
        CollectTree(child->GetGameObject(), out);
    }
}

bool Canvas::IsScreen(const GameObject& object)
{
    // An active object's screen has woken: the few awake screens are looked through instead of its components.
    for (const Canvas* canvas : AwakeScreens())
    {
        if (&canvas->GetGameObject() == &object && object.GetComponent<Canvas>())
        {
            return true;
        }
    }
    return false;
}

void Canvas::CollectTree(const GameObject& object, std::vector<const GameObject*>& out)
{
    // Leaving before the object is added drops its whole subtree: nothing below an inactive object
    // or a nested screen is visited.
    if (!object.ActiveInHierarchy() || IsScreen(object))
    {
        return;
    }
    out.push_back(&object);
    for (const Transform* child : object.GetTransform().Children())
    {
        CollectTree(child->GetGameObject(), out);
    }
}

void Canvas::Describe(FieldSet<Canvas>& fields)
{
    fields.Field("SortOrder", &Canvas::SortOrder);
}
