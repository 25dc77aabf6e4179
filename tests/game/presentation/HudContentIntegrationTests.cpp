/*
 * Runs the game's own scene through GameSceneRig and checks screens, log and ball. The first test
 * clicks the start button's component directly; the second sends a scripted finger through
 * UiPointerSource and the engine, so that the button and the steering both answer to one press.
 */
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/gameplay/Ball.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The shipped screens against the components that drive them: every reference resolves (no component reports an
// authoring mistake), and the first frames show the menu and then the game.
TEST(HudContentTest, TheShippedScreensStartInTheMenuAndTheStartButtonStartsTheLevel)
{
    // Made before the rig, so that errors logged while the scene loads are captured too.
    LogCapture capture;
    GameSceneRig rig;
    ASSERT_TRUE(rig.Content);
    rig.Frames(1);
    const UI* ui = rig.Engine.ActiveScene().FindFirst<UI>();
    ASSERT_NE(ui, nullptr);
    const Transform& hud = ui->GetTransform();
    const auto shown = [&hud](const char* screen)
    {
        return hud.Find(screen)->GetGameObject().ActiveSelf();
    };
    EXPECT_TRUE(shown("Menu"));
    EXPECT_FALSE(shown("Game"));
    EXPECT_EQ(hud.Find("Menu/Panel/Level")->GetGameObject().GetComponent<Label>()->Text, "LEVEL 1");

    ASSERT_TRUE(hud.Find("Menu/Panel/StartButton")->GetGameObject().GetComponent<Button>()->Click());
    rig.Frames(2);
    EXPECT_EQ(rig.Manager().GameState(), GameState::Game);
    EXPECT_TRUE(shown("Game"));
    EXPECT_FALSE(shown("Menu"));

    std::vector<std::string> reports;
    for (const std::string& error : capture.Errors())
    {
        // Each kind is matched as a prefix. The trailing space ends the name, so "UI " does not
        // also catch a UIFeedbackHandler message; errors that begin otherwise are left out.
        for (const char* kind : {"UI ", "UIFeedbackHandler ", "CoinTextHandler ", "MeterUI ", "FinalUI ",
                                 "LevelCompleted ", "LinearRoulette ", "Unexpected"})
        {
            if (error.starts_with(kind))
            {
                reports.push_back(error);
            }
        }
    }
    EXPECT_THAT(reports, ::testing::IsEmpty());
}

namespace
{
// Plays the frames it is given, one a poll, and then leaves the pointer up.
struct PointerScript : PointerSource
{
    std::vector<PointerState> Frames;
    std::size_t Next = 0;
    // Once the script runs out, Next stays where it is, so entries pushed after some idle frames
    // are still played from the first one.
    PointerState Poll() override { return Next < Frames.size() ? Frames[Next++] : PointerState{}; }
};
} // namespace

TEST(HudContentTest, APressOnTapToPlayStartsTheLevelAndTheSamePressSteers)
{
    GameSceneRig rig;
    ASSERT_TRUE(rig.Content);
    UiInput::Reset();
    PointerScript finger;
    UiPointerSource source(rig.Engine, &finger);
    rig.Engine.SetPointerSource(&source);
    rig.Frames(1);
    const Transform& hud = rig.Engine.ActiveScene().FindFirst<UI>()->GetTransform();
    const Rect start = RectLayout::PixelRectOf(hud.Find("Menu/Panel/StartButton")->GetGameObject());
    Vector2 at(start.X + start.Width / 2.0f, start.Y + start.Height / 2.0f);
    finger.Frames.push_back({true, true, false, at});
    // 40 held frames of 6 pixels carry the finger 240 pixels to the right. With the press that
    // makes 41 entries, one for each frame run below.
    for (int frame = 0; frame < 40; ++frame)
    {
        at.x += 6.0f;
        finger.Frames.push_back({false, true, false, at});
    }
    rig.Frames(1);
    EXPECT_EQ(rig.Manager().GameState(), GameState::Game) << "the press itself starts the level";
    const float startX = rig.Manager().Ball()->GetTransform().Position().x;
    rig.Frames(40);
    EXPECT_GT(rig.Manager().Ball()->GetTransform().Position().x, startX + 0.1f)
        << "the finger, still down, steered the ball to the right";
    // source and finger are declared after rig and so destroyed before it; the engine has to let
    // go of the pointer first.
    rig.Engine.SetPointerSource(nullptr);
}
