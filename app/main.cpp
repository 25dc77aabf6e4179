// pinroll: the game's executable. Parses the command line, opens the player's saved progress, builds the scene and
// runs the frame loop headless (a fixed frame clock) for the requested frames.
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqliteStore.h"

#include <CLI/CLI.hpp>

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
    std::string Content = PINROLL_SOURCE_DIR "/content";
    std::optional<std::uint64_t> Seed;
};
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
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        // Help and version exit 0; every usage error exits 2.
        return cli.exit(error) == 0 ? 0 : 2;
    }

    // Initialisation
    const DataFolder::Result folder = DataFolder::Resolve(options.DataDir);
    if (!folder.Error.empty())
    {
        Log::Error("{}", folder.Error);
        return 1;
    }
    SqliteStore::OpenResult store = SqliteStore::Open(folder.Path);
    if (!store.Store)
    {
        Log::Error("{}", store.Error);
        return 1;
    }
    Prefs::Use(store.Store.get());
    Resources::SetRoot(options.Content);
    if (options.Seed)
    {
        Random::Seed(*options.Seed);
    }
    if (!options.Headless)
    {
        Log::Info("This build has no window yet: running headless");
    }
    Engine engine;
    engine.LoadScene([](Scene&) {});

    // Frame loop
    FrameClock clock = FrameClock::Fixed();
    for (int frame = 0; frame < options.Frames; ++frame)
    {
        engine.Frame(clock.Tick());
    }

    // De-initialisation
    store.Store->Save();
    Prefs::Use(nullptr);
    return 0;
}
