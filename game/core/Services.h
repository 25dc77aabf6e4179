#pragma once

#include "engine/core/WeakRef.h"
#include "kit/core/SceneSingletonComponent.h"

class CameraController;
class GameManager;
class InputManager;
class RoadManager;
struct DebugSettings;
struct GameSettings;

// The scene's service registry, reached as Services::Instance(): the two settings records and the scene's main
// components. It registers when the scene is created, before any component's first frame, and sets the frame rate
// the engine aims for. It owns neither the components (the scene's) nor the records (shared for the whole run).
class Services : public GorvoGameKit::Core::SceneSingletonComponent<Services>
{
public:
    // The records must outlive every scene that uses them.
    Services(::GameSettings& gameSettings, ::DebugSettings& debugSettings)
        : _gameSettings(&gameSettings), _debugSettings(&debugSettings)
    {
    }

    ::GameSettings& GameSettings() const { return *_gameSettings; }
    ::DebugSettings& DebugSettings() const { return *_debugSettings; }
    // Null when the scene has none.
    ::GameManager* GameManager() const { return _gameManager.Get(); }
    ::InputManager* InputManager() const { return _inputManager.Get(); }
    ::CameraController* CameraController() const { return _cameraController.Get(); }
    ::RoadManager* RoadManager() const { return _roadManager.Get(); }

protected:
    // Finds the scene's main components and sets the target frame rate: CustomFrameRate in a development build,
    // TargetFrameRate otherwise.
    void OnSingletonAwake() override;

private:
    ::GameSettings* _gameSettings;
    ::DebugSettings* _debugSettings;
    WeakRef<::GameManager> _gameManager;
    WeakRef<::InputManager> _inputManager;
    WeakRef<::CameraController> _cameraController;
    WeakRef<::RoadManager> _roadManager;
};
