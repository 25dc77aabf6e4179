#include "engine/core/Log.h"
#include "tests/game/presentation/HudRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CoinTextHandlerTest, ShowsTheSavedBalanceAndCountsToEveryChangeAcrossSceneReloads)
{
    HudRig rig;
    rig.Store.SetInt("COINS", 7);
    CacheManager::ReloadCoins();
    rig.Frames(1);
    EXPECT_EQ(rig.Text("Game/Coins"), "7") << "the first frame shows the balance as it is";
    rig.Manager().StartLevel();

    // Frames of 0.1 s: a count of 0.6 s from 7 to 25 in six steps.
    CacheManager::SaveCoins(25);
    std::vector<std::string> texts{rig.Text("Game/Coins")};
    for (int frame = 0; frame < 7; ++frame)
    {
        rig.Engine.RunFrames(1, 0.1);
        texts.push_back(rig.Text("Game/Coins"));
    }
    EXPECT_THAT(texts, ::testing::ElementsAre("7", "10", "13", "16", "19", "22", "25", "25"));

    // A change while a count runs counts on from the number shown.
    CacheManager::SaveCoins(13);
    rig.Engine.RunFrames(3, 0.1);
    EXPECT_EQ(rig.Text("Game/Coins"), "19");
    rig.Manager().LevelCompleted();
    // The counter here sits on the game screen, which the completed screen replaces; a hidden counter waits.
    rig.Object("Game").SetActive(true);
    rig.Seconds(1.0);
    EXPECT_EQ(rig.Text("Game/Coins"), "23") << "a completed level pays CoinsPerLevel (10)";

    // The coin subject outlives the scene: the old handler must have let go of it.
    rig.Manager().RetryLevel();
    rig.Frames(2);
    rig.Manager().StartLevel();
    CacheManager::SaveCoins(40);
    rig.Seconds(1.0);
    EXPECT_EQ(rig.Text("Game/Coins"), "40");
}

TEST(CoinTextHandlerTest, WithoutALabelOnItsObjectItReportsOnceAndShowsNothing)
{
    HudRig::Setup setup;
    setup.HudJson = HudRig::Replaced(HudRig::Hud(), R"({"type": "Label"}, {"type": "CoinTextHandler"})",
                                     R"({"type": "CoinTextHandler"})");
    HudRig rig(setup);
    LogCapture capture;
    rig.Frames(1);
    CacheManager::SaveCoins(5);
    int reports = 0;
    for (const std::string& error : capture.Errors())
    {
        reports += error == "CoinTextHandler \"Coins\": no Label on its object; no balance is shown" ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}
