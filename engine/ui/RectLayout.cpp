/*
 * Turns anchors, pivot and offsets into pixel rectangles by climbing the hierarchy to a screen and
 * placing each rectangle inside the one above it on the way back. PixelRect has RefreshStructure
 * confirm which ancestor applies, then hands that ancestor's rectangle to Place; PixelRectOf does
 * the climbing for objects without a layout. The ancestor links are cached in a mutable member, so
 * even a const read may write to the layout.
 */
#include "engine/ui/RectLayout.h"

#include "engine/ui/Canvas.h"

Rect RectLayout::PixelRectOf(const GameObject& object)
{
    // The layout is asked before the Canvas; an object with both still gets the whole screen,
    // through IsScreen in PixelRect.
    if (const RectLayout* layout = object.GetComponent<RectLayout>())
    {
        return layout->PixelRect();
    }
    if (object.GetComponent<Canvas>())
    {
        return Canvas::ScreenRect();
    }
    const Transform* parent = object.GetTransform().Parent();
    return parent ? PixelRectOf(parent->GetGameObject()) : Canvas::ScreenRect();
}

Rect RectLayout::PixelRect() const
{
    RefreshStructure();
    if (_structure.IsScreen)
    {
        return Canvas::ScreenRect();
    }
    if (_structure.ParentLayout)
    {
        return Place(_structure.ParentLayout->PixelRect());
    }
    if (_structure.ParentIsScreen)
    {
        return Place(Canvas::ScreenRect());
    }
    // A parent without a layout: its own ancestors decide, and they are not kept.
    return Place(PixelRectOf(_structure.Parent->GetGameObject()));
}

void RectLayout::RefreshStructure() const
{
    const Transform* parent = GetGameObject().GetTransform().Parent();
    const std::uint64_t stamp = _structureStamp.load(std::memory_order_relaxed);
    // The counter starts at 1 and a new Structure holds 0, so the first read looks the ancestors
    // up. Comparing the parent as well catches a move to another parent, which by itself makes or
    // destroys no layout.
    if (_structure.Stamp == stamp && _structure.Parent == parent)
    {
        return;
    }
    _structure.Stamp = stamp;
    _structure.Parent = parent;
    _structure.IsScreen = GetGameObject().GetComponent<Canvas>() != nullptr;
    _structure.ParentLayout = nullptr;
    _structure.ParentIsScreen = !parent || parent->GetGameObject().GetComponent<Canvas>();
    if (!_structure.ParentIsScreen)
    {
        _structure.ParentLayout = parent->GetGameObject().GetComponent<RectLayout>();
    }
}

Rect RectLayout::Place(const Rect& parent) const
{
    const float scale = Canvas::ScaleFactor();
    const Vector2 origin(parent.X, parent.Y);
    const Vector2 extent(parent.Width, parent.Height);
    const Vector2 anchorLow = origin + AnchorMin * extent;
    const Vector2 anchorHigh = origin + AnchorMax * extent;
    const Transform& transform = GetGameObject().GetTransform();
    const Vector2 offset(transform.LocalPosition());
    const Vector2 size = (anchorHigh - anchorLow + SizeDelta * scale) * Vector2(transform.LocalScale());
    // The local scale is in size but not in this point, so scaling leaves the pivot in place. With
    // default fields, a 1080 x 1920 parent at (0, 0) and scale factor 1, the pivot is (540, 960)
    // and low is (490, 910); a local scale of 2 moves low to (440, 860).
    const Vector2 pivot = anchorLow + (anchorHigh - anchorLow) * Pivot + (AnchoredPosition + offset) * scale;
    const Vector2 low = pivot - size * Pivot;
    return Rect{low.x, low.y, size.x, size.y};
}

Vector2 RectLayout::Size() const
{
    const Rect rect = PixelRect();
    const float scale = Canvas::ScaleFactor();
    return scale > 0.0f ? Vector2(rect.Width, rect.Height) / scale : Vector2(0.0f);
}

Vector2 RectLayout::ScreenPosition() const
{
    const Rect rect = PixelRect();
    return Vector2(rect.X, rect.Y) + Vector2(rect.Width, rect.Height) * Pivot;
}

bool RectLayout::Contains(const Rect& rect, const Vector2& point)
{
    return point.x >= rect.X && point.x < rect.X + rect.Width && point.y >= rect.Y && point.y < rect.Y + rect.Height;
}

void RectLayout::Describe(FieldSet<RectLayout>& fields)
{
    fields.Field("AnchorMin", &RectLayout::AnchorMin);
    fields.Field("AnchorMax", &RectLayout::AnchorMax);
    fields.Field("Pivot", &RectLayout::Pivot);
    fields.Field("AnchoredPosition", &RectLayout::AnchoredPosition);
    fields.Field("SizeDelta", &RectLayout::SizeDelta);
}
