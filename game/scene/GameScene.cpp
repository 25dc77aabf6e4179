#include "game/scene/GameScene.h"

#include "engine/core/Template.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/feedback/GameAnalyticsManager.h"
#include "game/level/RoadManager.h"
#include "game/scene/GameContent.h"
#include "kit/services/FirebaseKit.h"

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
    scene.CreateObject("Services").AddComponent<Services>(content.GameSettings(), content.DebugSettings());
    scene.CreateObject("GameManager").AddComponent<GameManager>();
    scene.CreateObject("Road").AddComponent<RoadManager>(content.LevelSequences());
    // The rigs keep the placement their templates give them.
    if (const Template* ball = content.BallRig())
    {
        scene.Clone(ball->Root(), nullptr);
    }
    if (const Template* camera = content.CameraRig())
    {
        scene.Clone(camera->Root(), nullptr);
    }
}
