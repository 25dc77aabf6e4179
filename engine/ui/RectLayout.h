#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"

// Places a UI object inside its parent's rectangle: the parent's RectLayout, or the whole screen under a Canvas.
// Anchors are fractions of the parent rectangle ((0, 0) its lower-left corner, (1, 1) its upper-right); the
// rectangle spans from AnchorMin to AnchorMax plus SizeDelta (with both anchors at one point, SizeDelta is the size;
// with them apart, a negative SizeDelta insets the span). Its Pivot, a fraction of the rectangle itself, sits
// AnchoredPosition away from the point of the anchor span that the pivot names. Lengths are reference units of the
// 1080 x 1920 reference screen, turned into pixels by Canvas::ScaleFactor.
//
// Rectangles are derived on every read, so they follow the screen size, the parents and edits at once. The object's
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
    Rect PixelRect() const { return PixelRectOf(GetGameObject()); }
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

private:
    Rect Place(const Rect& parent) const;
};
