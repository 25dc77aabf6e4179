// pinroll: the game's executable. Parses the command line, then either plays (opens the player's saved progress and
// the platform services, loads the content, builds the game scene and runs the frame loop) or runs one of the
// developer subcommands: validate-content, analytics, prefs.
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ControllerHaptics.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DesktopAnalyticsService.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "engine/platform/SqliteStore.h"
#include "game/scene/ContentValidator.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace
{
struct Options
{
    bool Headless = false;
    int Frames = 600;
    std::optional<std::filesystem::path> DataDir;
    std::filesystem::path Content = PINROLL_SOURCE_DIR "/content";
    std::optional<std::uint64_t> Seed;
    std::string AnalyticsStatus = "available";
};

// Every problem of the content folder, one per line; exit status 1 when there is any.
int ValidateContent(const std::filesystem::path& folder)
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

// The analytics events queued on this machine, oldest first.
int ListAnalytics(const std::filesystem::path& dataFolder)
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

// The saved progress, one "KEY = value" line per key.
int ListPrefs(const std::filesystem::path& dataFolder)
{
    SqliteStore::OpenResult store = SqliteStore::Open(dataFolder);
    if (!store.Store)
    {
        Log::Error("{}", store.Error);
        return 1;
    }
    for (const auto& [key, value] : store.Store->Entries())
    {
        std::printf("%s = %d\n", key.c_str(), value);
    }
    return 0;
}

int Play(const Options& options, const std::filesystem::path& dataFolder)
{
    // Initialisation: platform services, content, scene.
    SqliteStore::OpenResult store = SqliteStore::Open(dataFolder);
    if (!store.Store)
    {
        Log::Error("{}", store.Error);
        return 1;
    }
    Prefs::Use(store.Store.get());
    ControllerHaptics haptics;
    Haptics::Use(&haptics);
    // A broken analytics queue costs the events of this run, not the game.
    Result<std::unique_ptr<SqliteAnalyticsBackend>> backend =
        SqliteAnalyticsBackend::Open(dataFolder, *SqliteAnalyticsBackend::ParseCheckOutcome(options.AnalyticsStatus));
    if (backend)
    {
        AnalyticsBackend::Use(backend.Value().get());
    }
    else
    {
        Log::Error("{}; playing without analytics", backend.Error());
    }
    DesktopAnalyticsService service;
    AnalyticsService::Use(&service);

    GameComponents::Register();
    Resources::SetRoot(options.Content);
    Result<std::unique_ptr<GameContent>> content = GameContent::Load(TemplateLibrary::Main());
    int status = 0;
    if (!content)
    {
        Log::Error("{}", content.Error());
        status = 1;
    }
    else
    {
        if (options.Seed)
        {
            Random::Seed(*options.Seed);
        }
        if (!options.Headless)
        {
            Log::Info("This build has no window yet: running headless");
        }
        Engine engine;
        engine.LoadScene(GameScene::Definition(*content.Value()));

        // Frame loop
        FrameClock clock = FrameClock::Fixed();
        for (int frame = 0; frame < options.Frames; ++frame)
        {
            engine.Frame(clock.Tick());
        }
    }

    // De-initialisation
    store.Store->Save();
    AnalyticsService::Use(nullptr);
    AnalyticsBackend::Use(nullptr);
    Haptics::Use(nullptr);
    Prefs::Use(nullptr);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App cli{"pinroll: a bowling runner. Steer the rolling ball by dragging, knock the pins over."};
    cli.set_version_flag("--version", std::string("pinroll ") + PINROLL_VERSION);
    cli.add_flag("--headless", options.Headless, "Run without a window, on a fixed 1/60 s frame clock");
    cli.add_option("--frames", options.Frames, "Frames to run in a headless run")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", options.DataDir, "Folder of the saved progress (default: $XDG_DATA_HOME/pinroll)");
    cli.add_option("--content", options.Content, "Content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--seed", options.Seed, "Seed of the random numbers, for a replayable run");
    cli.add_option("--analytics-status", options.AnalyticsStatus,
                   "How the analytics backend's start-up check ends: " + SqliteAnalyticsBackend::CheckOutcomeNames())
        ->check(
            [](const std::string& value)
            {
                return SqliteAnalyticsBackend::ParseCheckOutcome(value)
                           ? std::string()
                           : fmt::format("expected one of {}", SqliteAnalyticsBackend::CheckOutcomeNames());
            });

    std::filesystem::path validateFolder = options.Content;
    CLI::App* validate = cli.add_subcommand("validate-content", "Check a content folder without starting the game");
    validate->add_option("folder", validateFolder, "Content folder (default: the repository's content/)")
        ->check(CLI::ExistingDirectory);
    CLI::App* analytics = cli.add_subcommand("analytics", "Print the recorded analytics events, oldest first");
    CLI::App* prefs = cli.add_subcommand("prefs", "Print the saved progress");
    for (CLI::App* subcommand : {validate, analytics, prefs})
    {
        subcommand->fallthrough();
    }
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        // Help and version exit 0; every usage error exits 2.
        return cli.exit(error) == 0 ? 0 : 2;
    }

    if (*validate)
    {
        return ValidateContent(validateFolder);
    }
    const DataFolder::Result folder = DataFolder::Resolve(options.DataDir);
    if (!folder.Error.empty())
    {
        Log::Error("{}", folder.Error);
        return 1;
    }
    if (*analytics)
    {
        return ListAnalytics(folder.Path);
    }
    if (*prefs)
    {
        return ListPrefs(folder.Path);
    }
    return Play(options, folder.Path);
}
