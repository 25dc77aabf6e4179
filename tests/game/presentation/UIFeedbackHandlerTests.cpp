/*
 * Checks how a feedback text appears in the HUD label, how long it stays and what replaces it.
 * FeedbackScene starts a level, the tests hand texts to the handler and let the rig's clock run,
 * and then compare the label's text with what the handler reports through IsTextOn.
 */
#include "game/presentation/UIFeedbackHandler.h"
#include "tests/game/presentation/HudRig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The HUD during play, with the Game screen and its feedback label on screen.
class FeedbackScene
{
public:
    FeedbackScene()
    {
        Rig.Frames(1);
        Rig.Manager().StartLevel();
    }

    UIFeedbackHandler& Handler() { return Rig.Get<UIFeedbackHandler>("Game/Feedback"); }
    const std::string& Shown() { return Rig.Text("Game/Feedback"); }

    HudRig Rig;
};
} // namespace

TEST(UIFeedbackHandlerTest, StartsEmptyAndClearsATextAfterExpirationTimeOfGameTime)
{
    // columns: time scale, real seconds the text still shows, real seconds by which it is gone
    struct Row
    {
        float TimeScale;
        double StillShown;
        double Gone;
    };
    // The text lasts about one second of game time. At time scale 0.5 that takes 2 real seconds,
    // so it must still show at 1.9 and be gone at 2.1.
    const Row rows[] = {{1.0f, 0.95, 1.05}, {0.5f, 1.9, 2.1}};
    for (const Row& row : rows)
    {
        FeedbackScene scene;
        EXPECT_EQ(scene.Shown(), "") << "the authored text is cleared on the first frame";
        Time::SetTimeScale(row.TimeScale);
        scene.Rig.Frames(1);
        EXPECT_TRUE(scene.Handler().IsHookIdle(Component::UpdateHook)) << "with no text it leaves the frame's walk";
        scene.Handler().ShowText("7 on 10 pins");
        scene.Rig.Seconds(row.StillShown);
        EXPECT_EQ(scene.Shown(), "7 on 10 pins") << row.TimeScale;
        EXPECT_TRUE(scene.Handler().IsTextOn());
        scene.Rig.Seconds(row.Gone - row.StillShown);
        EXPECT_EQ(scene.Shown(), "") << row.TimeScale;
        EXPECT_FALSE(scene.Handler().IsTextOn());
        EXPECT_TRUE(scene.Handler().IsHookIdle(Component::UpdateHook));
    }
}

TEST(UIFeedbackHandlerTest, ASecondTextReplacesTheFirstAndRestartsTheFullTime)
{
    FeedbackScene scene;
    scene.Handler().ShowText("3 on 6 pins");
    scene.Rig.Seconds(0.6);
    scene.Handler().ShowText("2 on 2 pins");
    EXPECT_EQ(scene.Shown(), "2 on 2 pins");
    scene.Rig.Seconds(0.9);
    EXPECT_EQ(scene.Shown(), "2 on 2 pins") << "1.5 s after the first text, 0.9 s after the second";
    // Now 1.1 s after the second text, so its own full second has passed.
    scene.Rig.Seconds(0.2);
    EXPECT_EQ(scene.Shown(), "");
}

TEST(UIFeedbackHandlerTest, ARandomTextComesFromTheListAndAnEmptyListLeavesTheLabelAlone)
{
    FeedbackScene scene;
    UIFeedbackHandler& handler = scene.Handler();
    handler.ShowRandomFeedbackLabel();
    EXPECT_EQ(scene.Shown(), "Nice!");
    EXPECT_TRUE(handler.IsTextOn());

    // Waits until the first text has expired, so that an empty label afterwards shows that the
    // call with an empty list wrote nothing.
    scene.Rig.Seconds(1.5);
    handler.LabelList.clear();
    handler.ShowRandomFeedbackLabel();
    EXPECT_EQ(scene.Shown(), "");
    EXPECT_FALSE(handler.IsTextOn());
}
