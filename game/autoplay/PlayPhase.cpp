/*
 * Maps the game's current state to one reported phase, with Menu as the fallback when there is no
 * game manager.
 */
#include "game/autoplay/PlayPhase.h"

#include "game/core/GameManager.h"
#include "game/core/Services.h"

PlayPhase PlayPhaseNow(bool bodiesAwake)
{
    const Services* services = Services::Instance();
    const GameManager* gameManager = services ? services->GameManager() : nullptr;
    if (!gameManager)
    {
        return Menu;
    }
    switch (gameManager->GameState())
    {
    case GameState::Game:
        return bodiesAwake ? PinHits : Rolling;
    case GameState::Final:
        // Every final stage state other than Shooting counts as Meter.
        return gameManager->FinalStageState() == FinalStageState::Shooting ? FinalShot : Meter;
    case GameState::LevelCompleted:
    case GameState::LevelFailed:
        return Completed;
    // Empty and Loading land here too, together with Menu.
    default:
        return Menu;
    }
}
