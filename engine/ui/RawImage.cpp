/*
 * Multiplies the texture's sample by the tint, or returns the tint alone.
 */
#include "engine/ui/RawImage.h"

Vector4 RawImage::ColorAt(const Vector2& point) const
{
    return _texture ? _texture->Sample(point) * Color : Color;
}

void RawImage::Describe(FieldSet<RawImage>& fields)
{
    fields.Field("Color", &RawImage::Color);
}
