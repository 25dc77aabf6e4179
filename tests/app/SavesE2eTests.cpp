// Saved progress as a player and a developer meet it: a second game on the same folder, a full disk, the look-only
// commands beside a running game, and command-line values that would wrap or overflow.
#include "tests/app/ChildProcess.h"
#include "tests/app/PinrollProcess.h"
#include "tests/engine/platform/SmallDisk.h"
#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// The error lines of a run's output: log lines marked "[error]", and usage errors, which come without the mark.
int CountLines(const std::string& output)
{
    // Counts newline characters, whatever the lines hold, so 1 means a single finished line and a
    // last line without a newline is not counted.
    return static_cast<int>(std::count(output.begin(), output.end(), '\n'));
}

TEST(SavesE2e, ASecondGameOnTheFolderSaysSoInOneLineWhileTheLookOnlyCommandsStillRead)
{
    const TempFolder folder;
    const std::string data = folder.Path().string();
    // The largest int as frame count keeps this game running for the whole test. It is declared
    // after the folder and so destroyed before it: the process is killed before its files go.
    ChildProcess first({PINROLL_EXECUTABLE, "--headless", "--frames", "2147483647", "--data-dir", data});
    ASSERT_TRUE(first.Started());
    // Without this wait the second game could start first and be the one that runs.
    ASSERT_TRUE(first.WaitForOutput("New Game State: Menu", 60s)) << first.Output();

    const PinrollRun second = RunPinroll("--headless --frames 10 --data-dir '" + data + "'");
    EXPECT_EQ(second.Status, 4) << second.Output;
    EXPECT_NE(second.Output.find("The game is already running with the data folder " + data), std::string::npos)
        << second.Output;
    EXPECT_EQ(CountLines(second.Output), 1) << second.Output;

    for (const char* command : {"prefs", "analytics", "leaderboard"})
    {
        const PinrollRun look = RunPinroll(std::string(command) + " --data-dir '" + data + "'");
        EXPECT_EQ(look.Status, 0) << command << "\n" << look.Output;
    }
    const PinrollRun prefs = RunPinroll("prefs --data-dir '" + data + "'");
    // A second game that had got as far as counting its launch would have left 2 here.
    EXPECT_NE(prefs.Output.find("APP_LAUNCHES = 1"), std::string::npos) << "the second game changed nothing\n"
                                                                        << prefs.Output;
}

TEST(SavesE2e, TheLookOnlyCommandsCreateNoMissingFolder)
{
    const TempFolder folder;
    // A child of the temporary folder that nothing creates, so its existence later can be blamed
    // on the command just run.
    const fs::path missing = folder.Path() / "not-yet";
    for (const char* command : {"prefs", "analytics", "leaderboard"})
    {
        const PinrollRun look = RunPinroll(std::string(command) + " --data-dir '" + missing.string() + "'");
        EXPECT_EQ(look.Status, 0) << command << "\n" << look.Output;
        EXPECT_FALSE(fs::exists(missing)) << command;
    }
}

