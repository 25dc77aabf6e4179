/*
 * Turns a final stage step into text for logging; a value outside the enumeration, such as 7,
 * becomes "7".
 */
#include "game/core/FinalStageState.h"

std::string ToString(FinalStageState state)
{
    switch (state)
    {
    case FinalStageState::Empty:
        return "Empty";
    case FinalStageState::Positioning:
        return "Positioning";
    case FinalStageState::User:
        return "User";
    case FinalStageState::Shooting:
        return "Shooting";
    }
    return std::to_string(static_cast<std::int32_t>(state));
}
