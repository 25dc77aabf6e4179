/*
 * Builds a two-texel texture from two colours and hands it to the RawImage on the same object,
 * leaving the blend to bilinear filtering. The image and the texture are kept between calls, so a
 * later colour change only rewrites texels.
 */
#include "game/presentation/VerticalBackgroundGradient.h"

#include "game/presentation/AuthoringError.h"

void VerticalBackgroundGradient::SetColor(const Vector4& colorTop, const Vector4& colorBottom)
{
    if (!_rawImage)
    {
        _rawImage = GetGameObject().GetComponent<RawImage>();
    }
    if (!_rawImage)
    {
        if (!_reportedMissingImage)
        {
            _reportedMissingImage = true;
            AuthoringError::Report(*this, "VerticalBackgroundGradient", "no RawImage on its object");
        }
        return;
    }
    if (!_backgroundTexture)
    {
        // Eight bits a channel: bilinear filtering of float textures is optional on OpenGL ES 3.0 phones.
        _backgroundTexture = std::make_shared<Texture>(1, 2, Texture::Format::Rgba8);
        // Clamping keeps the outer quarters pure: with a repeating texture, samples near the
        // bottom edge would blend in the top colour.
        _backgroundTexture->WrapMode = Texture::Wrap::Clamp;
        _backgroundTexture->FilterMode = Texture::Filter::Bilinear;
    }
    _backgroundTexture->SetPixel(0, 0, colorBottom);
    _backgroundTexture->SetPixel(0, 1, colorTop);
    _backgroundTexture->Apply();
    _rawImage->SetTexture(_backgroundTexture);
}

void VerticalBackgroundGradient::Describe(FieldSet<VerticalBackgroundGradient>& fields)
{
    fields.Field("_colorTop", &VerticalBackgroundGradient::_colorTop);
    fields.Field("_colorBottom", &VerticalBackgroundGradient::_colorBottom);
}
