/*
 * Follows a multiplier from the swinging pointer to the shot. Animation events carry a tile id to
 * the AnimatorEventReceiver, MeterUI keeps the last id and turns it into a number, and FinalUI
 * maps that number to a FinalMultiplier when the confirm button is pressed. The tests either hand
 * over events directly or let the animator play, then compare the confirmed multiplier, the
 * bouncing tile, the log and, with a ball in the scene, its effect.
 */
#include "engine/core/Log.h"
#include "game/gameplay/Ball.h"
#include "game/presentation/AnimatorEventReceiver.h"
#include "game/presentation/FinalUI.h"
#include "game/presentation/MeterUI.h"
#include "tests/game/presentation/HudRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
constexpr std::string_view Tiles[] = {"2xLeft", "3xLeft", "4xLeft", "5x", "4xRight", "3xRight", "2xRight"};

// The HUD in the final stage's User state, with the meter on screen and every multiplier it confirms recorded.
class MeterScene
{
public:
    // The calls go in the order the stage needs: one frame to start the components, then the final
    // stage, then the position reached, which opens it for the player's confirmation. Errors
    // logged here come before a capture made after the scene, so a test about setup errors makes
    // its capture first.
    explicit MeterScene(const HudRig::Setup& setup = {}) : Rig(setup)
    {
        Rig.Frames(1);
        Rig.Manager().Final();
        Rig.Manager().FinalPositionReached();
        // The listener keeps a pointer to this scene, so the scene has to stay where it was built.
        // HudRig cannot be copied, and that holds for this class too.
        Rig.Get<FinalUI>("Final").OnFinalConfirmed().AddListener([this](FinalMultiplier multiplier)
                                                                 { Confirmed.push_back(multiplier); });
    }

    // The pointer's swing reaching a tile, as its animator delivers it.
    void Reach(const std::string& id)
    {
        // Skips the animator, so a test can choose any id, even one the clip does not have. The
        // function name must be the one the receiver accepts; the swing test shows that another
        // name is ignored.
        Rig.Get<AnimatorEventReceiver>("Final/Meter/Pointer")
            .OnAnimationEvent(AnimationEvent{0.0f, "AnimationEventReceived", id});
    }
    Animator& Pointer() { return Rig.Get<Animator>("Final/Meter/Pointer"); }
    // The tiles bouncing now, left to right.
    std::vector<std::string> Bouncing() { return Rig.Bouncing("Final/Meter", Tiles); }

    HudRig Rig;
    std::vector<FinalMultiplier> Confirmed;
};

HudRig::Setup WithBallAndMaxMultiplier(bool alwaysMaxMultiplier)
{
    HudRig::Setup setup;
    setup.WithBall = true;
    // The flag is captured by value because the function is called later, when the rig is built.
    setup.Prepare = [alwaysMaxMultiplier](GameSettings&, DebugSettings& debug)
    {
        debug.AlwaysMaxMultiplier = alwaysMaxMultiplier;
    };
    return setup;
}
} // namespace

TEST(MeterUITest, TheTileIdLastReachedGivesTheMultiplierAndBouncesOnConfirmation)
{
    // columns: the id of the last event, the multiplier confirmed, the tile bouncing (empty: none), errors
    struct Row
    {
        std::string Id;
        FinalMultiplier Multiplier;
        std::string Bouncing;
        std::vector<std::string> Errors;
    };
    // One unknown id gives three errors: its own message twice and then, as it reads as 0, the one
    // for the roulette value.
    const std::vector<std::string> unknown4X = {"Unexpected multiplier Id: 4XLeft", "Unexpected multiplier Id: 4XLeft",
                                                "Unexpected roulette value"};
    const Row rows[] = {
        {"2xLeft", FinalMultiplier::X2, "2xLeft", {}},
        {"3xLeft", FinalMultiplier::X3, "3xLeft", {}},
        {"4xLeft", FinalMultiplier::X4, "4xLeft", {}},
        {"5x", FinalMultiplier::X5, "5x", {}},
        {"4xRight", FinalMultiplier::X4, "4xRight", {}},
        {"3xRight", FinalMultiplier::X3, "3xRight", {}},
        {"2xRight", FinalMultiplier::X2, "2xRight", {}},
        // An upper-case X matches no row: no tile bounces, the reading is 0, and the shot still goes with X2.
        {"4XLeft", FinalMultiplier::X2, "", unknown4X},
        {"",
         FinalMultiplier::X2,
         "",
         {"Unexpected multiplier Id: ", "Unexpected multiplier Id: ", "Unexpected roulette value"}},
    };
    MeterScene scene;
    MeterUI& meter = scene.Rig.Get<MeterUI>("Final/Meter");
    for (const Row& row : rows)
    {
        // All rows share one scene. Starting the pointer again clears the bounce of the row
        // before, and the list is emptied, so that each row sees its own result only.
        meter.StartPointer();
        scene.Confirmed.clear();
        LogCapture capture;
        scene.Reach(row.Id);
        // Called directly and not through Click(), because the button hides at the first
        // confirmation and a hidden button takes no click.
        scene.Rig.Get<FinalUI>("Final").OnConfirmButtonPressed();
        EXPECT_THAT(scene.Confirmed, ElementsAre(row.Multiplier)) << row.Id;
        EXPECT_EQ(scene.Bouncing(),
                  row.Bouncing.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.Bouncing})
            << row.Id;
        EXPECT_EQ(capture.Errors(), row.Errors) << row.Id;
    }
}

