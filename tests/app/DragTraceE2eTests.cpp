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
    // The pointer starts in the middle of the screen, on the menu's start button: pressed at 1 s (and released at
    // 1.1 s), it starts the level. Pressed again at 1.5 s, 2.7 pixels a frame for a second (162 pixels of a 1080 pixel
    // screen, BallDisplacementSensitivityX 2.0) moves the ball 0.3 to the right, onto the line of the first level's
    // right-hand two-pin group and its perfect spot; from 2.5 s on the pointer holds still.
    const PinrollRun run =
        RunPinroll("--headless --frames 4500 --trace --drag \"1:0,1.1:up,1.5:2.7,2.5:0,10:up\" " + DataDir());
    ASSERT_EQ(run.Status, 0) << run.Output;

    struct Change
    {
        double Time;
        std::string What;
    };
    struct Sample
    {
        double Time;
        float X;
    };
    std::vector<Change> changes;
    std::vector<Sample> ball;
    const std::regex changeLine(R"(Trace ([0-9.]+) s: (game state|final stage) (\w+))");
    const std::regex ballLine(R"(Trace ([0-9.]+) s: ball at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
    std::smatch match;
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);)
    {
        if (std::regex_search(line, match, changeLine))
        {
            changes.push_back({std::stod(match[1].str()), match[2].str() + " " + match[3].str()});
        }
        else if (std::regex_search(line, match, ballLine))
        {
            ball.push_back({std::stod(match[1].str()), std::stof(match[2].str())});
        }
    }
    std::vector<std::string> seen;
    for (const Change& change : changes)
    {
        seen.push_back(change.What);
    }
    const std::vector<std::string> expected = {"game state Loading", "game state Menu",         "game state Game",
                                               "game state Final",   "final stage Positioning", "final stage User"};
    ASSERT_EQ(seen, expected) << run.Output;
    EXPECT_NEAR(changes[2].Time, 1.0, 0.02) << "the press on the start button starts the level, not the release";

    ASSERT_GT(ball.size(), 60u) << "one position a game second";
    EXPECT_NEAR(ball.front().Time, 1.0, 0.02);
    EXPECT_EQ(ball.front().X, 0.0f) << "still in Menu at 1 s";
    // Between the end of the drag and the final area, where the ball glides to its launch point.
    const double finalTime = changes[3].Time;
    int held = 0;
    for (const Sample& sample : ball)
    {
        if (sample.Time >= 3.0 && sample.Time < finalTime)
        {
            EXPECT_NEAR(sample.X, 0.3f, 0.02f) << "steered right, then held, at " << sample.Time << " s";
            ++held;
        }
    }
    EXPECT_GE(held, 3) << run.Output;
    EXPECT_NE(run.Output.find("Perfect with pins 2"), std::string::npos) << "through the two-pin group's perfect spot";
}

TEST_F(DragTraceTest, AScriptThatDoesNotReadIsAUsageError)
{
    const PinrollRun run = RunPinroll("--headless --frames 1 --drag \"1:4,0.5:up\" " + DataDir());
    EXPECT_EQ(run.Status, 2) << run.Output;
    EXPECT_NE(run.Output.find("entry 2 \"0.5:up\": the time goes back"), std::string::npos) << run.Output;
}
} // namespace
