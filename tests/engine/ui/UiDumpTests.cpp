/*
 * Builds a few screens and compares the complete text dump with a literal, so indentation, number
 * format and line order are all fixed by the test. Screens appear by ascending sort order, and
 * inactive screens and widgets are left out.
 */
#include "tests/engine/ui/UiTestScene.h"

#include "engine/ui/InputGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiDump.h"

namespace
{
class UiDumpTest : public UiTestScene
{
};

TEST_F(UiDumpTest, ListsEveryActiveScreenInDrawingOrderWithItsWidgets)
{
    EXPECT_EQ(UiDump::Text(ActiveScene()), "no active screens\n");

    Screen::Set(720, 1280);
    GameObject& menu = AddScreen("Menu", 2);
    Button& play = AddButton(menu, "Play", {540.0f, 300.0f}, {300.0f, 120.0f});
    AddRect(play.GetGameObject(), "Caption", {150.0f, 60.0f}, {300.0f, 120.0f})
        .GetGameObject()
        .AddComponent<Label>()
        .Text = "PLAY \"NOW\"";
    GameObject& volume = AddRect(menu, "Volume", {540.0f, 600.0f}, {600.0f, 60.0f}).GetGameObject();
    // The group sits on the slider's own object, so the dump marks both as not interactable though
    // the slider's own flag is untouched.
    volume.AddComponent<InputGroup>().Interactable = false;
    Slider& slider = volume.AddComponent<Slider>();
    slider.SetValue(0.25f);
    AddRect(menu, "Hidden", {0.0f, 0.0f}, {10.0f, 10.0f}).GetGameObject().SetActive(false);

    GameObject& backdrop = AddScreen("Backdrop", -1);
    backdrop.AddComponent<RawImage>().SetTexture(std::make_shared<Texture>(1, 2));
    AddScreen("Closed", 5).SetActive(false);

    // The scale is 720 / 1080. Play spans 390 to 690 by 240 to 360 reference units, which becomes
    // [260, 160, 200, 80] in pixels.
    EXPECT_EQ(UiDump::Text(ActiveScene()),
              "screen \"Backdrop\" sort order -1 (720 x 1280 px, scale 0.666667)\n"
              "  \"Backdrop\" [0, 0, 720, 1280] image 1x2\n"
              "screen \"Menu\" sort order 2 (720 x 1280 px, scale 0.666667)\n"
              "  \"Menu\" [0, 0, 720, 1280]\n"
              "    \"Play\" [260, 160, 200, 80] button\n"
              "      \"Caption\" [260, 160, 200, 80] text \"PLAY \\\"NOW\\\"\"\n"
              "    \"Volume\" [160, 380, 400, 40] input group (not interactable) slider 0.25 in 0..1 (not "
              "interactable)\n");
}
} // namespace
