#include "game/gameplay/InputManager.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"

#include <cmath>

void InputManager::Update()
{
    const ::GameManager* gameManager = Services::Instance()->GameManager();
    if (!gameManager || gameManager->GameState() != GameState::Game)
    {
        return;
    }
    if (UiInput::PointerTaken())
    {
        // A press on the UI (a button, the pause screen) is not a drag: none of its movement reaches the ball.
        _isDragging = false;
        _currentDisplacementX = 0.0f;
        return;
    }
    if (Input::GetPointerDown() || (Input::GetPointer() && !_isDragging))
    {
        // A press starts where the finger is; one that began before the game did (on the start button) starts here
        // rather than jumping from a position recorded long ago. The displacement stays as it was (0 after a release).
        _isDragging = true;
        _currentInputPosition = Input::PointerPosition();
    }
    else if (Input::GetPointer())
    {
        Measure();
    }
    else if (Input::GetPointerUp())
    {
        // The last movement before the finger lifted still counts.
        if (_isDragging)
        {
            Measure();
        }
        _currentDisplacementX = 0.0f;
        _isDragging = false;
    }
    // The steps of the coming frame share the pending movement as if it lasted this frame: with frames longer than a
    // step each step takes its part, with shorter ones the first step takes it all.
    const float frameSeconds = Time::DeltaTime();
    const float stepSeconds = Time::FixedDeltaTime();
    _stepShareX =
        frameSeconds > stepSeconds ? _pendingDisplacementX * (stepSeconds / frameSeconds) : _pendingDisplacementX;
}

float InputManager::TakeStepDisplacementX()
{
    const float taken = std::abs(_stepShareX) < std::abs(_pendingDisplacementX) ? _stepShareX : _pendingDisplacementX;
    _pendingDisplacementX -= taken;
    return taken;
}

void InputManager::Measure()
{
    const Vector3 position = Input::PointerPosition();
    _currentDisplacementX = position.x - _currentInputPosition.x;
    _pendingDisplacementX += _currentDisplacementX;
    _currentInputPosition = position;
}

void InputManager::Describe(FieldSet<InputManager>& /*fields*/) {}
