/*
 * Stores four channels per pixel in one of two arrays, chosen once by the format, and samples them
 * on the CPU. Sample takes each coordinate through Unwrapped, scales it to texels, and lets
 * Address turn the resulting indices into valid ones before GetPixel reads them. Both helpers
 * follow WrapMode and must agree on it, because filtering near an edge still reaches one texel
 * outside the range.
 */
#include "engine/ui/Texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

Texture::Texture(int width, int height, Format format)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format)
{
    assert(width >= 1 && height >= 1 && "Texture: a texture needs at least one pixel");
    const std::size_t channels = std::size_t(_width) * std::size_t(_height) * 4;
    if (_format == Format::Rgba8)
    {
        _bytes.assign(channels, 0);
    }
    else
    {
        _floats.assign(channels, 0.0f);
    }
}

void Texture::SetPixel(int x, int y, const Vector4& color)
{
    assert(Inside(x, y) && "Texture::SetPixel outside the texture");
    if (!Inside(x, y))
    {
        return;
    }
    const std::size_t at = (std::size_t(y) * std::size_t(_width) + std::size_t(x)) * 4;
    for (int channel = 0; channel < 4; ++channel)
    {
        if (_format == Format::Rgba8)
        {
            // Rounds to the nearest step: 0.5 becomes 127.5, is stored as 128 and reads back as
            // about 0.502.
            _bytes[at + channel] =
                static_cast<std::uint8_t>(std::lround(std::clamp(color[channel], 0.0f, 1.0f) * 255.0f));
        }
        else
        {
            _floats[at + channel] = color[channel];
        }
    }
}

Vector4 Texture::GetPixel(int x, int y) const
{
    assert(Inside(x, y) && "Texture::GetPixel outside the texture");
    if (!Inside(x, y))
    {
        return Vector4(0.0f);
    }
    const std::size_t at = (std::size_t(y) * std::size_t(_width) + std::size_t(x)) * 4;
    Vector4 color;
    for (int channel = 0; channel < 4; ++channel)
    {
        color[channel] = _format == Format::Rgba8 ? float(_bytes[at + channel]) / 255.0f : _floats[at + channel];
    }
    return color;
}

int Texture::Address(int index, int size) const
{
    // The remainder of a negative index is negative or zero in C++, hence the added size: with
    // size 4, index -1 gives -1, then 3, the last texel.
    return WrapMode == Wrap::Clamp ? std::clamp(index, 0, size - 1) : ((index % size) + size) % size;
}

float Texture::Unwrapped(float coordinate) const
{
    // Both modes repeat or hold beyond one period, so a coordinate can be brought into [0, 1] first; that keeps the
    // texel indices small whatever the coordinate.
    if (!std::isfinite(coordinate))
    {
        return 0.0f;
    }
    // Under Repeat, -0.25 becomes 0.75. Under Clamp, 1 stays 1 and scales to an index one past the
    // end, which Address pulls back.
    return WrapMode == Wrap::Clamp ? std::clamp(coordinate, 0.0f, 1.0f) : coordinate - std::floor(coordinate);
}

Vector4 Texture::Sample(const Vector2& uv) const
{
    const float u = Unwrapped(uv.x) * float(_width);
    const float v = Unwrapped(uv.y) * float(_height);
    if (FilterMode == Filter::Point)
    {
        return GetPixel(Address(int(std::floor(u)), _width), Address(int(std::floor(v)), _height));
    }
    // Texel centres lie at half positions, so the shift makes whole numbers fall on centres. At
    // width 4, coordinate 0.5 gives x = 1.5, an equal blend of columns 1 and 2. Coordinate 0 gives
    // -0.5, which blends columns -1 and 0: column 0 twice under Clamp, the last and first columns
    // under Repeat.
    const float x = u - 0.5f;
    const float y = v - 0.5f;
    const float left = std::floor(x);
    const float bottom = std::floor(y);
    const float alongX = x - left;
    const float alongY = y - bottom;
    const int x0 = Address(int(left), _width);
    const int x1 = Address(int(left) + 1, _width);
    const int y0 = Address(int(bottom), _height);
    const int y1 = Address(int(bottom) + 1, _height);
    const Vector4 lower = glm::mix(GetPixel(x0, y0), GetPixel(x1, y0), alongX);
    const Vector4 upper = glm::mix(GetPixel(x0, y1), GetPixel(x1, y1), alongX);
    return glm::mix(lower, upper, alongY);
}
