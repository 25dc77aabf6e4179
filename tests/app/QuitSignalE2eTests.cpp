#include "tests/app/ChildProcess.h"
#include "tests/app/PinrollProcess.h"
#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
TEST(QuitSignal, SigtermAndSigintEndAnEndlessRunAfterItsFrameWithProgressSaved)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        // A data folder of its own for each run, removed however the test ends.
        const TempFolder folder;
        const fs::path& data = folder.Path();
        {
            ChildProcess run({PINROLL_EXECUTABLE, "--headless", "--frames", "2147483647", "--data-dir", data.string()});
            ASSERT_TRUE(run.Started()) << name;
            // The menu state means the scene is up and frames are running.
            ASSERT_TRUE(run.WaitForOutput("New Game State: Menu", 60s)) << name << "\n" << run.Output();
            run.Signal(signal);
            const std::optional<int> status = run.WaitForExit(60s);
            ASSERT_TRUE(status) << name << ": still running or ended by a signal\n" << run.Output();
            EXPECT_EQ(*status, 0) << name << "\n" << run.Output();
            EXPECT_NE(run.Output().find("Quit requested: stopping after frame "), std::string::npos) << name << "\n"
                                                                                                     << run.Output();
        }
        // Both stores were closed in order: nothing is left in their write-ahead logs, and what the run recorded
        // is there.
        for (const char* leftover : {"prefs.db-wal", "analytics.db-wal"})
        {
            EXPECT_FALSE(fs::exists(data / leftover)) << name << ": " << leftover;
        }
        const PinrollRun listing = RunPinroll("analytics --data-dir '" + data.string() + "'");
        EXPECT_EQ(listing.Status, 0) << name;
        const std::string& events = listing.Output;
        EXPECT_NE(events.find(" level_started_0\n"), std::string::npos) << name << "\n" << events;
    }
}
} // namespace
