/*
 * Feeds scripted pointer input to an Engine and reads the result through Input, frame by frame. A
 * script is a list of time:movement entries separated by commas; Parse turns it into entries or an
 * error, and the source plays them as game time passes. The source is attached by pointer, so each
 * test that uses an engine detaches it at the end.
 */
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/ScriptedPointerSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(ScriptedPointerSourceTest, PressesMovesAndReleasesAtTheScriptedGameSeconds)
{
    // The movement is in pixels per frame and holds until the next entry. The press at 0.1 leaves
    // x at 540, the next three frames add 5 each to reach 555, and from 0.3 on each frame takes
    // off 2.
    Result<std::vector<ScriptedPointerSource::Entry>> script = ScriptedPointerSource::Parse("0.1:5,0.3:-2,0.4:up");
    ASSERT_TRUE(script) << script.Error();
    ScriptedPointerSource source(script.Value());
    Engine engine;
    engine.SetPointerSource(&source);

    // columns: went down, held, went up, pointer x (frames of 0.05 s, the pointer starts at x 540)
    struct Row
    {
        bool Down;
        bool Held;
        bool Up;
        float X;
    };
    const Row rows[] = {
        {false, false, false, 540}, // 0.05
        {true, true, false, 540},   // 0.10: the press frame rests
        {false, true, false, 545},  // 0.15
        {false, true, false, 550},  // 0.20
        {false, true, false, 555},  // 0.25
        {false, true, false, 553},  // 0.30: the new speed applies at once
        {false, true, false, 551},  // 0.35
        {false, false, true, 551},  // 0.40
        {false, false, false, 551}, // 0.45
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        engine.Frame(0.05);
        const Row& row = rows[i];
        EXPECT_EQ(Input::GetPointerDown(), row.Down) << "frame " << i + 1;
        EXPECT_EQ(Input::GetPointer(), row.Held) << "frame " << i + 1;
        EXPECT_EQ(Input::GetPointerUp(), row.Up) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(Input::PointerPosition().x, row.X) << "frame " << i + 1;
        // Scripts move the pointer sideways only, so y keeps its starting value.
        EXPECT_FLOAT_EQ(Input::PointerPosition().y, 960.0f);
    }
    engine.SetPointerSource(nullptr);
}

TEST(ScriptedPointerSourceTest, ThePointerStaysOnTheScreenWhateverTheScriptSays)
{
    Result<std::vector<ScriptedPointerSource::Entry>> script = ScriptedPointerSource::Parse("0:3e38,0.35:-3e38");
    ASSERT_TRUE(script) << script.Error();
    ScriptedPointerSource source(script.Value());
    Engine engine;
    engine.SetPointerSource(&source);
    // columns: pointer x after each frame of 0.1 s on the 1080 pixels wide screen
    const float xs[] = {540, 1080, 1080, 0, 0};
    // The first frame is the press and rests at 540, the second is held at the right edge. The
    // entry at 0.35 falls between two frames and takes effect at 0.4, where x stops at 0. Two
    // steps of 3e38 added without a limit would overflow a float, so the position has to be
    // limited on each frame.
    for (std::size_t i = 0; i < std::size(xs); ++i)
    {
        engine.Frame(0.1);
        EXPECT_FLOAT_EQ(Input::PointerPosition().x, xs[i]) << "frame " << i + 1;
    }
    engine.SetPointerSource(nullptr);
}

TEST(ScriptedPointerSourceTest, AScriptThatDoesNotReadSoNamesTheEntry)
{
    // columns: script, part of the message
    struct Row
    {
        std::string Script;
        std::string Says;
    };
    // An empty script counts as one empty entry, and a trailing comma adds an empty entry after
    // it, so both are refused. Entries are numbered from 1.
    const Row rows[] = {
        {"", "entry 1 \"\": no colon"},
        {"1:4,2", "entry 2 \"2\": no colon"},
        {"x:4", "entry 1 \"x:4\": the time is not a number"},
        {"-1:4", "the time is not a number of seconds of 0 or more"},
        {"2:4,1:up", "entry 2 \"1:up\": the time goes back"},
        {"1:fast", "the movement is neither a number of pixels nor up"},
        {"1:4,", "entry 2 \"\""},
    };
    for (const Row& row : rows)
    {
        Result<std::vector<ScriptedPointerSource::Entry>> parsed = ScriptedPointerSource::Parse(row.Script);
        ASSERT_FALSE(parsed) << row.Script;
        EXPECT_NE(parsed.Error().find(row.Says), std::string::npos) << row.Script << ": " << parsed.Error();
        // Whatever the mistake, the message also states the expected form.
        EXPECT_NE(parsed.Error().find("expected T:DX"), std::string::npos);
    }
    // A time of 0, fractions and a negative movement are all valid, and up becomes a release
    // instead of a movement.
    Result<std::vector<ScriptedPointerSource::Entry>> parsed = ScriptedPointerSource::Parse("0:0,1.5:-3.5,2:up");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed.Value().size(), 3u);
    EXPECT_DOUBLE_EQ(parsed.Value()[1].Time, 1.5);
    EXPECT_FLOAT_EQ(parsed.Value()[1].DeltaX, -3.5f);
    EXPECT_TRUE(parsed.Value()[2].Release);
}
} // namespace
