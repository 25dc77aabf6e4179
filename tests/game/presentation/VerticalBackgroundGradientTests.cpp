/*
 * Runs the gradient component in a small test scene and reads back both the texture it paints and
 * the colours its RawImage then shows. The fixture builds the object, RawImage first, and the
 * tests then advance a frame, because painting waits for the first one. After that they inspect
 * raw texels, sample the image at chosen heights, or change the colours and look again. The last
 * test builds an object without a RawImage and watches the log instead.
 */
#include "game/presentation/VerticalBackgroundGradient.h"

#include "engine/core/Log.h"
#include "engine/ui/RawImage.h"
#include "tests/game/presentation/OverlayTestScene.h"

#include <string>
#include <vector>

namespace
{
// The two colours differ in every channel, alpha included, so swapped rows or a dropped channel
// show up.
const Vector4 Top{0.0f, 0.2f, 1.0f, 1.0f};
const Vector4 Bottom{1.0f, 0.6f, 0.0f, 0.0f};

void ExpectNear(const Vector4& actual, const Vector4& expected, const std::string& where)
{
    for (int channel = 0; channel < 4; ++channel)
    {
        // One step of an 8-bit channel.
        EXPECT_NEAR(actual[channel], expected[channel], 1.0f / 255.0f) << where << " channel " << channel;
    }
}

class GradientScene : public OverlayTestScene
{
protected:
    VerticalBackgroundGradient& AddBackground()
    {
        Background = &Add("Background", *ScreenObject);
        Background->AddComponent<RawImage>();
        VerticalBackgroundGradient& gradient = Background->AddComponent<VerticalBackgroundGradient>();
        // The JSON repeats Top and Bottom channel by channel, so the constants and this text have
        // to change together.
        ReadFields(gradient, R"({"_colorTop": [0, 0.2, 1, 1], "_colorBottom": [1, 0.6, 0, 0]})", *Background);
        return gradient;
    }
    const RawImage& Image() const { return *Background->GetComponent<RawImage>(); }

    GameObject* Background = nullptr;
};

TEST_F(GradientScene, TheFirstFramePaintsTwoTexelRowsBottomFirst)
{
    AddBackground();
    EXPECT_EQ(Image().GetTexture(), nullptr) << "nothing is painted before the first frame";
    Frames(1);
    const Texture& texture = *Image().GetTexture();
    EXPECT_EQ(texture.Width(), 1);
    EXPECT_EQ(texture.Height(), 2);
    EXPECT_EQ(texture.FilterMode, Texture::Filter::Bilinear);
    EXPECT_EQ(texture.WrapMode, Texture::Wrap::Clamp);
    ExpectNear(texture.GetPixel(0, 0), Bottom, "row 0");
    ExpectNear(texture.GetPixel(0, 1), Top, "row 1");
    EXPECT_GT(texture.Version(), 0u) << "applied for upload";
}

TEST_F(GradientScene, TheImageShowsPureColoursInTheOuterQuartersAndBlendsBetween)
{
    // Two rows put the texel centres at heights 0.25 and 0.75. Outside them clamping holds the end
    // colour; at 0.625 the share of Top is (0.625 - 0.25) / 0.5 = 0.75.
    AddBackground();
    Frames(1);
    // columns: height as a fraction of the image, the colour shown there
    const std::pair<float, Vector4> rows[] = {
        {0.0f, Bottom}, {0.25f, Bottom}, {0.5f, (Top + Bottom) * 0.5f}, {0.625f, Bottom * 0.25f + Top * 0.75f},
        {0.75f, Top},   {1.0f, Top},
    };
    for (const auto& [height, colour] : rows)
    {
        ExpectNear(Image().ColorAt(Vector2(0.5f, height)), colour, "height " + std::to_string(height));
    }
}

TEST_F(GradientScene, SetColorRewritesTheOneTexture)
{
    VerticalBackgroundGradient& gradient = AddBackground();
    Frames(1);
    // The address is kept to compare identity: a repaint has to reuse this texture and raise its
    // version.
    const Texture* first = Image().GetTexture().get();
    const std::uint64_t version = first->Version();
    gradient.SetColor(Top, Top);
    EXPECT_EQ(Image().GetTexture().get(), first);
    EXPECT_GT(first->Version(), version);
    for (const float height : {0.0f, 0.4f, 1.0f})
    {
        ExpectNear(Image().ColorAt(Vector2(0.5f, height)), Top, "uniform at " + std::to_string(height));
    }
}

TEST_F(GradientScene, WithoutARawImageItReportsOnceAndPaintsNothing)
{
    LogCapture capture;
    GameObject& bare = Add("Bare", *ScreenObject);
    VerticalBackgroundGradient& gradient = bare.AddComponent<VerticalBackgroundGradient>();
    Frames(1);
    // The frame and this call both meet the missing RawImage, yet the log may hold only one error.
    gradient.SetColor(Top, Bottom);
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"VerticalBackgroundGradient \"Bare\": no RawImage on its object"});
}
} // namespace
