#include "game/scene/GameScene.h"

#include "engine/core/Template.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/feedback/GameAnalyticsManager.h"
#include "game/feedback/SoundManager.h"
#include "game/gameplay/InputManager.h"
#include "game/gameplay/PressToStart.h"
#include "game/level/RoadManager.h"
#include "game/presentation/RoadsideScenery.h"
#include "game/scene/GameContent.h"
#include "kit/services/AppTrackingTrasparencyKit.h"
#include "kit/services/FacebookKit.h"
#include "kit/services/FirebaseKit.h"
#include "kit/services/GameKitCore.h"

SceneDefinition GameScene::Definition(GameContent& content)
{
    return [&content](Scene& scene)
    {
        Build(scene, content);
    };
}

void GameScene::Build(Scene& scene, GameContent& content)
{
    // App-wide kits: the first scene's copies live for the whole run, later scenes' copies remove themselves.
    scene.CreateObject("FirebaseKit").AddComponent<GorvoGameKit::Firebase::FirebaseKit>();
    scene.CreateObject("GameAnalyticsManager").AddComponent<GameAnalyticsManager>();
    scene.CreateObject("GameKitCore").AddComponent<GorvoGameKit::Core::GameKitCore>();
    scene.CreateObject("FacebookKit").AddComponent<FacebookKit>();
    scene.CreateObject("AppTrackingTrasparencyKit")
        .AddComponent<GorvoGameKit::AppTrackingTrasparency::AppTrackingTrasparencyKit>();
    scene.CreateObject("Services").AddComponent<Services>(content.GameSettings(), content.DebugSettings());
    scene.CreateObject("GameManager").AddComponent<GameManager>();
    GameObject& input = scene.CreateObject("InputManager");
    // Without screens there is no start button: the stand-in starts the level on the first press, and updates
    // before the InputManager so that the press is the first frame of a drag.
    if (!content.Screens())
    {
        input.AddComponent<PressToStart>();
    }
    input.AddComponent<InputManager>();
    scene.CreateObject("Road").AddComponent<RoadManager>(content.LevelSequences());
    // Starts after the flow controller, which builds the road it lines.
    scene.CreateObject("Scenery").AddComponent<RoadsideScenery>();
    // The rigs keep the placement their templates give them.
    if (const Template* ball = content.BallRig())
    {
        scene.Clone(ball->Root(), nullptr);
    }
    if (const Template* camera = content.CameraRig())
    {
        scene.Clone(camera->Root(), nullptr);
    }
    if (const Template* screens = content.Screens())
    {
        scene.Clone(screens->Root(), nullptr);
    }
    // Last, so that it finds the road, the ball and the screens in place when it starts.
    scene.CreateObject("Sound").AddComponent<SoundManager>();
}