TEST(MeterUITest, ConfirmingBeforeAnyEventGivesX2AndHidesTheButton)
{
    MeterScene scene;
    Button& confirm = scene.Rig.Get<Button>("Final/Confirm");
    // No event has arrived yet, so the meter still stands at its starting tile, "2xLeft", and that
    // tile bounces.
    EXPECT_TRUE(confirm.Click());
    EXPECT_THAT(scene.Confirmed, ElementsAre(FinalMultiplier::X2));
    EXPECT_THAT(scene.Bouncing(), ElementsAre("2xLeft"));
    EXPECT_EQ(scene.Rig.Manager().FinalStageState(), FinalStageState::Shooting);
    EXPECT_FALSE(scene.Rig.Object("Final/Confirm").ActiveSelf());
    EXPECT_FALSE(confirm.Click()) << "a hidden button cannot confirm again";
    EXPECT_EQ(scene.Confirmed.size(), 1u);
}

TEST(MeterUITest, ThePointerSwingReportsTilesThroughItsOwnEventsOnly)
{
    MeterScene scene;
    EXPECT_EQ(scene.Pointer().Speed, 1.5f) << "the first frame started the swing at the authored speed";
    // The swing at speed 1.5: "3xLeft" at 0.067 s, an event of another function at 0.133 s, "4xRight" at 0.2 s.
    scene.Rig.Seconds(0.15);
    // 0.15 s at speed 1.5 is 0.225 s of clip time: past the events at 0.1 and 0.2 but short of
    // 0.3. Had the event with the other function name counted, this would be 5.
    EXPECT_EQ(scene.Rig.Get<MeterUI>("Final/Meter").CurrentMultiplier(), 3);
    scene.Rig.Seconds(0.1);
    // Now at least 0.375 s into the clip, past the event at 0.3 and well before the loop at 1.
    EXPECT_EQ(scene.Rig.Get<MeterUI>("Final/Meter").CurrentMultiplier(), 4);

    EXPECT_TRUE(scene.Rig.Get<Button>("Final/Confirm").Click());
    EXPECT_THAT(scene.Confirmed, ElementsAre(FinalMultiplier::X4));
    EXPECT_EQ(scene.Pointer().Speed, 0.0f);
    const float frozenAt = scene.Pointer().CurrentStateTime();
    // A second is more than one full swing, so a pointer still running would have fired its events
    // again and moved the bounce.
    scene.Rig.Seconds(1.0);
    EXPECT_EQ(scene.Pointer().CurrentStateTime(), frozenAt);
    EXPECT_THAT(scene.Bouncing(), ElementsAre("4xRight"));

    scene.Rig.Get<MeterUI>("Final/Meter").StartPointer();
    // Back to the authored 1.5 and not to a plain 1: the speed from before the stop has to be
    // remembered.
    EXPECT_EQ(scene.Pointer().Speed, 1.5f);
    EXPECT_THAT(scene.Bouncing(), IsEmpty());
}

