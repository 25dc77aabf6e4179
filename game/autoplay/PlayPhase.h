#pragma once

#include <array>

// The phases of play that the frame benchmark and the allocation test report on, read from the game's state.
enum PlayPhase
{
    Menu,
    Rolling,
    // Rolling while a body on the road is awake.
    PinHits,
    // The final stage up to the shot.
    Meter,
    FinalShot,
    Completed,
    PlayPhaseCount
};

constexpr std::array<const char*, PlayPhaseCount> PlayPhaseNames{"menu",  "rolling",    "pin hits",
                                                                 "meter", "final shot", "completed screen"};

// The phase the game is in now; bodiesAwake tells rolling from pin hits.
PlayPhase PlayPhaseNow(bool bodiesAwake);
