#include "game/core/Comfort.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/PlayerSettings.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr int MaxFrames = 60 * 60 * 3;

// What one played level showed of the camera and the bright effects.
struct Played
{
    std::string Caption;
    // Frames played in a perfect's slow motion.
    int SlowMotionFrames = 0;
    bool CloseShot = false;
    // Frames the camera spent blending into the final shot.
    int FinalShootBlendFrames = 0;
    int Flashes = 0;
    // The most pin-hit bursts that started within one second.
    int MostFlashesInASecond = 0;
};

GameObject& ScreenObject(GameSceneRig& rig, std::string_view path)
{
    const UI* ui = rig.Engine.ActiveScene().FindFirst<UI>(true);
    Transform* found = ui ? ui->GetTransform().Find(path) : nullptr;
    EXPECT_NE(found, nullptr) << path;
    return found->GetGameObject();
}

// A press and a release at the middle of the widget, through the UI's own hit test.
void Tap(GameSceneRig& rig, std::string_view path)
{
    const Rect rect = RectLayout::PixelRectOf(ScreenObject(rig, path));
    const Vector2 point(rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f);
    UiInput::Process(rig.Engine.ActiveScene(), PointerState{true, false, true, point});
    rig.Frames(1);
}

// The first shipped level on a fresh store: the settings row (if any) switched on the Settings screen from the Menu,
// then played by the built-in player at full skill through the real pointer.
Played Play(std::string_view settingsRow)
{
    Screen::Set(1080, 1920);
    UiInput::Reset();
    Log::SetQuiet(true);
    Played played;
    {
        GameSceneRig rig;
        rig.Frames(2);
        if (!settingsRow.empty())
        {
            Tap(rig, "Menu/Panel/SettingsButton");
            Tap(rig, std::string("Settings/Panel/") + std::string(settingsRow));
            played.Caption = ScreenObject(rig, std::string("Settings/Panel/") + std::string(settingsRow) + "/Caption")
                                 .GetComponent<Label>()
                                 ->Text;
            Tap(rig, "Settings/Panel/Done");
        }
        AutoPlayer player(1.0f, 1, 7);
        UiPointerSource finger(rig.Engine, &player);
        rig.Engine.SetPointerSource(&finger);
        std::set<const GameObject*> bursts;
        std::deque<double> lastSecond;
        for (int frame = 0; frame < MaxFrames && !player.Finished(); ++frame)
        {
            rig.Engine.Frame(GameSceneRig::FrameSeconds);
            // Looked up every frame: the completed level's NEXT reloads the scene.
            const CameraController& camera = *Services::Instance()->CameraController();
            const Animator& rigAnimator = *camera.GetGameObject().GetComponent<Animator>();
            played.SlowMotionFrames +=
                Time::TimeScale() == rig.Content->GameSettings().CameraGroupPerfectTimeScale ? 1 : 0;
            const std::string_view shot = camera.CurrentState();
            played.CloseShot =
                played.CloseShot || shot == CameraController::StrikeState || shot == CameraController::SplitState;
            played.FinalShootBlendFrames +=
                shot == CameraController::FinalShootState && rigAnimator.IsInTransition() ? 1 : 0;
            std::set<const GameObject*> now;
            for (const GameObject* root : rig.Engine.ActiveScene().Roots())
            {
                // A burst is a shown copy of the effect (copies are kept hidden between bursts).
                if (root->Name() == "PinHit" && root->ActiveSelf())
                {
                    now.insert(root);
                    if (!bursts.contains(root))
                    {
                        ++played.Flashes;
                        lastSecond.push_back(Time::UnscaledTime());
                    }
                }
            }
            bursts = now;
            while (!lastSecond.empty() && Time::UnscaledTime() - lastSecond.front() >= 1.0)
            {
                lastSecond.pop_front();
            }
            played.MostFlashesInASecond = std::max(played.MostFlashesInASecond, int(lastSecond.size()));
        }
        EXPECT_TRUE(player.Finished());
    }
    Log::SetQuiet(false);
    UiInput::Reset();
    return played;
}

TEST(ComfortTest, ReducedMotionSwitchedOnTheSettingsScreenPlaysPerfectsWithoutSlowMotionOrCloseShotsAndShortensMoves)
{
    const Played usual = Play("");
    const Played reduced = Play("ReducedMotion");
    EXPECT_EQ(reduced.Caption, "REDUCED MOTION: ON");

    EXPECT_GT(usual.SlowMotionFrames, 0) << "a perfect slows the game";
    EXPECT_TRUE(usual.CloseShot);
    EXPECT_EQ(reduced.SlowMotionFrames, 0);
    EXPECT_FALSE(reduced.CloseShot);

    // The move to the final shot blends over its authored 0.6 s, or a third of that.
    EXPECT_GE(usual.FinalShootBlendFrames, 33);
    EXPECT_LE(reduced.FinalShootBlendFrames, int(0.6f * 60.0f * Comfort::ReducedMotionBlendShare) + 1);
    EXPECT_GT(reduced.FinalShootBlendFrames, 0);
}

TEST(ComfortTest, FlashSafeSwitchedOnTheSettingsScreenLetsAtMostThreeBurstsStartEachSecond)
{
    const Played usual = Play("");
    const Played safe = Play("FlashSafe");
    EXPECT_EQ(safe.Caption, "FLASH-SAFE: ON");

    EXPECT_GT(usual.MostFlashesInASecond, PlayerSettings::MaxFlashesPerSecond)
        << "a Strike bursts on every pin touched";
    EXPECT_LE(safe.MostFlashesInASecond, PlayerSettings::MaxFlashesPerSecond);
    EXPECT_GT(safe.Flashes, 0) << "bursts still play";
}
} // namespace
