/*
 * Checks that the manager starts the analytics service on its first frame, not at creation, and
 * that the same instance stays in charge, without a second start, when the scene is reloaded.
 */
#include "game/feedback/GameAnalyticsManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/RecordingAnalyticsService.h"

#include <gtest/gtest.h>

TEST(GameAnalyticsManagerTests, StartsTheServiceOnceOnItsFirstFrameAcrossSceneReloads)
{
    constexpr double Frame = 1.0 / 60.0;
    RecordingAnalyticsService service;
    AnalyticsService::Use(&service);
    Engine engine;
    engine.LoadScene([](Scene& scene) { scene.CreateObject("Analytics").AddComponent<GameAnalyticsManager>(); });
    EXPECT_EQ(service.InitializeCount(), 0) << "not at creation";
    engine.Frame(Frame);
    EXPECT_EQ(service.InitializeCount(), 1);

    GameAnalyticsManager* instance = GameAnalyticsManager::Instance();
    // Each reload builds the scene again and with it another manager. Three frames give a copy
    // that wrongly survived the time to start the service a second time.
    for (int reload = 0; reload < 2; ++reload)
    {
        engine.RequestSceneReload();
        engine.RunFrames(3, Frame);
    }
    EXPECT_EQ(GameAnalyticsManager::Instance(), instance);
    EXPECT_EQ(service.InitializeCount(), 1) << "the copies of later scenes destroy themselves before their first frame";
    AnalyticsService::Use(nullptr);
}