TEST(MeterUITest, AlwaysMaxMultiplierShootsX5OnlyInADevelopmentBuild)
{
    // columns: development build, AlwaysMaxMultiplier, the meter's tile, whether the ball was shot with X5 (it
    // then carries the max-multiplier effect)
    struct Row
    {
        bool Development;
        bool AlwaysMax;
        const char* Tile;
        bool ShotWithX5;
    };
    const Row rows[] = {{true, true, "2xLeft", true},
                        {false, true, "2xLeft", false},
                        {true, false, "3xRight", false},
                        {false, false, "5x", true}};
    for (const Row& row : rows)
    {
        // Set before the scene is built and anew for each row, since the rig's destructor clears
        // it.
        DevelopmentBuild::Override(row.Development);
        MeterScene scene(WithBallAndMaxMultiplier(row.AlwaysMax));
        scene.Reach(row.Tile);
        EXPECT_TRUE(scene.Rig.Get<Button>("Final/Confirm").Click());
        GameManager& manager = scene.Rig.Manager();
        ASSERT_NE(manager.Ball(), nullptr);
        EXPECT_EQ(manager.FinalStageState(), FinalStageState::Shooting);
        const Transform* shot = manager.Ball()->GetTransform().Find("MaxShot");
        // The ball may have no such child at all, which counts as not shot with X5. The last row
        // reaches X5 through the tile itself, with neither the build nor the setting helping.
        EXPECT_EQ(shot && shot->GetGameObject().ActiveSelf(), row.ShotWithX5)
            << row.Development << " " << row.AlwaysMax << " " << row.Tile;
    }
}

TEST(MeterUITest, AMeterWithoutItsPointerIsReportedAndStillConfirmsX2)
{
    std::string hud = HudRig::Replaced(HudRig::Hud(), R"("_receiver": "Final/Meter/Pointer")", R"("_receiver": null)");
    hud = HudRig::Replaced(hud, R"("_pointerAnimator": "Final/Meter/Pointer")", R"("_pointerAnimator": null)");
    hud = HudRig::Replaced(hud, R"("_tiles5x": "Final/Meter/5x")", R"("_tiles5x": null)");
    HudRig::Setup setup;
    setup.HudJson = hud;
    // Ahead of the scene, because the reports are made while it starts up.
    LogCapture capture;
    MeterScene scene(setup);
    std::vector<std::string> meterErrors;
    for (const std::string& error : capture.Errors())
    {
        if (error.starts_with("MeterUI "))
        {
            meterErrors.push_back(error);
        }
    }
    EXPECT_THAT(meterErrors, ElementsAre("MeterUI \"Meter\": _pointerAnimator is not set",
                                         "MeterUI \"Meter\": _receiver is not set"))
        << "a missing tile is ignored without a message";
    // 0.75 s of clip time, enough for both of the swing's tile events. The meter is not connected
    // to the receiver, so it keeps its starting multiplier of 2.
    scene.Rig.Seconds(0.5);
    EXPECT_TRUE(scene.Rig.Get<Button>("Final/Confirm").Click());
    EXPECT_THAT(scene.Confirmed, ElementsAre(FinalMultiplier::X2));
}

TEST(MeterUITest, TheRouletteValueMapsTwoToFiveOntoTheirMultipliersAndAnythingElseToX2)
{
    // columns: value, multiplier, whether "Unexpected roulette value" is logged
    struct Row
    {
        int Value;
        FinalMultiplier Multiplier;
        bool Unexpected;
    };
    // 1 and 6 are the nearest values outside the range on each side; 0 is what an unknown tile id
    // reads as.
    const Row rows[] = {{2, FinalMultiplier::X2, false}, {3, FinalMultiplier::X3, false},
                        {4, FinalMultiplier::X4, false}, {5, FinalMultiplier::X5, false},
                        {1, FinalMultiplier::X2, true},  {0, FinalMultiplier::X2, true},
                        {6, FinalMultiplier::X2, true},  {-3, FinalMultiplier::X2, true}};
    for (const Row& row : rows)
    {
        LogCapture capture;
        // A static function that needs no scene, so the capture holds nothing but what this call
        // logs.
        EXPECT_EQ(FinalUI::GetMultiplierFromRouletteValue(row.Value), row.Multiplier) << row.Value;
        EXPECT_EQ(capture.Errors(),
                  row.Unexpected ? std::vector<std::string>{"Unexpected roulette value"} : std::vector<std::string>{})
            << row.Value;
    }
}
