#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Texture.h"

#include <memory>

// Paints the full-screen background with a vertical fade from one colour to another: a 1 x 2 texture, bilinearly
// stretched over the RawImage on its object, shows _colorBottom pure in the lower quarter, _colorTop pure in the upper
// quarter and a linear blend between them.
class VerticalBackgroundGradient : public ComponentOf<VerticalBackgroundGradient>
{
public:
    void Start() override { SetColor(_colorTop, _colorBottom); }

    // Rewrites the two texels (bottom row colorBottom, top row colorTop) of the one texture it keeps, creating it on
    // the first call. Without a RawImage on its object it reports that once and paints nothing.
    void SetColor(const Vector4& colorTop, const Vector4& colorBottom);

    // Content fields: "_colorTop", "_colorBottom" (RGBA, 0 to 1).
    static void Describe(FieldSet<VerticalBackgroundGradient>& fields);

private:
    Vector4 _colorTop{1.0f};
    Vector4 _colorBottom{1.0f};
    WeakRef<RawImage> _rawImage;
    std::shared_ptr<Texture> _backgroundTexture;
    bool _reportedMissingImage = false;
};
