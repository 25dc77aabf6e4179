/*
 * Turns argv into a CommandLine by describing the options and subcommands to CLI11, letting it
 * parse, and then reading back which subcommand was met. Bound options are written straight into
 * the CommandLine under construction, so the parser and its callbacks are used only inside the one
 * call that owns it. The checks run on the raw text during the parse, which makes a bad value a
 * usage error before a run of the game is built on it. Later code leans on that and takes some of
 * these texts as already valid.
 */
#include "app/CommandLine.h"

#include "engine/core/FloatChars.h"
#include "engine/core/Result.h"
#include "engine/platform/ScriptedPointerSource.h"
#include "engine/platform/SqliteAnalyticsBackend.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// "WxH" in whole pixels, each from 16 to 8192; nothing for any other text.
std::optional<PixelSize> ParseSize(std::string_view text)
{
    int width = 0;
    int height = 0;
    const char* end = text.data() + text.size();
    // For "720x1280" this reads 720 and leaves afterWidth on the 'x'. Testing against end comes
    // before the dereference, because "720" alone leaves nothing to read there.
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
    // The height has to use up the rest of the text, so "720x1280px" fails, and "720x8" fails on
    // the range.
    if (heightError != std::errc() || afterHeight != end || !inRange(width) || !inRange(height))
    {
        return std::nullopt;
    }
    return PixelSize{width, height};
}

// A check for a count or a seed: a whole decimal number from low to high. CLI11's own checks let hexadecimal ("0x10")
// and wrapped negatives ("-1" as a seed) through, and print their bounds as doubles of 309 digits.
template <typename T>
auto WholeNumber(T low, T high)
{
    // CLI11 takes an empty string from a check as acceptance and any other text as the error to
    // print. The bounds are captured by value because the check runs after WholeNumber has
    // returned.
    return [low, high](const std::string& value)
    {
        T number{};
        const char* end = value.data() + value.size();
        // The type of the bounds decides what is read: with an unsigned T a leading minus is an
        // error rather than a wrapped value. Requiring after to equal end refuses "12abc", which
        // would otherwise pass as 12.
        const auto [after, error] = std::from_chars(value.data(), end, number);
        return error == std::errc() && after == end && number >= low && number <= high
                   ? std::string()
                   : fmt::format("expected a whole number from {} to {}", low, high);
    };
}
} // namespace

