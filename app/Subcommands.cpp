#include "app/Subcommands.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "engine/platform/SqliteStore.h"
#include "engine/ui/RectLayout.h"
#include "game/autoplay/DifficultyTable.h"
#include "game/scene/ContentValidator.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "kit/services/Leaderboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Every problem of the content folder, one per line; exit status 1 when there is any.
int Subcommands::ValidateContent(const std::filesystem::path& folder)
{
    GameComponents::Register();
    const std::vector<std::string> problems = ContentValidator::Validate(folder);
    for (const std::string& problem : problems)
    {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    if (problems.empty())
    {
        std::printf("%s: content is valid\n", folder.string().c_str());
    }
    return problems.empty() ? 0 : 1;
}

// The analytics events queued on this machine, oldest first. Only looks: a damaged queue is reported, not moved aside.
int Subcommands::ListAnalytics(const std::filesystem::path& dataFolder)
{
    Result<std::vector<std::string>> events = SqliteAnalyticsBackend::ListEvents(dataFolder);
    if (!events)
    {
        Log::Error("{}", events.Error());
        return 1;
    }
    for (const std::string& event : events.Value())
    {
        std::printf("%s\n", event.c_str());
    }
    return 0;
}

// The saved progress, one "KEY = value" line per key. Only looks: a damaged store is reported, not moved aside.
int Subcommands::ListPrefs(const std::filesystem::path& dataFolder)
{
    Result<std::vector<std::pair<std::string, int>>> entries = SqliteStore::ListEntries(dataFolder);
    if (!entries)
    {
        Log::Error("{}", entries.Error());
        return 1;
    }
    for (const auto& [key, value] : entries.Value())
    {
        std::printf("%s = %d\n", key.c_str(), value);
    }
    return 0;
}

// The rows the leaderboard screen shows for the saved progress, top first: rank, name, points, the player's own row
// marked with ">" in place of the named row it covers. Only looks: the saved progress is read into memory, so nothing
// is written, and a damaged store is reported, not moved aside.
int Subcommands::PrintLeaderboard(const std::filesystem::path& dataFolder, const RunOptions& options)
{
    using GorvoGameKitUI::Leaderboards::Leaderboard;
    using GorvoGameKitUI::Leaderboards::LeaderboardItem;
    Result<std::vector<std::pair<std::string, int>>> entries = SqliteStore::ListEntries(dataFolder);
    if (!entries)
    {
        Log::Error("{}", entries.Error());
        return 1;
    }
    MemoryStore progress;
    for (const auto& [key, value] : entries.Value())
    {
        progress.SetInt(key, value);
    }
    GameComponents::Register();
    Resources::SetRoot(options.Content);
    Result<const Template*> screen = TemplateLibrary::Main().Load("UI/Leaderboard");
    if (!screen)
    {
        Log::Error("{}", screen.Error());
        return 1;
    }
    if (options.Seed)
    {
        Random::Seed(*options.Seed);
    }
    Prefs::Use(&progress);
    Engine engine;
    engine.LoadScene([&screen](Scene& scene) { scene.Clone(screen.Value()->Root(), nullptr); });
    Leaderboard* leaderboard = engine.ActiveScene().FindFirst<Leaderboard>();
    if (leaderboard == nullptr)
    {
        Log::Error("UI/Leaderboard has no Leaderboard at its root");
    }
    const bool shown = leaderboard != nullptr && leaderboard->ShowLeaderBoard();
    if (shown)
    {
        // Screen order is top first; the player's row hides the named row whose rectangle it lies on.
        const LeaderboardItem* player = leaderboard->PlayerItem();
        const auto top = [](const LeaderboardItem& row)
        {
            const Rect rect = RectLayout::PixelRectOf(row.GetGameObject());
            return rect.Y + rect.Height;
        };
        std::vector<const LeaderboardItem*> shownRows{player};
        for (const LeaderboardItem* row : leaderboard->Rows())
        {
            if (std::abs(top(*row) - top(*player)) >= 0.5f)
            {
                shownRows.push_back(row);
            }
        }
        std::stable_sort(shownRows.begin(), shownRows.end(),
                         [&top](const LeaderboardItem* a, const LeaderboardItem* b) { return top(*a) > top(*b); });
        for (const LeaderboardItem* row : shownRows)
        {
            std::printf("%s %-6s %-24s %6s\n", row == player ? ">" : " ", row->PositionText().c_str(),
                        row->NameText().c_str(), row->PointsText().c_str());
        }
    }
    Prefs::Use(nullptr);
    return shown ? 0 : 1;
}

// Every level played by the built-in player from a fresh in-memory store; the saved progress is never opened.
int Subcommands::PrintDifficultyTable(const RunOptions& options)
{
    GameComponents::Register();
    Resources::SetRoot(options.Content);
    Result<std::unique_ptr<GameContent>> content = GameContent::Load(TemplateLibrary::Main());
    if (!content)
    {
        Log::Error("{}", content.Error());
        return 1;
    }
    Screen::Set(options.WindowSize ? options.WindowSize->Width : 1080,
                options.WindowSize ? options.WindowSize->Height : 1920);
    Log::SetQuiet(true);
    std::vector<DifficultyTable::Row> rows;
    const int levels = static_cast<int>(content.Value()->LevelSequences().size());
    for (int level = 0; level < levels; ++level)
    {
        rows.push_back(DifficultyTable::PlayLevel(*content.Value(), level, DifficultyTable::DefaultSeeds));
    }
    Log::SetQuiet(false);
    std::fputs(DifficultyTable::Format(rows, DifficultyTable::DefaultSeeds).c_str(), stdout);
    return 0;
}
