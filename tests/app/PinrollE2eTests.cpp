/*
 * Checks the executable's command line from the shell: a headless start, refused arguments,
 * content validation, the inspection commands and the leaderboard. Each test compares the exit
 * status and searches the combined output for a telling part. The fixture names a data folder but
 * leaves it uncreated, so a test that plants files there has to create it first, and the others
 * begin with none.
 */
#include "tests/app/PinrollProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
using PinrollTest = PinrollTestFixture;

TEST_F(PinrollTest, AHeadlessRunOnAFreshDataFolderEndsInMenuAndQueuesTheStartedEvent)
{
    const PinrollRun run = RunPinroll("--headless --frames 30 " + DataDir());
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("GameManager - New Game State: Loading"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("GameManager - New Game State: Menu"), std::string::npos) << run.Output;
    EXPECT_TRUE(fs::exists(_data / "prefs.db"));

    // A second process reads the queue, so the event must have reached the disk before the first
    // one ended.
    const PinrollRun analytics = RunPinroll("analytics " + DataDir());
    EXPECT_EQ(analytics.Status, 0) << analytics.Output;
    EXPECT_NE(analytics.Output.find(" level_started_0\n"), std::string::npos) << analytics.Output;
}

TEST_F(PinrollTest, UsageErrorsAndUnusableDataFoldersGiveTheirExitStatus)
{
    struct Row
    {
        std::string Arguments;
        int Status;
        const char* Says;
    };
    fs::create_directories(_data);
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // run. Being a regular file, it cannot hold "sub", which makes the third row's folder
    // impossible to create.
    std::ofstream(_data / "file") << "not a folder";
    // arguments, exit status, part of what it prints
    const Row rows[] = {
        {"--bogus", 2, "--bogus"},
        {"--frames many", 2, "--frames"},
        {"--headless --frames 1 --data-dir " + (_data / "file" / "sub").string(), 1, "Cannot create the data folder"},
        {"--version", 0, "pinroll "},
    };
    for (const Row& row : rows)
    {
        // Nothing is appended here: a row that needs a data folder carries its own.
        const PinrollRun run = RunPinroll(row.Arguments);
        EXPECT_EQ(run.Status, row.Status) << row.Arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(row.Says), std::string::npos) << row.Arguments << "\n" << run.Output;
    }
}

TEST_F(PinrollTest, ValidateContentPassesTheShippedContentAndListsEveryProblemOfABrokenCopy)
{
    const PinrollRun shipped = RunPinroll("validate-content " PINROLL_SOURCE_DIR "/content");
    EXPECT_EQ(shipped.Status, 0) << shipped.Output;

    // The recursive copy creates "content" but not its missing parents, so the parent comes first.
    fs::create_directories(_data);
    const fs::path broken = _data / "content";
    fs::copy(PINROLL_SOURCE_DIR "/content", broken, fs::copy_options::recursive);
    // This replaces the copied settings, while the next line adds a new chunk file. With two
    // faults in two files, a validator that stopped at the first would fail one of the searches
    // below.
    std::ofstream(broken / "Settings" / "GameSettings.json") << R"({"BallSped": 3})";
    std::ofstream(broken / "Chunks" / "GeneralChunks" / "Broken.json") << R"({"components": [{"type": "Nope"}]})";
    const PinrollRun run = RunPinroll("validate-content " + broken.string());
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("BallSped"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("unknown component \"Nope\""), std::string::npos) << run.Output;
}
} // namespace

namespace
{
TEST_F(PinrollTest, InspectionCommandsReportADamagedFileAndLeaveItAsItIs)
{
    fs::create_directories(_data);
    const std::string garbage(8192, 'x');
    for (const char* file : {"prefs.db", "analytics.db"})
    {
        std::ofstream(_data / file, std::ios::binary) << garbage;
    }
    for (const char* command : {"prefs", "analytics"})
    {
        const PinrollRun run = RunPinroll(std::string(command) + " " + DataDir());
        EXPECT_EQ(run.Status, 1) << command << "\n" << run.Output;
        EXPECT_NE(run.Output.find("damaged"), std::string::npos) << command << "\n" << run.Output;
    }
    // Read back after both commands have run, so a change by either command to either file shows.
    for (const char* file : {"prefs.db", "analytics.db"})
    {
        std::ifstream in(_data / file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, garbage) << file;
    }
}

TEST_F(PinrollTest, TheLeaderboardCommandRanksAFreshPlayerAmongTheShippedNames)
{
    const PinrollRun run = RunPinroll("leaderboard " + DataDir());
    EXPECT_EQ(run.Status, 0) << run.Output;
    // The mark "> " is on the player's own row, rank 81. The next two checks want the rows ten
    // above (71) and nine below (90).
    EXPECT_NE(run.Output.find("> #81 "), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("#71 "), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("#90 "), std::string::npos) << run.Output;
}
} // namespace
