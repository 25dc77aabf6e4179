#pragma once

#include <cstdint>
#include <string>

// Phase of one level attempt, published by GameManager.
enum class GameState : std::int32_t
{
    Empty = 0,
    Loading = 1,
    Menu = 2,
    Game = 3,
    Final = 4,
    LevelCompleted = 5,
    LevelFailed = 6
};

// The member's name ("Menu"); a value outside the enumeration is written as its number.
std::string ToString(GameState state);