TEST(SavesE2e, CountsAndSeedsTakeWholeDecimalNumbersInRangeAndSayTheRangeInOneLine)
{
    // columns: the option, a part of its one-line refusal
    struct Row
    {
        const char* Option;
        const char* Says;
    };
    // The values are ones that a lax parser would let through. 99999999999 cut to 32 bits becomes
    // 1215752191, -1 as an unsigned 64-bit number becomes the top of the seed range, and 1e39 is
    // infinity as a float. A nan is neither below 0 nor above 1, so a test for being outside the
    // range misses it.
    const Row rows[] = {
        {"--autoplay --levels 0", "--levels: expected a whole number from 1 to 2147483647"},
        {"--autoplay --levels 0x10", "--levels: expected a whole number from 1 to 2147483647"},
        {"--frames 0x10", "--frames: expected a whole number from 0 to 2147483647"},
        {"--frames 99999999999", "--frames: expected a whole number from 0 to 2147483647"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--autoplay --autoplay-skill nan", "--autoplay-skill: expected a number from 0 to 1"},
        {"--autoplay --autoplay-skill 1e39", "--autoplay-skill: expected a number from 0 to 1"},
    };
    const TempFolder folder;
    for (const Row& row : rows)
    {
        const PinrollRun run = RunPinroll("--headless " + std::string(row.Option) + " --data-dir '" +
                                          (folder.Path() / "data").string() + "'");
        EXPECT_EQ(run.Status, 2) << row.Option << "\n" << run.Output;
        EXPECT_NE(run.Output.find(row.Says), std::string::npos) << row.Option << "\n" << run.Output;
        // A size limit in place of a line count: the refusal must not bring a long help text with
        // it.
        EXPECT_LT(run.Output.size(), 200u) << row.Option << "\n" << run.Output;
    }
    // Checked once after the loop, since a folder made by any row would still be there.
    EXPECT_FALSE(fs::exists(folder.Path() / "data")) << "a refused command line touches no folder";
}

TEST(SavesE2e, AHugeDragKeepsTheBallOnTheRoadAndTheRunEnds)
{
    const TempFolder folder;
    // 3e38 is just below the largest float, about 3.4e38, so doubling it or adding two such steps
    // gives infinity, and infinity minus infinity gives nan. The drag turns round at 4 s to push
    // both ways.
    const PinrollRun run = RunPinroll("--headless --frames 900 --trace --drag '1:0,1.1:up,1.5:3e38,4:-3e38,6:up' "
                                      "--data-dir '" +
                                      folder.Path().string() + "'");
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_EQ(run.Output.find("nan"), std::string::npos) << run.Output;
    // The comma ties the search to a printed coordinate, so a word such as "info" does not fail
    // it.
    EXPECT_EQ(run.Output.find("inf,"), std::string::npos) << run.Output;
}

TEST(SavesE2e, StartingOnAFullDiskIsOneLineAndExitStatusOneWithNoFileLeft)
{
    SmallDisk disk(512 * 1024);
    if (!disk.Mounted())
    {
        GTEST_SKIP() << disk.Why();
    }
    const fs::path data = disk.Path() / "data";
    // Made before the disk is filled, when there is still room for it, so that the game fails on
    // its own files and not on the folder.
    fs::create_directories(data);
    disk.Fill();
    const PinrollRun run = RunPinroll("--headless --frames 10 --data-dir '" + data.string() + "'");
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("the disk is full"), std::string::npos) << run.Output;
    EXPECT_EQ(CountLines(run.Output), 1) << run.Output;
    // The message is evaluated on failure alone, when the folder has an entry to name; on an empty
    // folder this iterator could not be dereferenced.
    EXPECT_TRUE(fs::is_empty(data)) << fs::directory_iterator(data)->path();
}

TEST(SavesE2e, WhenTheDiskFillsDuringPlayTheBalanceShownIsTheBalanceKept)
{
    // Larger than the disk of the start-up test, because here the game must get going before the
    // space runs out.
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.Mounted())
    {
        GTEST_SKIP() << disk.Why();
    }
    const fs::path data = disk.Path() / "data";
    ChildProcess run({PINROLL_EXECUTABLE, "--headless", "--autoplay", "--levels", "3", "--data-dir", data.string()});
    ASSERT_TRUE(run.Started());
    // Filling the disk waits for play to begin; any earlier and this would test a failed start.
    ASSERT_TRUE(run.WaitForOutput("New Game State: Game", 60s)) << run.Output();
    disk.Fill();
    const std::optional<int> status = run.WaitForExit(120s);
    ASSERT_TRUE(status) << run.Output();
    // Unlike a full disk at the start, one that fills during play does not fail the run.
    EXPECT_EQ(*status, 0) << run.Output();
    // Whatever the disk took and refused, the last attempt line reports the balance that is on it.
    const std::string& output = run.Output();
    const std::size_t last = output.rfind("attempt 3: ");
    ASSERT_NE(last, std::string::npos) << output;
    // 6 is the length of "coins ", and the number runs up to the next comma: "coins 30, game"
    // gives "30".
    const std::size_t coins = output.find("coins ", last) + 6;
    const std::string shown = output.substr(coins, output.find(',', coins) - coins);

    disk.Unfill();
    const PinrollRun prefs = RunPinroll("prefs --data-dir '" + data.string() + "'");
    EXPECT_EQ(prefs.Status, 0) << prefs.Output;
    const std::size_t kept = prefs.Output.find("COINS = ");
    // 8 is the length of "COINS = ". With the entry at 0 and its newline at 10, the length is 10 -
    // 0 - 8 = 2, as in "30". No entry at all means that no balance was stored, which has to match
    // a shown 0.
    EXPECT_EQ(kept == std::string::npos ? "0" : prefs.Output.substr(kept + 8, prefs.Output.find('\n', kept) - kept - 8),
              shown)
        << output << prefs.Output;
}
} // namespace
