/*
 * Feeds resolved pin groups to the game manager of a running level and watches the HUD's points
 * text through its life: written at the event, rising and fading over PointsPopup::Lifetime, then
 * emptied and put back in place. PlayingLevel starts the level and keeps pointers to the popup's
 * object, label and layout, which belong to the scene in its rig. Time passes only by running
 * frames, with FramesOf turning seconds into a frame count.
 */
#include "game/presentation/PointsPopup.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
// The shipped HUD's "+N" during play on the first level.
class PlayingLevel
{
public:
    PlayingLevel()
    {
        // The quiet flag is global, so the destructor clears it again for the tests that follow.
        Log::SetQuiet(true);
        Rig.Frames(1);
        Rig.Manager().StartLevel();
        Rig.Frames(2);
        GameObject& object =
            Rig.Engine.ActiveScene().FindFirst<UI>(true)->GetTransform().Find("Game/Panel/PointsGain")->GetGameObject();
        Popup = &object;
        Text = object.GetComponent<Label>();
        Layout = object.GetComponent<RectLayout>();
    }
    ~PlayingLevel() { Log::SetQuiet(false); }

    GameSceneRig Rig;
    GameObject* Popup = nullptr;
    Label* Text = nullptr;
    RectLayout* Layout = nullptr;
};

int FramesOf(float seconds)
{
    // The cast drops a part of a frame, so a test that needs a full lifetime to pass runs a few
    // frames more.
    return static_cast<int>(seconds / GameSceneRig::FrameSeconds);
}
} // namespace

TEST(PointsPopupTest, AResolvedGroupShowsItsPointsRisingAndFadingThenTheTextIsGone)
{
    PlayingLevel level;
    ASSERT_TRUE(level.Popup->ActiveInHierarchy()) << "the HUD is on the screen during play";
    ASSERT_EQ(level.Text->Text, "");
    const float restY = level.Layout->AnchoredPosition.y;
    const float opacity = level.Text->Color.w;
    const PointsPopup& popup = *level.Popup->GetComponent<PointsPopup>();
    EXPECT_TRUE(popup.IsHookIdle(Component::UpdateHook)) << "with nothing to fade it leaves the frame's walk";

    // No frame runs between the event and the check, so the text must be written while the event
    // is handled. The points go by the second number, 7, not by the group's 10.
    level.Rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{10, 7});
    const std::int32_t points = 7 * level.Rig.Content->GameSettings().BallHitPinPoints;
    EXPECT_EQ(level.Text->Text, "+" + std::to_string(points));

    level.Rig.Frames(FramesOf(PointsPopup::Lifetime * 0.75f));
    EXPECT_EQ(level.Text->Text, "+" + std::to_string(points)) << "still there three quarters through";
    EXPECT_GT(level.Layout->AnchoredPosition.y, restY + PointsPopup::RiseDistance * 0.5f) << "it has risen";
    EXPECT_LT(level.Text->Color.w, opacity * 0.5f) << "it is fading";
    EXPECT_GT(level.Text->Color.w, 0.0f);
    EXPECT_FALSE(popup.IsHookIdle(Component::UpdateHook));

    // Together with the three quarters above this makes one lifetime; the two extra frames make up
    // for what FramesOf cuts off twice.
    level.Rig.Frames(FramesOf(PointsPopup::Lifetime * 0.25f) + 2);
    EXPECT_EQ(level.Text->Text, "") << "gone after its time";
    EXPECT_FALSE(popup.IsShowing());
    EXPECT_TRUE(popup.IsHookIdle(Component::UpdateHook));
    EXPECT_FLOAT_EQ(level.Layout->AnchoredPosition.y, restY) << "back in place for the next group";
}

TEST(PointsPopupTest, ANewGroupRestartsWithItsOwnPointsAndAGroupLeftStandingShowsNothing)
{
    PlayingLevel level;
    level.Rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{5, 0});
    EXPECT_EQ(level.Text->Text, "") << "no points, no text";

    level.Rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{3, 3});
    level.Rig.Frames(FramesOf(PointsPopup::Lifetime * 0.75f));
    level.Rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{10, 10});
    EXPECT_EQ(level.Text->Text, "+" + std::to_string(10 * level.Rig.Content->GameSettings().BallHitPinPoints));
    // One and a half lifetimes after the first group: a timer that was not restarted would have
    // emptied the text by now.
    level.Rig.Frames(FramesOf(PointsPopup::Lifetime * 0.75f));
    EXPECT_FALSE(level.Text->Text.empty()) << "the second group has its whole time";
}

TEST(PointsPopupTest, TheTextKeepsItsBufferAndItsFramesAllocateNothing)
{
    PlayingLevel level;
    level.Rig.Frames(30);
    const char* buffer = level.Text->Text.data();
    level.Rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{10, 4});
    level.Rig.Frames(2);
    // The other listeners of a resolved group (the feedback text, an emoticon) allocate; the popup's frames do not.
    const long allocations = AllocationCount::Now();
    // The two frames before the count began belong to the lifetime as well, so the text is empty
    // by the end and the clearing is counted too.
    level.Rig.Frames(FramesOf(PointsPopup::Lifetime));
    EXPECT_EQ(AllocationCount::Now() - allocations, 0);
    EXPECT_EQ(level.Text->Text, "");
    level.Rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{1000000000, 1000000000});
    // A string that outgrows its capacity moves to a new buffer, so an unchanged data pointer
    // shows that none was allocated.
    EXPECT_EQ(level.Text->Text.data(), buffer) << "the longest text fits the buffer reserved at the start";
}