CommandLine CommandLine::Parse(int argc, char** argv)
{
    CommandLine commandLine;
    RunOptions& options = commandLine.Options;
    CLI::App cli{"pinroll: a bowling runner. Steer the rolling ball by dragging, knock the pins over."};
    cli.set_version_flag("--version", std::string("pinroll ") + PINROLL_VERSION);
    CLI::Option* headless =
        cli.add_flag("--headless", options.Headless, "Run without a window, on a fixed frame clock (--fps)");
    // The lower bound of 1 matters to GameRun, which divides by this number to get the length of a
    // frame.
    cli.add_option("--fps", options.Fps, "Frames a second of a headless run's fixed frame clock (default 60)")
        ->check(WholeNumber(1, 1000))
        ->needs(headless);
    // Zero is accepted and gives a run whose first call of Frame already returns false. The option
    // is kept in a variable so that its presence can be asked for after the parse.
    CLI::Option* frames = cli.add_option("--frames", options.Frames,
                                         "Frames to run (default 600 in a headless run); a window run without it runs "
                                         "until it is closed")
                              ->check(WholeNumber(0, std::numeric_limits<int>::max()));
    // The check runs before the function that stores the size, so a text ParseSize refuses ends
    // the parse instead of leaving WindowSize empty.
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
    // The type is spelled out because the plain 0 and the 64-bit maximum would deduce two
    // different types for T.
    cli.add_option("--seed", options.Seed, "Seed of the random numbers, for a replayable run")
        ->check(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
    cli.add_option("--drag", options.Drag,
                   "Play the pointer from a script \"T:DX,...\": at game second T press, then move DX pixels per "
                   "frame; DX up releases")
        ->check(
            [](const std::string& value)
            {
                // The parsed script is used only for its error here. GameRun::Start parses the
                // same text again and takes the value without testing it, so this check must stay
                // as strict as that parse.
                Result<std::vector<ScriptedPointerSource::Entry>> parsed = ScriptedPointerSource::Parse(value);
                return parsed ? std::string() : parsed.Error();
            });
    // Excluding "--drag" by name works only once that option has been added, so this must follow
    // it. Both options would supply the pointer of the same run.
    CLI::Option* autoplay =
        cli.add_flag("--autoplay", options.Autoplay,
                     "Let the built-in player play: it steers, taps the buttons and confirms the meter, and prints "
                     "one line per attempt")
            ->excludes("--drag");
    cli.add_option("--autoplay-skill", options.AutoplaySkill,
                   "How well the built-in player plays, from 0 to 1 (default 1): its aim, how early it sees hazards, "
                   "which meter tile it waits for")
        ->check(
            [](const std::string& value)
            {
                float skill = 0.0f;
                const char* end = value.data() + value.size();
                const auto [after, error] = FloatChars::FromChars(value.data(), end, skill);
                // NaN compares false with both bounds, so it is tested for itself.
                return error == std::errc() && after == end && std::isfinite(skill) && skill >= 0.0f && skill <= 1.0f
                           ? std::string()
                           : "expected a number from 0 to 1";
            })
        ->needs(autoplay);
    cli.add_flag("--autoplay-table", options.AutoplayTable,
                 "Print how often the built-in player gets through each level (at skills 0.25, 0.5 and 0.75, 10 "
                 "seeds each, and without input) instead of playing; the saved progress is not touched")
        ->needs(headless)
        ->excludes(autoplay);
    // Zero cannot be asked for, since it is the default by which GameRun knows that no number of
    // attempts ends the run.
    cli.add_option("--levels", options.Levels,
                   "Attempts the built-in player plays (a retry counts as one); the run ends after the last one "
                   "unless --frames ends it first")
        ->check(WholeNumber(1, std::numeric_limits<int>::max()))
        ->needs(autoplay);
    cli.add_flag("--trace", options.Trace,
                 "Log each game-state and final-stage change, each screen that opens or closes, and the ball's "
                 "position once per game second");
    cli.add_flag("--ui-dump", options.UiDump,
                 "At the end of the run, print every active screen with its widgets' names, texts and pixel "
                 "rectangles");
    // GameRun::OpenServices dereferences the parsed outcome of this text without testing it, so a
    // name that does not parse has to be stopped here. The check sees only a given value; the
    // default in RunOptions must be a valid name by itself.
    cli.add_option("--analytics-status", options.AnalyticsStatus,
                   "How the analytics backend's start-up check ends: " + SqliteAnalyticsBackend::CheckOutcomeNames())
        ->check(
            [](const std::string& value)
            {
                return SqliteAnalyticsBackend::ParseCheckOutcome(value)
                           ? std::string()
                           : fmt::format("expected one of {}", SqliteAnalyticsBackend::CheckOutcomeNames());
            });

    // Set before the parse, so it starts as the built-in content folder and the subcommand's own
    // argument replaces it.
    commandLine.ContentToValidate = options.Content;
    CLI::App* validate = cli.add_subcommand("validate-content", "Check a content folder without starting the game");
    validate->add_option("folder", commandLine.ContentToValidate, "Content folder (default: the repository's content/)")
        ->check(CLI::ExistingDirectory);
    CLI::App* analytics = cli.add_subcommand("analytics", "Print the recorded analytics events, oldest first");
    CLI::App* prefs = cli.add_subcommand("prefs", "Print the saved progress");
    CLI::App* leaderboard =
        cli.add_subcommand("leaderboard", "Print the rows the leaderboard screen shows for the saved progress");
    for (CLI::App* subcommand : {validate, analytics, prefs, leaderboard})
    {
        // An option the subcommand does not know goes on to the main parser, so "prefs --data-dir
        // folder" works with the option after the subcommand.
        subcommand->fallthrough();
    }
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        // Help and version exit 0; every usage error exits 2.
        commandLine.ExitStatus = cli.exit(error) == 0 ? 0 : 2;
        return commandLine;
    }
    // Frames holds 600 both by default and after "--frames 600"; only the count tells the two
    // apart, and a window run stops at 600 frames only in the second case.
    options.FramesGiven = frames->count() > 0;
    // A subcommand converts to true once the parse has met it. The first match in this order
    // decides, and with no match Chosen keeps its default, Play.
    if (*validate)
    {
        commandLine.Chosen = Command::ValidateContent;
    }
    else if (*analytics)
    {
        commandLine.Chosen = Command::Analytics;
    }
    else if (*prefs)
    {
        commandLine.Chosen = Command::Prefs;
    }
    else if (*leaderboard)
    {
        commandLine.Chosen = Command::Leaderboard;
    }
    return commandLine;
}
