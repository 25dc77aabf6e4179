/*
 * Loads small scenes around a Services component and checks what it hands out and which frame rate
 * it asks for. The first scene creates Services before the components it must find, and compares
 * its answers with a direct search of the scene. The second runs once for each kind of build with
 * the same debug setting.
 */
#include "game/core/Services.h"

#include "engine/core/Application.h"
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Engine.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/level/RoadManager.h"
#include "game/presentation/CameraController.h"

#include <gtest/gtest.h>

namespace
{
TEST(ServicesTest, RegistersAtCreationAndFindsTheSceneComponentsCreatedAfterIt)
{
    GameSettings settings;
    DebugSettings debugSettings;
    Engine engine;
    engine.LoadScene(
        [&](Scene& scene)
        {
            scene.CreateObject("Services").AddComponent<Services>(settings, debugSettings);
            scene.CreateObject("GameManager").AddComponent<GameManager>();
            scene.CreateObject("Road").AddComponent<RoadManager>();
            scene.CreateObject("Camera").AddComponent<CameraController>();
        });
    const Services* services = Services::Instance();
    ASSERT_NE(services, nullptr);
    const Scene& scene = engine.ActiveScene();
    EXPECT_EQ(services->GameManager(), scene.FindFirst<GameManager>());
    EXPECT_EQ(services->RoadManager(), scene.FindFirst<RoadManager>());
    EXPECT_EQ(services->CameraController(), scene.FindFirst<CameraController>());
    EXPECT_NE(services->GameManager(), nullptr);
    EXPECT_EQ(&services->GameSettings(), &settings) << "the shared record, not a copy";
}

TEST(ServicesTest, AsksForTheDebugFrameRateOnlyInADevelopmentBuild)
{
    // columns: development build, frame rate asked of the engine
    const std::pair<bool, int> rows[] = {{true, 30}, {false, 60}};
    for (const auto& [development, expected] : rows)
    {
        DevelopmentBuild::Override(development);
        GameSettings settings;
        DebugSettings debugSettings;
        // Differs from the 60 of the other row, so the result shows whether the debug value was
        // used.
        debugSettings.CustomFrameRate = 30;
        Engine engine;
        engine.LoadScene([&](Scene& scene)
                         { scene.CreateObject("Services").AddComponent<Services>(settings, debugSettings); });
        // No frame has been run, so loading the scene must already have set the rate.
        EXPECT_EQ(Application::TargetFrameRate(), expected) << development;
    }
    // The override and the target rate are process-wide and would otherwise carry over into later
    // tests.
    DevelopmentBuild::Override(std::nullopt);
    Application::SetTargetFrameRate(0);
}
} // namespace
