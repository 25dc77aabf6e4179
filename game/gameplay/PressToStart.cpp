/*
 * Checks each frame for a pointer press and starts the level, provided a GameManager exists and is
 * in Menu.
 */
#include "game/gameplay/PressToStart.h"

#include "engine/core/Input.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"

void PressToStart::Update()
{
    ::GameManager* gameManager = Services::Instance()->GameManager();
    if (gameManager && gameManager->GameState() == GameState::Menu && Input::GetPointerDown())
    {
        gameManager->StartLevel();
    }
}
