/*
 * Measures levels by running whole games in fixed steps, without waiting for real time, and prints
 * the success rates. PlayLevel calls Attempt for each skill and seed, and Format turns the rows
 * into a table. Attempt works through process-wide state (Prefs, cached coins, UiInput, Random),
 * so attempts must run one after another.
 */
#include "game/autoplay/DifficultyTable.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/CacheManager.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/scene/GameScene.h"

#include <fmt/format.h>

namespace
{
constexpr double FrameSeconds = 1.0 / 60.0;
} // namespace

DifficultyTable::Row DifficultyTable::PlayLevel(GameContent& content, int level, int seeds)
{
    Row row;
    row.Level = level;
    // One run is enough for this column, with seed 1.
    row.PassedWithoutInput = Attempt(content, level, std::nullopt, 1);
    for (std::size_t skill = 0; skill < std::size(Skills); ++skill)
    {
        for (int seed = 1; seed <= seeds; ++seed)
        {
            row.Successes[skill] += Attempt(content, level, Skills[skill], static_cast<std::uint64_t>(seed)) ? 1 : 0;
        }
    }
    return row;
}

bool DifficultyTable::Attempt(GameContent& content, int level, std::optional<float> skill, std::uint64_t seed)
{
    MemoryStore store;
    // The level goes into the store before the scene loads, and the coins are reloaded only once
    // Prefs uses that store.
    store.SetInt(CacheManager::LEVELKEY, level);
    Prefs::Use(&store);
    CacheManager::ReloadCoins();
    UiInput::Reset();
    Random::Seed(seed);
    // Declared outside the engine's block because the player must outlive the engine that polls
    // it.
    std::optional<AutoPlayer> player;
    if (skill)
    {
        player.emplace(*skill, 1, seed);
    }
    bool reachedEnd = false;
    {
        Engine engine;
        UiPointerSource finger(engine, player ? &*player : nullptr);
        engine.SetPointerSource(&finger);
        engine.LoadScene(GameScene::Definition(content));
        // 120 s at 1/60 s a frame gives at most 7200 frames; running out of them leaves reachedEnd
        // false, like a failure.
        for (int frame = 0; frame < static_cast<int>(AttemptSeconds / FrameSeconds); ++frame)
        {
            engine.Frame(FrameSeconds);
            GameManager* gameManager = Services::Instance() ? Services::Instance()->GameManager() : nullptr;
            const GameState state = gameManager ? gameManager->GameState() : GameState::Empty;
            // With no player to tap the start button, the level is started directly. Menu implies
            // a game manager, as a missing one reads as Empty.
            if (!player && state == GameState::Menu)
            {
                gameManager->StartLevel();
            }
            if (state == GameState::Final || state == GameState::LevelCompleted)
            {
                reachedEnd = true;
                break;
            }
            if (state == GameState::LevelFailed)
            {
                break;
            }
        }
    }
    UiInput::Reset();
    // The store is a local, so Prefs must let go of it before this function returns.
    Prefs::Use(nullptr);
    CacheManager::ReloadCoins();
    return reachedEnd;
}

std::string DifficultyTable::Format(const std::vector<Row>& rows, int seeds)
{
    std::string text = "| level | no input |";
    std::string rule = "|---|---|";
    for (const float skill : Skills)
    {
        text += fmt::format(" skill {} |", skill);
        rule += "---|";
    }
    text += "\n" + rule + "\n";
    for (const Row& row : rows)
    {
        text += fmt::format("| {} | {} |", row.Level + 1, row.PassedWithoutInput ? "passes" : "fails");
        for (const int successes : row.Successes)
        {
            // Integer division rounds down, so 2 successes of 3 seeds print as 66 %; with no seeds
            // it prints 0 instead of dividing by zero.
            text += fmt::format(" {} % |", seeds > 0 ? 100 * successes / seeds : 0);
        }
        text += "\n";
    }
    return text;
}
