#pragma once

#include "engine/core/Engine.h"

class GameContent;

// Composes the game scene from loaded content: the app-wide analytics kits, the service registry with the settings, the
// flow controller, the drag input, the road builder with the level sequences, the ball rig, the camera rig and the
// screens.
class GameScene
{
public:
    // For Engine::LoadScene; it builds the scene again at every reload. The content must outlive the engine's use.
    static SceneDefinition Definition(GameContent& content);
    static void Build(Scene& scene, GameContent& content);
};
