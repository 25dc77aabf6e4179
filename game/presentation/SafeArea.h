#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"
#include "engine/ui/RectLayout.h"

// Fits a UI panel into the part of the screen the device reports as safe (clear of notches, rounded corners and
// system bars): at creation, once, its RectLayout's anchors become the safe rectangle as fractions of the screen, so
// the panel spans exactly that rectangle of its full-screen parent. A later change of the safe area is not followed.
class SafeArea : public ComponentOf<SafeArea>
{
public:
    void Awake() override;

    // No content fields: the panel's RectLayout and the device's safe area say everything.
    static void Describe(FieldSet<SafeArea>& /*fields*/) {}

private:
    WeakRef<RectLayout> rectTransform;
    Rect safeArea;
    Vector2 minAnchor{0.0f};
    Vector2 maxAnchor{1.0f};
};
