/*
 * Formats one attempt's results as a single line of text.
 */
#include "game/autoplay/AttemptReport.h"

#include <fmt/format.h>

std::string AttemptReport::Describe() const
{
    const std::string multiplier = Multiplier > 0 ? fmt::format("X{}", Multiplier) : std::string("-");
    // Level is widened to 64 bits before the 1 is added, so the largest index cannot overflow;
    // index 0 prints as LEVEL 1.
    return fmt::format("attempt {}: LEVEL {} {}, pins {}/{}, perfects {} (strikes {}, splits {}), multiplier {}, "
                       "coins {}, game {:.2f} s, wall {:.2f} s",
                       Attempt, std::int64_t{Level} + 1, ToString(Result), PinsDown, TotalPins, Perfects, Strikes,
                       Splits, multiplier, CoinsAfter, GameSeconds, WallSeconds);
}

const char* AttemptReport::ToString(Outcome outcome)
{
    switch (outcome)
    {
    case Outcome::Completed:
        return "completed";
    case Outcome::Failed:
        return "failed";
    case Outcome::TimedOut:
        return "timed out";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}
