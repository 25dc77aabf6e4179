// pinroll: the game's executable. Parses the command line, then either plays (opens the player's saved progress and
// the platform services, loads the content, builds the game scene and runs the frame loop) or runs one of the
// developer subcommands: validate-content, analytics, prefs, leaderboard.
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ControllerHaptics.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DesktopAnalyticsService.h"
#include "engine/platform/DesktopSocialNetworkSdk.h"
#include "engine/platform/DesktopTrackingPermissionPrompt.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ScriptedPointerSource.h"
#include "engine/platform/SocialNetwork.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "engine/platform/SqliteStore.h"
#include "engine/platform/TrackingPermission.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiDump.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/gameplay/GameplayTrace.h"
#include "game/scene/ContentValidator.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"
#include "kit/services/Leaderboard.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace
{
struct PixelSize
{
    int Width;
    int Height;
};

struct Options
{
    bool Headless = false;
    int Frames = 600;
    std::optional<std::filesystem::path> DataDir;
    std::filesystem::path Content = PINROLL_SOURCE_DIR "/content";
    std::optional<std::uint64_t> Seed;
    std::string AnalyticsStatus = "available";
    std::string Drag;
    bool Trace = false;
    bool UiDump = false;
    // --window WxH: the window's size, or a headless run's screen size.
    std::optional<PixelSize> WindowSize;
    bool Fullscreen = false;
    std::optional<std::filesystem::path> Screenshot;
    bool Stats = false;
    // Whether --frames was given: a window run without it runs until it is closed.
    bool FramesGiven = false;
    bool Autoplay = false;
    float AutoplaySkill = 1.0f;
    // Attempts the built-in player plays before the run ends; 0 plays on.
    int Levels = 0;
};

// Exit status of a window run that finds no display, so that scripts/play can fall back to a headless run.
constexpr int NoDisplayStatus = 3;

// "WxH" in whole pixels, each from 16 to 8192; nothing for any other text.
std::optional<PixelSize> ParseSize(std::string_view text)
{
    int width = 0;
    int height = 0;
    const char* end = text.data() + text.size();
    const auto [afterWidth, widthError] = std::from_chars(text.data(), end, width);
    if (widthError != std::errc() || afterWidth == end || *afterWidth != 'x')
    {
        return std::nullopt;
    }
    const auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, height);
    const auto inRange = [](int pixels)
    {
        return pixels >= 16 && pixels <= 8192;
    };
    if (heightError != std::errc() || afterHeight != end || !inRange(width) || !inRange(height))
    {
        return std::nullopt;
    }
    return PixelSize{width, height};
}

// What a run draws into: the window, or the off-screen frame of a headless screenshot. A plain headless run has
// neither and draws nothing.
struct Display
{
    std::unique_ptr<::Window> Window;
    std::unique_ptr<::Renderer> Renderer;
};

// Opens what the run draws into and sets the screen size; the exit status of a failure (reported), else 0.
int OpenDisplay(const Options& options, Display& display)
{
    if (options.Headless && !options.Screenshot)
    {
        if (options.WindowSize)
        {
            Screen::Set(options.WindowSize->Width, options.WindowSize->Height);
        }
        return 0;
    }
    Window::Settings settings;
    settings.Offscreen = options.Headless;
    settings.Fullscreen = options.Fullscreen;
    // A headless screenshot shows the headless screen unless told otherwise.
    if (options.WindowSize || options.Headless)
    {
        const PixelSize size = options.WindowSize.value_or(PixelSize{Screen::Width(), Screen::Height()});
        settings.Width = size.Width;
        settings.Height = size.Height;
    }
    Window::OpenResult opened = Window::Open(settings);
    if (!opened.Opened)
    {
        Log::Error("{}", opened.Error);
        return opened.Problem == Window::Failure::NoDisplay ? NoDisplayStatus : 1;
    }
    Result<std::unique_ptr<Renderer>> renderer = Renderer::Create();
    if (!renderer)
    {
        Log::Error("The renderer cannot start: {}", renderer.Error());
        return 1;
    }
    display.Window = std::move(opened.Opened);
    display.Renderer = std::move(renderer.Value());
    return 0;
}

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

// The analytics events queued on this machine, oldest first. Only looks: a damaged queue is reported, not moved aside.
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

