/*
 * Runs the real executable with its built-in player and judges it from outside, by exit status,
 * printed text and what later commands read back from the data folder. The runs of one test share
 * the fixture's folder, so the game has to be played before prefs and analytics are asked about
 * it. Expected coins come from the shipped settings rather than from a number written here.
 */
#include "tests/app/PinrollProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using AutoplayTest = PinrollTestFixture;

// Reads the reward from the source tree, so the expected balance follows a change of the content.
// A missing file, unreadable JSON or an absent key gives 10.
int ShippedCoinsPerLevel()
{
    std::ifstream file(PINROLL_SOURCE_DIR "/content/Settings/GameSettings.json");
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // for which is_object() is false.
    const nlohmann::json settings = nlohmann::json::parse(file, nullptr, false);
    return settings.is_object() && settings.contains("CoinsPerLevel") ? settings["CoinsPerLevel"].get<int>() : 10;
}

// The lines of text that match pattern, their first group each.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
    {
        if (std::regex_search(line, match, pattern))
        {
            // The match points into line, so the text is copied out before the next getline
            // overwrites it.
            found.push_back(match[1].str());
        }
    }
    return found;
}

TEST_F(AutoplayTest, ThreeLevelsFromAFreshDataFolderSaveTheProgressAndQueueTheEventsInOrder)
{
    const PinrollRun run = RunPinroll("--headless --autoplay --levels 3 " + DataDir());
    ASSERT_EQ(run.Status, 0) << run.Output;
    // The whole line is anchored, but the group holds just "LEVEL n completed". A line with any
    // malformed field drops out of the list, and the comparison below fails.
    const std::regex attempt(R"(^attempt [1-3]: (LEVEL [1-3] completed), pins \d+/\d+, perfects \d+ \(strikes \d+, )"
                             R"(splits \d+\), multiplier X[2-5], coins \d+, game [0-9.]+ s, wall [0-9.]+ s$)");
    EXPECT_EQ(Matches(run.Output, attempt),
              (std::vector<std::string>{"LEVEL 1 completed", "LEVEL 2 completed", "LEVEL 3 completed"}))
        << run.Output;

    const PinrollRun prefs = RunPinroll("prefs " + DataDir());
    ASSERT_EQ(prefs.Status, 0) << prefs.Output;
    for (const std::string& entry : {std::string("LEVEL = 3"), "COINS = " + std::to_string(3 * ShippedCoinsPerLevel()),
                                     std::string("APP_LAUNCHES = 1")})
    {
        // The newline closes the value: without it "LEVEL = 3" would also be found in "LEVEL =
        // 30".
        EXPECT_NE(prefs.Output.find(entry + "\n"), std::string::npos) << entry << "\n" << prefs.Output;
    }

    const PinrollRun analytics = RunPinroll("analytics " + DataDir());
    ASSERT_EQ(analytics.Status, 0) << analytics.Output;
    // Events count levels from 0 while the attempt lines count from 1, so LEVEL 1 is
    // level_started_0. Comparing the whole list also catches duplicates and a stray
    // level_started_3.
    EXPECT_EQ(Matches(analytics.Output, std::regex(R"( (level_\w+)$)")),
              (std::vector<std::string>{"level_started_0", "level_completed_0", "level_started_1", "level_completed_1",
                                        "level_started_2", "level_completed_2"}))
        << analytics.Output;
}

TEST_F(AutoplayTest, ThePlayersOptionsAreCheckedBeforeAnythingRuns)
{
    // columns: arguments, what the usage error names
    const struct
    {
        const char* Arguments;
        // Searched for as a substring: a bare option name accepts any wording, while the longer
        // entries pin the stated range or requirement.
        const char* Names;
    } rows[] = {{"--headless --levels 2", "--levels"},
                {"--headless --autoplay --autoplay-skill 1.5", "--autoplay-skill"},
                {"--headless --autoplay --levels 0", "--levels"},
                {"--headless --autoplay --drag \"1:0\"", "--drag"},
                {"--headless --fps 0", "--fps: expected a whole number from 1 to 1000"},
                {"--headless --fps 2.5", "--fps: expected a whole number from 1 to 1000"},
                {"--fps 30", "--fps requires --headless"},
                {"--autoplay-table", "--autoplay-table requires --headless"},
                {"--headless --autoplay-table --autoplay", "--autoplay"}};
    for (const auto& row : rows)
    {
        const PinrollRun run = RunPinroll(std::string(row.Arguments) + " " + DataDir());
        EXPECT_EQ(run.Status, 2) << row.Arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(row.Names), std::string::npos) << row.Arguments << "\n" << run.Output;
    }
}
} // namespace

TEST_F(AutoplayTest, TheUiDumpAtTheEndOfThePlayedLevelsShowsTheLastFrameThePlayerSaw)
{
    const PinrollRun run = RunPinroll("--headless --autoplay --levels 1 --ui-dump " + DataDir());
    ASSERT_EQ(run.Status, 0) << run.Output;
    // The player's last tap, NEXT, asked for the next level; the run ends on the screen it tapped, not on the next
    // scene before its first frame.
    EXPECT_NE(run.Output.find("NEXT"), std::string::npos) << run.Output;
    // These two absences would hold for empty output as well; the search for NEXT is what shows
    // that a dump was printed.
    EXPECT_EQ(run.Output.find("LOADING"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("TAP TO PLAY"), std::string::npos) << run.Output;
}
