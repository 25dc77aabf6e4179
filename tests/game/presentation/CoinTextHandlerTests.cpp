#include "engine/core/Log.h"
#include "tests/game/presentation/HudRig.h"

#include <gtest/gtest.h>

TEST(CoinTextHandlerTest, ShowsTheSavedBalanceAndEveryChangeAcrossSceneReloads)
{
    HudRig rig;
    rig.Store.SetInt("COINS", 7);
    CacheManager::ReloadCoins();
    rig.Frames(1);
    EXPECT_EQ(rig.Text("Game/Coins"), "7");

    CacheManager::SaveCoins(25);
    EXPECT_EQ(rig.Text("Game/Coins"), "25") << "redrawn at once, even on a hidden screen";

    // A completed level pays CoinsPerLevel (10) before the completed screen shows.
    rig.Manager().LevelCompleted();
    EXPECT_EQ(rig.Text("Game/Coins"), "35");

    // The coin subject outlives the scene: the old handler must have let go of it.
    rig.Manager().RetryLevel();
    rig.Frames(2);
    CacheManager::SaveCoins(40);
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
