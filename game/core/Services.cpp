/*
 * Looks up the scene's main components once, as the registry awakes, and picks the frame rate. The
 * lookups are not repeated, so a component added to the scene later is not picked up here.
 */
#include "game/core/Services.h"

#include "engine/core/Application.h"
#include "engine/core/DevelopmentBuild.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/gameplay/InputManager.h"
#include "game/level/RoadManager.h"
#include "game/presentation/CameraController.h"

void Services::OnSingletonAwake()
{
    const Scene& scene = GetGameObject().GetScene();
    _gameManager = scene.FindFirst<::GameManager>();
    _inputManager = scene.FindFirst<::InputManager>();
    _cameraController = scene.FindFirst<::CameraController>();
    _roadManager = scene.FindFirst<::RoadManager>();
    // Exactly one record supplies the rate; the other's value is ignored.
    Application::SetTargetFrameRate(DevelopmentBuild::IsOn() ? _debugSettings->CustomFrameRate
                                                             : _gameSettings->TargetFrameRate);
}
