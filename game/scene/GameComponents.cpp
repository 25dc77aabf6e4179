#include "game/scene/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/CoreComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/gameplay/Ball.h"
#include "game/level/FinalChunk.h"
#include "game/level/Floor.h"
#include "game/level/RoadChunk.h"
#include "game/presentation/CameraController.h"

void GameComponents::Register()
{
    CoreComponents::Register();
    PhysicsComponents::Register();
    ComponentRegistry::Register<RoadChunk>("RoadChunk");
    ComponentRegistry::Register<FinalChunk>("FinalChunk");
    ComponentRegistry::Register<Floor>("Floor");
    ComponentRegistry::Register<Ball>("Ball");
    ComponentRegistry::Register<CameraController>("CameraController");
}
