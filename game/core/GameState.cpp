/*
 * Turns a game state into readable text, with one case for each enumerator.
 */
#include "game/core/GameState.h"

std::string ToString(GameState state)
{
    switch (state)
    {
    case GameState::Empty:
        return "Empty";
    case GameState::Loading:
        return "Loading";
    case GameState::Menu:
        return "Menu";
    case GameState::Game:
        return "Game";
    case GameState::Final:
        return "Final";
    case GameState::LevelCompleted:
        return "LevelCompleted";
    case GameState::LevelFailed:
        return "LevelFailed";
    }
    // Reached only by a value cast from outside the enumeration, so 7 gives "7".
    return std::to_string(static_cast<std::int32_t>(state));
}
