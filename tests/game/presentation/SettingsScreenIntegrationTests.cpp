/*
 * Opens the settings screen in the shipped scene, taps its rows and checks the captions, the
 * stored keys and what each setting changes. SettingsScene puts a recording audio device in place
 * before it builds the game, so the calls can be compared as text. Tap hands a press and release
 * at a widget's centre straight to UiInput and then runs a frame. The rows of the second test
 * share one scene, so a setting switched by one row stays switched for those after it.
 */
#include "game/presentation/SettingsScreen.h"

#include "engine/core/Screen.h"
#include "engine/platform/Audio.h"
#include "engine/platform/RecordingAudio.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiInput.h"
#include "game/core/PlayerSettings.h"
#include "game/feedback/HapticManager.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace
{
// The shipped game scene on the Menu, with a recording sound device, tapped as a finger would: a press and a release
// at the middle of a widget, through the UI's own hit test.
class SettingsScene : public ::testing::Test
{
public:
    SettingsScene()
    {
        Screen::Set(1080, 1920);
        UiInput::Reset();
        Audio::Use(&Sound);
        _rig.emplace();
        _rig->Frames(2);
    }
    ~SettingsScene() override
    {
        // The game goes first, while the recording device is still in use, so that nothing it does
        // on the way out reaches a device already withdrawn. The optional makes this order
        // possible, as it does the late building in the constructor.
        _rig.reset();
        Audio::Use(nullptr);
        UiInput::Reset();
    }

    GameSceneRig& Rig() { return *_rig; }
    GameObject& Object(std::string_view path)
    {
        const UI* ui = Rig().Engine.ActiveScene().FindFirst<UI>(true);
        Transform* found = ui ? ui->GetTransform().Find(path) : nullptr;
        EXPECT_NE(found, nullptr) << path;
        return found->GetGameObject();
    }
    void Tap(std::string_view path)
    {
        const Rect rect = RectLayout::PixelRectOf(Object(path));
        const Vector2 point(rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f);
        // Goes to whatever the hit test finds at that point, not to the named object itself, so a
        // tap on a covered button lands on the screen above it.
        UiInput::Process(Rig().Engine.ActiveScene(), PointerState{true, false, true, point});
        Rig().Frames(1);
    }
    std::string Caption(std::string_view row)
    {
        return Object(std::string("Settings/Panel/") + std::string(row) + "/Caption").GetComponent<Label>()->Text;
    }
    bool Played(std::string_view call) const
    {
        // Matches the whole recorded call, arguments included: \"Play(music_menu)\" would not find
        // \"Play(music_menu, loop)\".
        return std::find(Sound.Calls().begin(), Sound.Calls().end(), call) != Sound.Calls().end();
    }

    RecordingAudio Sound;

private:
    std::optional<GameSceneRig> _rig;
};

TEST_F(SettingsScene, TheMenusGearOpensTheSettingsOverTheMenuAndDoneClosesThemWithoutStartingTheGame)
{
    ASSERT_EQ(Rig().Manager().GameState(), GameState::Menu);
    EXPECT_FALSE(Object("Settings").ActiveInHierarchy());
    Tap("Menu/Panel/SettingsButton");
    EXPECT_TRUE(Object("Settings").ActiveInHierarchy());
    EXPECT_EQ(Caption("Sound"), "SOUND: ON");
    EXPECT_EQ(Caption("ReducedMotion"), "REDUCED MOTION: OFF");

    // A tap on the screen between the buttons lands on the settings, not on the menu's play area below.
    UiInput::Process(Rig().Engine.ActiveScene(), PointerState{true, false, true, {540.0f, 0.25f * 1920.0f}});
    Rig().Frames(1);
    EXPECT_EQ(Rig().Manager().GameState(), GameState::Menu);
    // The gear now lies under the open settings; tapping its place must not get in the way of Done
    // closing them.
    Tap("Menu/Panel/SettingsButton");
    Tap("Settings/Panel/Done");
    EXPECT_FALSE(Object("Settings").ActiveInHierarchy());
    EXPECT_EQ(Rig().Manager().GameState(), GameState::Menu);
}

TEST_F(SettingsScene, EachSettingSwitchesWhereItIsUsedAndIsKeptInTheStore)
{
    Tap("Menu/Panel/SettingsButton");
    // columns: the row, its key, and the effect checked once the row has been tapped (the setting now off or on)
    const struct
    {
        std::string_view Row;
        const char* Key;
        std::string_view CaptionAfter;
        std::function<void(SettingsScene&)> Effect;
    } rows[] = {
        {"Music", PlayerSettings::MUSICKEY, "MUSIC: OFF",
         [](SettingsScene& scene)
         {
             EXPECT_TRUE(scene.Played("Stop(music_menu)")) << "the menu's music ends";
         }},
        {"Vibration", PlayerSettings::VIBRATIONKEY, "VIBRATION: OFF",
         [](SettingsScene& scene)
         {
             // Drops the calls recorded up to here, so only the one made next is judged.
             scene.Rig().HapticDevice.ClearCalls();
             HapticManager::PlayPinKnockedDown();
             EXPECT_TRUE(scene.Rig().HapticDevice.Calls().empty()) << "no vibration";
         }},
        {"ReducedMotion", PlayerSettings::REDUCEDMOTIONKEY, "REDUCED MOTION: ON",
         [](SettingsScene&)
         {
             EXPECT_TRUE(PlayerSettings::ReducedMotion());
         }},
        {"FlashSafe", PlayerSettings::FLASHSAFEKEY, "FLASH-SAFE: ON",
         [](SettingsScene&)
         {
             EXPECT_TRUE(PlayerSettings::FlashSafe());
         }},
        {"Sound", PlayerSettings::SOUNDKEY, "SOUND: OFF",
         [](SettingsScene& scene)
         {
             // The row's own tap has already switched sound off, so these two switch it on, with a
             // click, and off again, without one: one click in all.
             scene.Sound.ClearCalls();
             scene.Tap("Settings/Panel/Sound");
             scene.Tap("Settings/Panel/Sound");
             EXPECT_EQ(std::count(scene.Sound.Calls().begin(), scene.Sound.Calls().end(), "Play(click)"), 1)
                 << "the tap that switches sound on clicks, the one that switches it off does not";
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.Row));
        // Starts the record afresh, so that a call found by Played comes from this row's tap.
        Sound.ClearCalls();
        Tap(std::string("Settings/Panel/") + std::string(row.Row));
        EXPECT_EQ(Caption(row.Row), row.CaptionAfter);
        EXPECT_TRUE(Rig().Store.HasKey(row.Key));
        row.Effect(*this);
    }

    // Back on: the music comes again while the menu shows.
    Sound.ClearCalls();
    // The loop's first row left the music off, so this tap turns it on. Sound is still off at this
    // point, and the music plays all the same.
    Tap("Settings/Panel/Music");
    EXPECT_TRUE(Played("Play(music_menu, loop)"));
}
} // namespace
