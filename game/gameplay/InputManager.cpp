#include "game/gameplay/InputManager.h"

#include "engine/core/Input.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"

void InputManager::Update()
{
    const ::GameManager* gameManager = Services::Instance()->GameManager();
    if (!gameManager || gameManager->GameState() != GameState::Game)
    {
        return;
    }
    if (Input::GetPointerDown())
    {
        // The press frame keeps the displacement it had (0 after a release).
        _isDragging = true;
    }
    else if (Input::GetPointer())
    {
        _isDragging = true;
        _currentDisplacementX = Input::PointerPosition().x - _currentInputPosition.x;
    }
    else
    {
        if (Input::GetPointerUp())
        {
            _currentDisplacementX = 0.0f;
            _isDragging = false;
        }
        return;
    }
    _currentInputPosition = Input::PointerPosition();
}

void InputManager::Describe(FieldSet<InputManager>& /*fields*/) {}
