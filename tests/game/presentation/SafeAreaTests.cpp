/*
 * Checks that SafeArea turns the screen's safe rectangle into the anchors of the RectLayout beside
 * it. It does so once, as it is added to the live scene, so the tests set the screen and add the
 * layout before the component. A later change of the screen leaves the anchors alone, and a
 * missing layout is logged as an error.
 */
#include "game/presentation/SafeArea.h"

#include "engine/core/Log.h"
#include "engine/ui/RectLayout.h"
#include "tests/game/presentation/OverlayTestScene.h"

#include <string>
#include <vector>

namespace
{
using SafeAreaScene = OverlayTestScene;

TEST_F(SafeAreaScene, TheAnchorsSpanTheSafeRectangleOfTheScreen)
{
    struct Row
    {
        const char* Device;
        int Width;
        int Height;
        Rect Safe;
        Vector2 AnchorMin;
        Vector2 AnchorMax;
    };
    // columns: device, screen width and height in pixels, safe rectangle, the panel's anchors
    const Row rows[] = {
        {"no cut-outs", 1000, 2000, {0, 0, 1000, 2000}, {0.0f, 0.0f}, {1.0f, 1.0f}},
        {"100-pixel top notch", 1000, 2000, {0, 0, 1000, 1900}, {0.0f, 0.0f}, {1.0f, 0.95f}},
        {"notch and home bar", 1000, 2000, {0, 60, 1000, 1840}, {0.0f, 0.03f}, {1.0f, 0.95f}},
        {"landscape side cut-outs", 2000, 1000, {80, 0, 1840, 1000}, {0.04f, 0.0f}, {0.96f, 1.0f}},
    };
    // The anchors are the rectangle's edges divided by the screen's size. For the notch and home
    // bar the lower edge is 60 / 2000 = 0.03 and the upper one (60 + 1840) / 2000 = 0.95.
    for (const Row& row : rows)
    {
        Screen::Set(row.Width, row.Height, row.Safe);
        GameObject& panel = Add(row.Device, *ScreenObject);
        RectLayout& layout = panel.AddComponent<RectLayout>();
        panel.AddComponent<SafeArea>();
        EXPECT_FLOAT_EQ(layout.AnchorMin.x, row.AnchorMin.x) << row.Device;
        EXPECT_FLOAT_EQ(layout.AnchorMin.y, row.AnchorMin.y) << row.Device;
        EXPECT_FLOAT_EQ(layout.AnchorMax.x, row.AnchorMax.x) << row.Device;
        EXPECT_FLOAT_EQ(layout.AnchorMax.y, row.AnchorMax.y) << row.Device;
        // With no size of its own the panel covers exactly the safe rectangle.
        layout.SizeDelta = Vector2(0.0f);
        const Rect rect = layout.PixelRect();
        EXPECT_NEAR(rect.X, row.Safe.X, 1e-3f) << row.Device;
        EXPECT_NEAR(rect.Y, row.Safe.Y, 1e-3f) << row.Device;
        EXPECT_NEAR(rect.Width, row.Safe.Width, 1e-3f) << row.Device;
        EXPECT_NEAR(rect.Height, row.Safe.Height, 1e-3f) << row.Device;
    }
}

TEST_F(SafeAreaScene, WorksOnceAtCreation)
{
    Screen::Set(1000, 2000, {0, 0, 1000, 1900});
    GameObject& panel = Add("Panel", *ScreenObject);
    RectLayout& layout = panel.AddComponent<RectLayout>();
    panel.AddComponent<SafeArea>();
    // Makes the whole screen safe again; an anchor that followed it would go from 0.95 to 1.
    Screen::Set(1000, 2000);
    Frames(2);
    EXPECT_FLOAT_EQ(layout.AnchorMax.y, 0.95f) << "a later change of the safe area is not followed";
}

TEST_F(SafeAreaScene, WithoutARectLayoutItReportsOnce)
{
    LogCapture capture;
    Add("Panel", *ScreenObject).AddComponent<SafeArea>();
    Frames(1);
    // Comparing the whole list also fails on a second report, not just on a missing one.
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"SafeArea \"Panel\": no RectLayout on its object"});
}
} // namespace
