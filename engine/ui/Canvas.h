#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"

#include <vector>

class Scene;

// A screen of the UI: the root of a tree of widgets drawn over the 3D view, shown while its object is active.
// Screens are drawn by ascending SortOrder, equal orders in hierarchy order, so the last one drawn is on top and is
// the first to receive the pointer; within a screen, objects are drawn in hierarchy order (an object before its
// children, children in order). A Canvas further down another screen's tree is a screen of its own.
//
// Every screen covers the whole device screen (Screen.h). Reference units become pixels by ScaleFactor(): the smaller
// of width / 1080 and height / 1920, so the 1080 x 1920 reference screen always fits whole; a taller or wider device
// adds room along one axis, which anchors hand to the edges.
class Canvas : public ComponentOf<Canvas>
{
public:
    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;

    int SortOrder = 0;

    // A screen made or destroyed changes which rectangles the layouts below it sit in (RectLayout::StructureChanged).
    Canvas();
    // A copy is a screen of its own, known to Collect once it wakes.
    Canvas(const Canvas& other);
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() override;

    // Joins the awake screens that Collect chooses from.
    void Awake() override;
    void OnDestroy() override;

    // Pixels per reference unit on the current device screen.
    static float ScaleFactor();
    // The device screen in pixels: the rectangle of every screen.
    static Rect ScreenRect();

    // The active screens of a scene in drawing order (bottom first); with includeInactive, the hidden ones as well.
    // Appends to out, which keeps its capacity from frame to frame. The active ones come from the screens that have
    // woken (every screen on an active object has), so that finding them costs nothing for the rest of the scene;
    // the hidden ones need a walk of the scene.
    static void Collect(const Scene& scene, std::vector<Canvas*>& out, bool includeInactive = false);
    // The active objects of this screen in drawing order, starting with the screen's own object; nested screens'
    // trees are left out. Appends to out.
    void CollectObjects(std::vector<const GameObject*>& out) const;
    // The screen an active object is drawn in (the nearest screen at or above it), or null outside every screen.
    static const Canvas* ScreenOf(const GameObject& object);
    // Whether screen a is drawn before screen b (by SortOrder, equal orders in hierarchy order).
    static bool DrawnBefore(const Canvas& a, const Canvas& b);
    // Whether a comes before b in the hierarchy: roots in order, an object before its children, children in order
    // (within one screen, the drawing order).
    static bool HierarchyBefore(const GameObject& a, const GameObject& b);

    static void Describe(FieldSet<Canvas>& fields);

private:
    static void SortForDrawing(std::vector<Canvas*>& out, std::size_t first);
    void Forget();
    // Whether an active object holds a screen.
    static bool IsScreen(const GameObject& object);
    static void CollectTree(const GameObject& object, std::vector<const GameObject*>& out);

    // Woken and not yet destroyed: on the list of awake screens.
    bool _awake = false;
};
