#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"

#include <atomic>
#include <cstdint>

// Places a UI object inside its parent's rectangle: the parent's RectLayout, or the whole screen under a Canvas.
// Anchors are fractions of the parent rectangle ((0, 0) its lower-left corner, (1, 1) its upper-right); the
// rectangle spans from AnchorMin to AnchorMax plus SizeDelta (with both anchors at one point, SizeDelta is the size;
// with them apart, a negative SizeDelta insets the span). Its Pivot, a fraction of the rectangle itself, sits
// AnchoredPosition away from the point of the anchor span that the pivot names. Lengths are reference units of the
// 1080 x 1920 reference screen, turned into pixels by Canvas::ScaleFactor.
//
// Rectangles are derived on every read, so they follow the screen size, the parents and edits at once; only which
// ancestor's rectangle a layout sits in is kept, until it gets another parent or a layout or screen is made or
// destroyed anywhere (a component marked for destruction counts as gone once it is destroyed). The object's
// Transform moves and scales the rectangle on top of that (its local x and y in reference units, its local x and y
// scale about the pivot), so that animation clips, which animate Transforms, can move and pulse UI widgets.
class RectLayout : public ComponentOf<RectLayout>
{
public:
    Vector2 AnchorMin{0.5f};
    Vector2 AnchorMax{0.5f};
    Vector2 Pivot{0.5f};
    Vector2 AnchoredPosition{0.0f};
    Vector2 SizeDelta{100.0f};

    // The rectangle on the screen in pixels, x from the left edge and y from the bottom edge (as the pointer).
    Rect PixelRect() const;
    // Width and height in reference units.
    Vector2 Size() const;
    // The pivot's point on the screen in pixels.
    Vector2 ScreenPosition() const;

    // The pixel rectangle of any object of a screen: the whole screen for a Canvas or for an object under no Canvas
    // or RectLayout, its RectLayout's otherwise, or its parent's rectangle when it has no RectLayout.
    static Rect PixelRectOf(const GameObject& object);
    // Left and bottom edges inside, right and top edges outside, so that neighbours never share a point.
    static bool Contains(const Rect& rect, const Vector2& point);

    static void Describe(FieldSet<RectLayout>& fields);

    // A layout or a screen was made or destroyed: the rectangles' ancestors are found again. Any thread may call it.
    static void StructureChanged() { _structureStamp.fetch_add(1, std::memory_order_relaxed); }

private:
    // Which rectangle this one is placed in, as found for a structure stamp and a parent; a copy finds it anew.
    struct Structure
    {
        Structure() { StructureChanged(); }
        Structure(const Structure&) : Structure() {}
        Structure& operator=(const Structure&) { return *this; }
        ~Structure() { StructureChanged(); }

        std::uint64_t Stamp = 0;
        const Transform* Parent = nullptr;
        // The object is a screen's: its rectangle is the screen.
        bool IsScreen = false;
        // The parent's layout, or null with ParentIsScreen for a rectangle placed in the screen.
        const RectLayout* ParentLayout = nullptr;
        bool ParentIsScreen = false;
    };

    Rect Place(const Rect& parent) const;
    void RefreshStructure() const;

    static inline std::atomic<std::uint64_t> _structureStamp{1};
    mutable Structure _structure;
};
