#pragma once

#include "engine/core/MathTypes.h"

#include <cstdint>
#include <vector>

// An image made of pixels in memory, drawn by a RawImage. Row 0 is the bottom row and column 0 the left column, so
// texture coordinates (0, 0) are the lower-left corner and (1, 1) the upper-right. The renderer uploads the pixels
// again whenever Version changes: write them, then Apply.
class Texture
{
public:
    enum class Format
    {
        // 8 bits a channel: each channel keeps the nearest of 256 steps of 0..1.
        Rgba8,
        // A float a channel, kept as written.
        RgbaFloat
    };
    enum class Filter
    {
        Point,
        Bilinear
    };
    enum class Wrap
    {
        Clamp,
        Repeat
    };

    // Every pixel transparent black. A size below 1 is misuse and becomes 1.
    Texture(int width, int height, Format format = Format::Rgba8);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Format PixelFormat() const { return _format; }
    Filter FilterMode = Filter::Bilinear;
    Wrap WrapMode = Wrap::Clamp;

    // A pixel outside the texture is misuse: writing it does nothing, reading it gives transparent black.
    void SetPixel(int x, int y, const Vector4& color);
    Vector4 GetPixel(int x, int y) const;
    // The colour at texture coordinates as a GPU samples it with FilterMode and WrapMode: texel centres lie at
    // (i + 0.5) / size, bilinear filtering blends the four nearest.
    Vector4 Sample(const Vector2& uv) const;

    // Marks the pixels written so far as the ones to draw.
    void Apply() { ++_version; }
    std::uint64_t Version() const { return _version; }

    // The pixels for upload, rows bottom first, four channels each: bytes for Rgba8, floats for RgbaFloat (the
    // other one is empty).
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    const std::vector<float>& Floats() const { return _floats; }

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    int Address(int index, int size) const;
    float Unwrapped(float coordinate) const;

    int _width;
    int _height;
    Format _format;
    std::vector<std::uint8_t> _bytes;
    std::vector<float> _floats;
    std::uint64_t _version = 0;
};
