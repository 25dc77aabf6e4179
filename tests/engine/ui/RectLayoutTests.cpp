#include "tests/engine/ui/UiTestScene.h"

namespace
{
class RectLayoutTest : public UiTestScene
{
};

void ExpectRect(const Rect& actual, const Rect& expected)
{
    constexpr float Tolerance = 1e-3f;
    EXPECT_NEAR(actual.X, expected.X, Tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, Tolerance);
    EXPECT_NEAR(actual.Width, expected.Width, Tolerance);
    EXPECT_NEAR(actual.Height, expected.Height, Tolerance);
}

TEST_F(RectLayoutTest, CornerAnchoredButtonKeepsItsMarginsAndTakesPressesAtEveryScreenSize)
{
    // screen width, height; pixels per reference unit (the smaller of width / 1080 and height / 1920)
    const struct
    {
        int Width;
        int Height;
        float Scale;
    } screens[] = {{1080, 1920, 1.0f}, {720, 1280, 2.0f / 3.0f}, {1080, 2400, 1.0f}, {1536, 2048, 2048.0f / 1920.0f}};

    GameObject& menu = AddScreen("Menu");
    RectLayout& corner = AddRect(menu, "Settings", {0.0f, 0.0f}, {200.0f, 100.0f});
    corner.AnchorMin = corner.AnchorMax = corner.Pivot = Vector2(1.0f);
    corner.AnchoredPosition = {-40.0f, -60.0f};
    corner.GetGameObject().AddComponent<Button>().OnClick.AddListener([this] { Clicks.push_back("Settings"); });

    for (const auto& screen : screens)
    {
        SCOPED_TRACE(testing::Message() << screen.Width << " x " << screen.Height);
        Screen::Set(screen.Width, screen.Height);
        const float s = screen.Scale;
        EXPECT_NEAR(Canvas::ScaleFactor(), s, 1e-6f);
        const Rect expected{screen.Width - 240.0f * s, screen.Height - 160.0f * s, 200.0f * s, 100.0f * s};
        ExpectRect(corner.PixelRect(), expected);

        Clicks.clear();
        Tap({expected.X + 1.0f, expected.Y + 1.0f});
        Tap({expected.X + expected.Width - 1.0f, expected.Y + expected.Height - 1.0f});
        EXPECT_EQ(Clicks.size(), 2u);
        Tap({expected.X - 1.0f, expected.Y + 1.0f});
        Tap({expected.X + 1.0f, expected.Y + expected.Height + 1.0f});
        Tap({expected.X + expected.Width, expected.Y + 1.0f});
        EXPECT_EQ(Clicks.size(), 2u) << "presses beside the button";
    }
}

TEST_F(RectLayoutTest, StretchedRectanglesSpanTheirAnchorsPlusTheScaledSizeDelta)
{
    // A panel over the whole screen inset by 50 units at the sides and the bottom and by 150 at the top, a header
    // strip along the panel's top and a column over the panel's left half.
    GameObject& screen = AddScreen("Game");
    RectLayout& panel = AddRect(screen, "Panel", {0.0f, -50.0f}, {-100.0f, -200.0f});
    panel.AnchorMax = Vector2(1.0f);
    RectLayout& header = AddRect(panel.GetGameObject(), "Header", {0.0f, 0.0f}, {0.0f, 150.0f});
    header.AnchorMin = {0.0f, 1.0f};
    header.AnchorMax = {1.0f, 1.0f};
    header.Pivot = {0.5f, 1.0f};
    RectLayout& column = AddRect(panel.GetGameObject(), "Column", {0.0f, 0.0f}, {0.0f, 0.0f});
    column.AnchorMax = {0.5f, 1.0f};

    // screen width, height; expected panel, header and column rectangles in pixels
    const struct
    {
        int Width;
        int Height;
        Rect Panel;
        Rect Header;
        Rect Column;
    } cases[] = {
        {1080, 1920, {50, 50, 980, 1720}, {50, 1620, 980, 150}, {50, 50, 490, 1720}},
        {720,
         1280,
         {100.f / 3, 100.f / 3, 720 - 200.f / 3, 1280 - 400.f / 3},
         {100.f / 3, 1080, 720 - 200.f / 3, 100},
         {100.f / 3, 100.f / 3, 360 - 100.f / 3, 1280 - 400.f / 3}},
        {1080, 2400, {50, 50, 980, 2200}, {50, 2100, 980, 150}, {50, 50, 490, 2200}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        Screen::Set(c.Width, c.Height);
        ExpectRect(panel.PixelRect(), c.Panel);
        ExpectRect(header.PixelRect(), c.Header);
        ExpectRect(column.PixelRect(), c.Column);
    }
}

TEST_F(RectLayoutTest, AnchorsFromTheSafeAreaFitAPanelToIt)
{
    // A top notch of 100 pixels on a 2000-pixel-high screen.
    const Rect safe{0.0f, 0.0f, 1000.0f, 1900.0f};
    Screen::Set(1000, 2000, safe);
    GameObject& screen = AddScreen("Hud");
    RectLayout& panel = AddRect(screen, "Safe", {0.0f, 0.0f}, {0.0f, 0.0f});
    panel.AnchorMin = {safe.X / float(Screen::Width()), safe.Y / float(Screen::Height())};
    panel.AnchorMax = {(safe.X + safe.Width) / float(Screen::Width()),
                       (safe.Y + safe.Height) / float(Screen::Height())};

    EXPECT_FLOAT_EQ(panel.AnchorMax.y, 0.95f);
    ExpectRect(panel.PixelRect(), safe);
}

TEST_F(RectLayoutTest, SizeAndPivotPointAndTheRectanglesOfObjectsWithoutALayout)
{
    Screen::Set(720, 1280);
    GameObject& screen = AddScreen("Board");
    // Reference units: 300 x 90, its upper-left corner (the pivot) 30 right of and 60 below the screen's centre.
    RectLayout& row = AddRect(screen, "Row", {30.0f, -60.0f}, {300.0f, 90.0f});
    row.AnchorMin = row.AnchorMax = Vector2(0.5f);
    row.Pivot = {0.0f, 1.0f};
    GameObject& plain = ActiveScene().CreateObject("Plain", &row.GetTransform());
    GameObject& outside = ActiveScene().CreateObject("Outside");
    outside.AddComponent<RectLayout>();
    screen.AddComponent<RectLayout>().SizeDelta = Vector2(10.0f);

    EXPECT_NEAR(row.Size().x, 300.0f, 1e-3f);
    EXPECT_NEAR(row.Size().y, 90.0f, 1e-3f);
    EXPECT_NEAR(row.ScreenPosition().x, 380.0f, 1e-3f);
    EXPECT_NEAR(row.ScreenPosition().y, 600.0f, 1e-3f);
    ExpectRect(row.PixelRect(), {380.0f, 540.0f, 200.0f, 60.0f});
    ExpectRect(RectLayout::PixelRectOf(plain), row.PixelRect());
    // A screen always covers the device screen, whatever layout its object carries.
    ExpectRect(RectLayout::PixelRectOf(screen), {0.0f, 0.0f, 720.0f, 1280.0f});
    ExpectRect(outside.GetComponent<RectLayout>()->PixelRect(),
               {360.0f - 100.0f / 3, 640.0f - 100.0f / 3, 200.0f / 3, 200.0f / 3});
}
} // namespace

namespace
{
TEST_F(RectLayoutTest, TheTransformMovesAndScalesTheRectangleSoClipsCanAnimateWidgets)
{
    Screen::Set(720, 1280);
    GameObject& meter = AddScreen("Final");
    RectLayout& pointer = AddRect(meter, "Pointer", {540.0f, 960.0f}, {40.0f, 200.0f});
    ExpectRect(pointer.PixelRect(), {360.0f - 40.0f / 3.0f, 640.0f - 200.0f / 3.0f, 80.0f / 3.0f, 400.0f / 3.0f});

    // 300 reference units to the right and twice as tall, about the centre pivot
    pointer.GetGameObject().GetTransform().SetLocalPosition({300.0f, 0.0f, 0.0f});
    pointer.GetGameObject().GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
    ExpectRect(pointer.PixelRect(), {560.0f - 40.0f / 3.0f, 640.0f - 400.0f / 3.0f, 80.0f / 3.0f, 800.0f / 3.0f});
}
} // namespace

namespace
{
TEST_F(RectLayoutTest, ARectangleFollowsNewParentsAndTheLayoutsAndScreensMadeOrDestroyedAboveIt)
{
    GameObject& screen = AddScreen("Screen");
    RectLayout& left = AddRect(screen, "Left", {200.0f, 300.0f}, {400.0f, 600.0f});
    RectLayout& right = AddRect(screen, "Right", {700.0f, 1000.0f}, {200.0f, 200.0f});
    RectLayout& item = AddRect(left.GetGameObject(), "Item", {50.0f, 50.0f}, {100.0f, 100.0f});
    Transform& itemTransform = item.GetGameObject().GetTransform();
    ExpectRect(item.PixelRect(), {0.0f, 0.0f, 100.0f, 100.0f});

    itemTransform.SetParent(&right.GetGameObject().GetTransform(), false);
    ExpectRect(item.PixelRect(), {600.0f, 900.0f, 100.0f, 100.0f});

    // Under an object without a layout, whose parent then moves.
    GameObject& plain = ActiveScene().CreateObject("Plain", &left.GetGameObject().GetTransform());
    itemTransform.SetParent(&plain.GetTransform(), false);
    left.AnchoredPosition = {300.0f, 300.0f};
    ExpectRect(item.PixelRect(), {100.0f, 0.0f, 100.0f, 100.0f});
    ExpectRect(RectLayout::PixelRectOf(plain), {100.0f, 0.0f, 400.0f, 600.0f});

    // The plain object takes a layout (centred, 100 square), then becomes a screen, then is one no more.
    plain.AddComponent<RectLayout>();
    ExpectRect(item.PixelRect(), {250.0f, 250.0f, 100.0f, 100.0f});
    Canvas& inner = plain.AddComponent<Canvas>();
    ExpectRect(item.PixelRect(), {0.0f, 0.0f, 100.0f, 100.0f});
    ExpectRect(RectLayout::PixelRectOf(plain), {0.0f, 0.0f, 1080.0f, 1920.0f});
    GameObject::Destroy(inner);
    GetEngine().RunFrames(1, 1.0 / 60.0);
    ExpectRect(item.PixelRect(), {250.0f, 250.0f, 100.0f, 100.0f});

    // At the root, outside every screen, and on a smaller device screen.
    itemTransform.SetParent(nullptr, false);
    Screen::Set(540, 960);
    ExpectRect(item.PixelRect(), {0.0f, 0.0f, 50.0f, 50.0f});
}
} // namespace
