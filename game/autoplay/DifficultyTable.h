#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

class GameContent;

// How hard the levels are for the built-in player: each level played from a fresh in-memory store, one attempt per
// seed at each of a few skills, and once with no input at all. An attempt succeeds when the ball reaches the end of
// the road (the final stage), after which nothing can fail. The player's saved progress is never touched: while it
// plays the table uses its own store, and it leaves no store set afterwards.
class DifficultyTable
{
public:
    static constexpr float Skills[] = {0.25f, 0.5f, 0.75f};
    static constexpr int DefaultSeeds = 10;
    // Game seconds after which an attempt that has reached neither the end of the road nor a failure counts as failed.
    static constexpr double AttemptSeconds = 120.0;

    struct Row
    {
        // The saved level index (the HUD shows it plus 1).
        int Level = 0;
        bool PassedWithoutInput = false;
        // Attempts that reached the end of the road, at each of Skills, out of the seeds played.
        std::array<int, std::size(Skills)> Successes{};
    };

    // Plays one level at every skill with seeds 1 to seeds, and once without input. The content must be loaded, with
    // the game's components registered.
    static Row PlayLevel(GameContent& content, int level, int seeds);
    // One attempt from a fresh store at the saved level index; without a skill nobody touches the game after the
    // level has started. True when the ball reached the end of the road.
    static bool Attempt(GameContent& content, int level, std::optional<float> skill, std::uint64_t seed);
    // The table in Markdown: one line per level with the outcome without input and the success rate in percent at
    // each skill.
    static std::string Format(const std::vector<Row>& rows, int seeds);
};
