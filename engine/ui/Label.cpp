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

void Label::Describe(FieldSet<Label>& fields)
{
    fields.Field("Text", &Label::Text);
    fields.Field("Color", &Label::Color);
    fields.Field("FontSize", &Label::FontSize);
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