// The saved progress, one "KEY = value" line per key. Only looks: a damaged store is reported, not moved aside.
int ListPrefs(const std::filesystem::path& dataFolder)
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
int PrintLeaderboard(const std::filesystem::path& dataFolder, const Options& options)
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

// SIGTERM and SIGINT end a run at the end of the frame in progress, so it saves and exits as usual; a second one ends
// the process at once. Installed before SDL starts, which then leaves them in place of its own.
void OnQuitSignal(int signal)
{
    std::signal(signal, SIG_DFL);
    Engine::RequestQuit();
}

int Play(const Options& options, const std::filesystem::path& dataFolder)
{
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);

    // The window comes first: a run that cannot show itself ends before it touches the saved progress.
    Display display;
    if (const int failure = OpenDisplay(options, display); failure != 0)
    {
        return failure;
    }
    // Initialisation: platform services, content, scene.
    SqliteStore::OpenResult store = SqliteStore::Open(dataFolder);
    if (!store.Store)
    {
        Log::Error("{}", store.Error);
        return 1;
    }
    Prefs::Use(store.Store.get());
    // A headless run has no one holding a controller: it keeps the stand-in device and never starts SDL's controllers.
    std::optional<ControllerHaptics> haptics;
    if (!options.Headless)
    {
        Haptics::Use(&haptics.emplace());
    }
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
    DesktopSocialNetworkSdk socialNetwork;
    SocialNetwork::Use(&socialNetwork);
    DesktopTrackingPermissionPrompt trackingPermission;
    TrackingPermission::Use(&trackingPermission);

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
        // A scripted pointer or the built-in player plays the finger; they outlive the engine that polls them.
        std::optional<ScriptedPointerSource> pointer;
        if (!options.Drag.empty())
        {
            pointer.emplace(ScriptedPointerSource::Parse(options.Drag).Value());
        }
        std::optional<AutoPlayer> player;
        if (options.Autoplay)
        {
            player.emplace(options.AutoplaySkill, options.Levels, options.Seed.value_or(1));
            // One line per attempt as it ends, not when the run does.
            player->OnAttemptFinished.AddListener(
                [](const AttemptReport& report)
                {
                    std::printf("%s\n", report.Describe().c_str());
                    std::fflush(stdout);
                });
        }
        Engine engine;
        PointerSource* const standIn = pointer  ? static_cast<PointerSource*>(&*pointer)
                                       : player ? static_cast<PointerSource*>(&*player)
                                                : nullptr;
        // A window run polls the window, which handles its events and plays the stand-in's pointer in place of the
        // mouse. The UI takes its share of the finger first.
        ::Window* const window = options.Headless ? nullptr : display.Window.get();
        if (window)
        {
            window->SetStandIn(standIn);
            // The desktop's way of covering the game: another window takes the focus.
            window->OnFocusChanged.AddListener([&socialNetwork](bool focused)
                                               { socialNetwork.SetGameHidden(!focused); });
        }
        UiPointerSource finger(engine, window ? window : standIn);
        engine.SetPointerSource(&finger);
        GameContent& loaded = *content.Value();
        engine.LoadScene(
            [&loaded, trace = options.Trace](Scene& scene)
            {
                GameScene::Build(scene, loaded);
                if (trace)
                {
                    scene.CreateObject("Trace").AddComponent<GameplayTrace>();
                }
            });

        // A window run goes on until it is closed, a headless one for its frames; the built-in player told how many
        // levels to play ends either itself. --frames always counts.
        const bool untilPlayed = options.Levels > 0;
        const int frames = options.FramesGiven || (options.Headless && !untilPlayed) ? options.Frames
                                                                                     : std::numeric_limits<int>::max();
        // Rendering: every frame of a window run; a headless run draws nothing but its screenshot.
        FrameStats stats;
        auto frameStart = std::chrono::steady_clock::now();
        engine.SetRenderCallback(
            [&]
            {
                if (window)
                {
                    display.Renderer->Render(engine.ActiveScene(), window->Width(), window->Height());
                    window->Present();
                }
                const auto now = std::chrono::steady_clock::now();
                stats.Record(std::chrono::duration<double>(now - frameStart).count(),
                             window ? &display.Renderer->LastFrame() : nullptr);
                frameStart = now;
            });

        // Frame loop
        FrameClock clock = options.Headless ? FrameClock::Fixed() : FrameClock::Real();
        if (const int run = engine.Run(clock, frames); run < frames)
        {
            Log::Info("Quit requested: stopping after frame {}", run);
        }
        if (options.Stats)
        {
            std::printf("%s\n", stats.Summary().c_str());
            std::fflush(stdout);
        }
        if (options.UiDump)
        {
            std::fputs(UiDump::Text(engine.ActiveScene()).c_str(), stdout);
        }
        if (options.Screenshot)
        {
            // The frame the run ended on, drawn once more for the file.
            display.Renderer->Render(engine.ActiveScene(), display.Window->Width(), display.Window->Height());
            if (const std::string error =
                    Screenshot::Save(*options.Screenshot, display.Window->Width(), display.Window->Height());
                !error.empty())
            {
                Log::Error("{}", error);
                status = 1;
            }
        }
    }

    // De-initialisation
    store.Store->Save();
    TrackingPermission::Use(nullptr);
    SocialNetwork::Use(nullptr);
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
    CLI::Option* headless =
        cli.add_flag("--headless", options.Headless, "Run without a window, on a fixed 1/60 s frame clock");
    CLI::Option* frames = cli.add_option("--frames", options.Frames,
                                         "Frames to run (default 600 in a headless run); a window run without it runs "
                                         "until it is closed")
                              ->check(CLI::NonNegativeNumber);
    cli.add_option_function<std::string>(
           "--window", [&options](const std::string& value) { options.WindowSize = ParseSize(value); },
           "Window size WxH (default 720x1280); in a headless run, the screen size (default 1080x1920)")
        ->check([](const std::string& value)
                { return ParseSize(value) ? std::string() : "expected WxH, each from 16 to 8192 pixels"; });
    cli.add_flag("--fullscreen", options.Fullscreen, "Fill the screen with the window")->excludes(headless);
    cli.add_option("--screenshot", options.Screenshot,
                   "Save the frame the run ends on as a PNG file (a headless run draws it off-screen)");
    cli.add_flag("--stats", options.Stats, "Print frame times, draw calls and triangles at exit");
    cli.add_option("--data-dir", options.DataDir, "Folder of the saved progress (default: $XDG_DATA_HOME/pinroll)");
    cli.add_option("--content", options.Content, "Content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--seed", options.Seed, "Seed of the random numbers, for a replayable run");
    cli.add_option("--drag", options.Drag,
                   "Play the pointer from a script \"T:DX,...\": at game second T press, then move DX pixels per "
                   "frame; DX up releases")
        ->check(
            [](const std::string& value)
            {
                Result<std::vector<ScriptedPointerSource::Entry>> parsed = ScriptedPointerSource::Parse(value);
                return parsed ? std::string() : parsed.Error();
            });
    CLI::Option* autoplay =
        cli.add_flag("--autoplay", options.Autoplay,
                     "Let the built-in player play: it steers, taps the buttons and confirms the meter, and prints "
                     "one line per attempt")
            ->excludes("--drag");
    cli.add_option("--autoplay-skill", options.AutoplaySkill,
                   "How well the built-in player plays, from 0 to 1 (default 1): its aim, how early it sees hazards, "
                   "which meter tile it waits for")
        ->check(CLI::Range(0.0f, 1.0f))
        ->needs(autoplay);
    cli.add_option("--levels", options.Levels,
                   "Attempts the built-in player plays (a retry counts as one); the run ends after the last one "
                   "unless --frames ends it first")
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    cli.add_flag("--trace", options.Trace,
                 "Log each game-state and final-stage change, each screen that opens or closes, and the ball's "
                 "position once per game second");
    cli.add_flag("--ui-dump", options.UiDump,
                 "At the end of the run, print every active screen with its widgets' names, texts and pixel "
                 "rectangles");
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
    CLI::App* leaderboard =
        cli.add_subcommand("leaderboard", "Print the rows the leaderboard screen shows for the saved progress");
    for (CLI::App* subcommand : {validate, analytics, prefs, leaderboard})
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
    options.FramesGiven = frames->count() > 0;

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
    if (*leaderboard)
    {
        return PrintLeaderboard(folder.Path, options);
    }
    return Play(options, folder.Path);
}
