#include "engine/ui/Label.h"

#include "engine/ui/Canvas.h"

float Label::PixelFontSize() const
{
    return FontSize * Canvas::ScaleFactor();
}

Vector2 Label::AlignmentFactors() const
{
    // The members run row by row from the top: three columns of three rows.
    const int index = static_cast<int>(Alignment);
    return Vector2(0.5f * float(index % 3), 1.0f - 0.5f * float(index / 3));
}

Vector4 Label::EffectiveOutlineColor() const
{
    if (OutlineColor.w > 0.0f)
    {
        return Vector4(Vector3(OutlineColor), OutlineColor.w * Color.w);
    }
    // Relative luminance of the text: a light text gets a near-black outline, a dark one a white outline.
    const float luminance = 0.2126f * Color.x + 0.7152f * Color.y + 0.0722f * Color.z;
    return luminance > 0.45f ? Vector4(0.06f, 0.06f, 0.1f, Color.w) : Vector4(1.0f, 1.0f, 1.0f, Color.w);
}

void Label::Describe(FieldSet<Label>& fields)
{
    fields.Field("Text", &Label::Text);
    fields.Field("Color", &Label::Color);
    fields.Field("FontSize", &Label::FontSize);
    fields.Field("OutlineWidth", &Label::OutlineWidth);
    fields.Field("OutlineColor", &Label::OutlineColor);
    fields.Enum("Alignment", &Label::Alignment,
                {{"UpperLeft", TextAlignment::UpperLeft},
                 {"UpperCenter", TextAlignment::UpperCenter},
                 {"UpperRight", TextAlignment::UpperRight},
                 {"MiddleLeft", TextAlignment::MiddleLeft},
                 {"MiddleCenter", TextAlignment::MiddleCenter},
                 {"MiddleRight", TextAlignment::MiddleRight},
                 {"LowerLeft", TextAlignment::LowerLeft},
                 {"LowerCenter", TextAlignment::LowerCenter},
                 {"LowerRight", TextAlignment::LowerRight}});
}
