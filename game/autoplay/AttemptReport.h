#pragma once

#include <cstdint>
#include <string>

// How one level attempt of the built-in player went, for its one-line report.
struct AttemptReport
{
    enum class Outcome
    {
        Completed,
        Failed,
        // The attempt reached neither end within the player's patience; the player stops playing.
        TimedOut
    };

    // 1 for the first attempt of the run.
    int Attempt = 0;
    // The saved level index (the HUD shows it plus 1).
    std::int32_t Level = 0;
    Outcome Result = Outcome::Completed;
    std::int32_t PinsDown = 0;
    std::int32_t TotalPins = 0;
    // Every pin group thrown over through a perfect spot; Strikes and Splits are the groups of 10 and of 2 among them.
    int Perfects = 0;
    int Strikes = 0;
    int Splits = 0;
    // The meter tile's multiplier the player confirmed; 0 when the attempt never got there.
    int Multiplier = 0;
    std::int32_t CoinsAfter = 0;
    double GameSeconds = 0.0;
    double WallSeconds = 0.0;

    // "attempt 1: LEVEL 1 completed, pins 38/40, perfects 3 (strikes 1, splits 1), multiplier X5, coins 10,
    // game 31.42 s, wall 1.25 s"; "multiplier -" when there was none.
    std::string Describe() const;
    static const char* ToString(Outcome outcome);
};
