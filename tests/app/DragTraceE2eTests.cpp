#include "tests/app/PinrollProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using DragTraceTest = PinrollTestFixture;

TEST_F(DragTraceTest, AScriptedDragStartsTheLevelSteersIntoAPinGroupAndReachesTheFinalArea)
{
    // Pressed at 1 s, which starts the level; 4.32 pixels a frame on a 1080 pixel screen for a second of 50 physics
    // steps moves the ball 0.2 to the right, onto the line of the shipped two-pin group and its perfect spot.
    const PinrollRun run = RunPinroll("--headless --frames 4500 --trace --drag \"1:4.32,2:0,10:up\" " + DataDir());
    ASSERT_EQ(run.Status, 0) << run.Output;

    std::vector<std::string> changes;
    std::vector<float> ballX;
    const std::regex change(R"(Trace [0-9.]+ s: (game state|final stage) (\w+))");
    const std::regex ball(R"(Trace [0-9.]+ s: ball at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
    std::smatch match;
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);)
    {
        if (std::regex_search(line, match, change))
        {
            changes.push_back(match[1].str() + " " + match[2].str());
        }
        else if (std::regex_search(line, match, ball))
        {
            ballX.push_back(std::stof(match[1].str()));
        }
    }
    const std::vector<std::string> expected = {"game state Loading", "game state Menu",         "game state Game",
                                               "game state Final",   "final stage Positioning", "final stage User"};
    EXPECT_EQ(changes, expected) << run.Output;
    ASSERT_GT(ballX.size(), 60u) << "one position a game second";
    EXPECT_EQ(ballX.front(), 0.0f) << "still in Menu at 1 s";
    EXPECT_NEAR(ballX[10], 0.2f, 0.02f) << "steered right, then held";
    EXPECT_NE(run.Output.find("Perfect with pins 2"), std::string::npos) << "through the two-pin group's perfect spot";
}

TEST_F(DragTraceTest, AScriptThatDoesNotReadIsAUsageError)
{
    const PinrollRun run = RunPinroll("--headless --frames 1 --drag \"1:4,0.5:up\" " + DataDir());
    EXPECT_EQ(run.Status, 2) << run.Output;
    EXPECT_NE(run.Output.find("entry 2 \"0.5:up\": the time goes back"), std::string::npos) << run.Output;
}
} // namespace
