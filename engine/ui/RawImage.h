#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Texture.h"

#include <memory>

// A rectangle of a screen (its object's RectLayout) filled with a texture stretched over it, the texture's (0, 0)
// at the rectangle's lower-left corner, and tinted by Color; with no texture it is filled with Color alone. Copies
// of the image share its texture.
class RawImage : public ComponentOf<RawImage>
{
public:
    Vector4 Color{1.0f, 1.0f, 1.0f, 1.0f};

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }

    // The colour drawn at a point of the rectangle given as a fraction of it ((0, 0) lower-left, (1, 1)
    // upper-right): the texture's sample there times Color, channel by channel.
    Vector4 ColorAt(const Vector2& point) const;

    static void Describe(FieldSet<RawImage>& fields);

private:
    std::shared_ptr<Texture> _texture;
};
