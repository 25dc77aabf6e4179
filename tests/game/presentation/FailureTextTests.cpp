/*
 * Runs the shipped scene into each kind of failure and reads the explanation on the failure
 * screen. Every row calls one GameManager method in mid-level, waits out the defeat delay and then
 * looks up the subtitle label.
 */
#include "engine/ui/Label.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The shipped failure screen names what ended the attempt once it shows, DefeatDelay after the failure.
TEST(FailureTextTest, TheShippedFailureScreenSaysWhatEndedTheAttempt)
{
    // columns: the failure, the line the screen shows
    struct Row
    {
        void (GameManager::*Fail)();
        std::string Text;
    };
    const Row rows[] = {
        {&GameManager::OnEventBallHitGutter, "The ball rolled into the gutter"},
        {&GameManager::OnEventBallFallThroughHole, "The ball fell into a hole"},
        {&GameManager::OnEventBallKnockedOffByObstacle, "An obstacle knocked the ball off the road"},
        {&GameManager::LevelFailed, "The ball left the road"},
    };
    for (const Row& row : rows)
    {
        // Each row gets a scene of its own, so a failure already recorded cannot affect the next
        // one.
        GameSceneRig rig;
        ASSERT_TRUE(rig.Content);
        rig.Frames(1);
        rig.Manager().StartLevel();
        rig.Frames(1);
        (rig.Manager().*row.Fail)();
        // The delay comes from the shipped settings, so the wait follows a change to them. The
        // cast drops part of a frame, and the two extra frames cover that and the screen's
        // appearance.
        rig.Frames(static_cast<int>(rig.Content->GameSettings().DefeatDelay / GameSceneRig::FrameSeconds) + 2);
        const Transform& hud = rig.Engine.ActiveScene().FindFirst<UI>()->GetTransform();
        ASSERT_TRUE(hud.Find("LevelFailed")->GetGameObject().ActiveSelf()) << row.Text;
        EXPECT_EQ(hud.Find("LevelFailed/Panel/Subtitle")->GetGameObject().GetComponent<Label>()->Text, row.Text);
    }
}
} // namespace
