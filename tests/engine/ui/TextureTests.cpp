/*
 * Checks texture sampling, pixel storage and the tinting of images on textures of one to four
 * pixels, small enough to work out the expected colours by hand. Gradient supplies the two-pixel
 * texture used for the filter and wrap table and again for the image test. Float textures keep the
 * sampling tests free of rounding to bytes. Storage in bytes and in floats is then compared
 * directly.
 */
#include "engine/ui/RawImage.h"
#include "engine/ui/Texture.h"

#include <gtest/gtest.h>

namespace
{
// One column of two pixels: black at the bottom, white at the top, alpha 1 and 0.
Texture Gradient(Texture::Filter filter, Texture::Wrap wrap)
{
    Texture texture(1, 2, Texture::Format::RgbaFloat);
    texture.FilterMode = filter;
    texture.WrapMode = wrap;
    texture.SetPixel(0, 0, {0.0f, 0.0f, 0.0f, 1.0f});
    texture.SetPixel(0, 1, {1.0f, 1.0f, 1.0f, 0.0f});
    return texture;
}

TEST(Texture, SamplesLikeAGpuWithEachFilterAndWrapMode)
{
    using Filter = Texture::Filter;
    using Wrap = Texture::Wrap;
    // filter, wrap, vertical texture coordinate; the sampled red channel (alpha runs the other way)
    const struct
    {
        Filter FilterMode;
        Wrap WrapMode;
        // Pixel centres lie at 0.25 and 0.75, so bilinear filtering reads at V * 2 - 0.5. For
        // 0.375 that is 0.25, a quarter of the way from black to white. With Repeat, 0 gives -0.5,
        // halfway between the white pixel wrapped round from the top and the black one, hence 0.5.
        float V;
        float Red;
    } cases[] = {
        {Filter::Bilinear, Wrap::Clamp, 0.25f, 0.0f},   {Filter::Bilinear, Wrap::Clamp, 0.75f, 1.0f},
        {Filter::Bilinear, Wrap::Clamp, 0.5f, 0.5f},    {Filter::Bilinear, Wrap::Clamp, 0.375f, 0.25f},
        {Filter::Bilinear, Wrap::Clamp, 0.0f, 0.0f},    {Filter::Bilinear, Wrap::Clamp, 1.0f, 1.0f},
        {Filter::Bilinear, Wrap::Clamp, -3.0f, 0.0f},   {Filter::Bilinear, Wrap::Clamp, 7.5f, 1.0f},
        {Filter::Bilinear, Wrap::Repeat, 0.0f, 0.5f},   {Filter::Bilinear, Wrap::Repeat, 1.0f, 0.5f},
        {Filter::Bilinear, Wrap::Repeat, 0.25f, 0.0f},  {Filter::Bilinear, Wrap::Repeat, 1.25f, 0.0f},
        {Filter::Bilinear, Wrap::Repeat, -0.25f, 1.0f}, {Filter::Bilinear, Wrap::Repeat, 0.125f, 0.25f},
        {Filter::Point, Wrap::Clamp, 0.49f, 0.0f},      {Filter::Point, Wrap::Clamp, 0.5f, 1.0f},
        {Filter::Point, Wrap::Clamp, 1.0f, 1.0f},       {Filter::Point, Wrap::Clamp, -1.0f, 0.0f},
        {Filter::Point, Wrap::Repeat, 1.0f, 0.0f},      {Filter::Point, Wrap::Repeat, -0.01f, 1.0f},
        {Filter::Point, Wrap::Repeat, 2.7f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // The horizontal coordinate 0.5 is the centre of the single column, so only V affects the
        // result.
        const Vector4 sample = Gradient(c.FilterMode, c.WrapMode).Sample({0.5f, c.V});
        EXPECT_NEAR(sample.x, c.Red, 1e-5f) << int(c.FilterMode) << " " << int(c.WrapMode) << " at " << c.V;
        // Alpha is one minus red in both pixels, and blending keeps that relation, so this shows
        // alpha is filtered with the same weights.
        EXPECT_NEAR(sample.w, 1.0f - c.Red, 1e-5f);
    }
}

TEST(Texture, BilinearFilteringBlendsBothAxes)
{
    Texture texture(2, 2, Texture::Format::RgbaFloat);
    texture.SetPixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    texture.SetPixel(1, 0, {0.0f, 1.0f, 0.0f, 1.0f});
    texture.SetPixel(0, 1, {0.0f, 0.0f, 1.0f, 1.0f});
    texture.SetPixel(1, 1, {1.0f, 1.0f, 1.0f, 1.0f});
    const Vector4 middle = texture.Sample({0.5f, 0.5f});
    // At the centre the four pixels weigh a quarter each, and red, green and blue are each 1 in
    // two of them.
    EXPECT_NEAR(middle.x, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.y, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.z, 0.5f, 1e-5f);
    // This is the exact centre of pixel (1, 0), so its pure green must come back with nothing from
    // the neighbours.
    const Vector4 lowRight = texture.Sample({0.75f, 0.25f});
    EXPECT_NEAR(lowRight.y, 1.0f, 1e-5f);
    EXPECT_NEAR(lowRight.z, 0.0f, 1e-5f);
}

TEST(Texture, EightBitPixelsKeepTheNearestStepAndTheUploadVersionCountsApplies)
{
    Texture bytes(1, 1);
    bytes.SetPixel(0, 0, {0.5f, 1.5f, -0.2f, 0.2f});
    // Channels are clamped to 0..1, scaled by 255 and rounded to the nearest step: 0.5 gives 127.5
    // and so 128, and 0.2 gives 51.
    EXPECT_EQ(bytes.Bytes(), (std::vector<std::uint8_t>{128, 255, 0, 51}));
    EXPECT_TRUE(bytes.Floats().empty());
    EXPECT_FLOAT_EQ(bytes.GetPixel(0, 0).x, 128.0f / 255.0f);

    Texture floats(1, 1, Texture::Format::RgbaFloat);
    floats.SetPixel(0, 0, {2.5f, -1.0f, 0.25f, 1.0f});
    // Float pixels are neither clamped nor rounded, so values outside 0..1 survive.
    EXPECT_EQ(floats.GetPixel(0, 0), Vector4(2.5f, -1.0f, 0.25f, 1.0f));
    EXPECT_TRUE(floats.Bytes().empty());

    // Writing a pixel does not raise the version; Apply does, even when nothing changed since the
    // last call.
    EXPECT_EQ(floats.Version(), 0u);
    floats.Apply();
    floats.Apply();
    EXPECT_EQ(floats.Version(), 2u);
}

TEST(RawImage, TintsItsTextureAndIsItsColourWithoutOne)
{
    RawImage image;
    image.Color = {1.0f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(image.ColorAt({0.3f, 0.3f}), image.Color);

    // Clamp matters here: with Repeat, the sample at height 0.1 would take in 0.3 of the top
    // pixel.
    image.SetTexture(std::make_shared<Texture>(Gradient(Texture::Filter::Bilinear, Texture::Wrap::Clamp)));
    // The lower quarter is the bottom pixel, the upper quarter the top pixel, the middle a blend.
    EXPECT_EQ(image.ColorAt({0.5f, 0.1f}), Vector4(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(image.ColorAt({0.5f, 0.9f}), Vector4(1.0f, 0.5f, 0.5f, 0.0f));
    // The blend is 0.5 in all four channels and is multiplied by the image colour channel by
    // channel.
    EXPECT_EQ(image.ColorAt({0.5f, 0.5f}), Vector4(0.5f, 0.25f, 0.25f, 0.25f));
}
} // namespace
