#include "engine/ui/Label.h"
#include "game/core/CacheManager.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

// The shipped HUD while saves fail: one message that says so and why, gone once a save succeeds again, and no reward
// offered on a completed screen whose own save failed.
TEST(SaveFailureTextTest, TheHudSaysThatProgressCannotBeSavedUntilASaveSucceedsAndOffersNoRewardMeanwhile)
{
    GameSceneRig rig;
    ASSERT_TRUE(rig.Content);
    rig.Frames(1);
    const Transform* message =
        rig.Engine.ActiveScene().FindFirst<UI>()->GetTransform().Find("SaveFailure/Panel/Message");
    ASSERT_NE(message, nullptr);
    const Label& text = *message->GetGameObject().GetComponent<Label>();
    EXPECT_EQ(text.Text, "");

    rig.Manager().StartLevel();
    rig.Store.FailWrites("the disk is full");
    rig.Manager().LevelCompleted();
    rig.Frames(3);
    EXPECT_EQ(text.Text, "Progress cannot be saved: the disk is full");
    const Transform* reward =
        rig.Engine.ActiveScene().FindFirst<UI>()->GetTransform().Find("LevelCompleted/Panel/Reward");
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->GetGameObject().ActiveSelf()) << "no reward is offered that could not be kept";

    rig.Store.FailWrites("");
    CacheManager::SaveCoins(5);
    rig.Frames(1);
    EXPECT_EQ(text.Text, "");
}
