#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <string>

// A text of a screen, set inside its object's rectangle (RectLayout) by Alignment; the renderer, which knows the
// font, measures and draws it. Every text has an outline, so that it reads over whatever the 3D view shows behind
// it: OutlineWidth (a share of the font size) wide, in OutlineColor, or, while that colour's alpha is 0, in a dark
// or a light tone, whichever stands off the text's own colour.
class Label : public ComponentOf<Label>
{
public:
    enum class TextAlignment
    {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string Text;
    Vector4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The height of a line in reference units.
    float FontSize = 48.0f;
    TextAlignment Alignment = TextAlignment::MiddleCenter;
    float OutlineWidth = 0.06f;
    Vector4 OutlineColor{0.0f, 0.0f, 0.0f, 0.0f};

    float PixelFontSize() const;
    // Where a text of a measured size goes in the rectangle: its lower-left corner is the rectangle's plus
    // (rectangle size - text size) times these factors (x 0 left .. 1 right, y 0 bottom .. 1 top).
    Vector2 AlignmentFactors() const;
    // The outline's colour as drawn: OutlineColor, or the automatic dark or light tone, with the text's alpha.
    Vector4 EffectiveOutlineColor() const;

    static void Describe(FieldSet<Label>& fields);
};
