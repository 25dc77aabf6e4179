/*
 * Checks how pointer states become a drag in pixels and how that drag becomes sideways movement of
 * the ball. Queued pointers give exact states frame by frame for the rules of pressing, holding
 * and releasing, while a finger path defined over time is sampled at different frame lengths to
 * show that the result does not depend on them. Input is read after a frame's physics steps, so a
 * drag moves the ball in a later frame than the one that read it, and the expected positions allow
 * for that.
 */
#include "tests/game/gameplay/GameplayRig.h"

#include "engine/core/Screen.h"
#include "engine/platform/ScriptedPointerSource.h"
#include "game/gameplay/InputManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The y is fixed because these tests check sideways movement alone.
PointerState Pointer(bool down, bool held, bool up, float x)
{
    return PointerState{down, held, up, Vector2(x, 300.0f)};
}

TEST(InputManagerTest, MeasuresTheDragOnlyInTheGameState)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    QueuedPointer pointer;
    rig.Engine.SetPointerSource(&pointer);
    rig.Frames(1);
    GameManager& manager = rig.Manager();
    const InputManager& input = *Services::Instance()->InputManager();
    ASSERT_EQ(&input, rig.Engine.ActiveScene().FindFirst<InputManager>()) << "the registry knows the input";

    const auto game = [&]
    {
        manager.StartLevel();
    };
    // A legal name for a variable: final is special in C++ only after a class name or a member
    // function's declarator.
    const auto final = [&]
    {
        manager.OnEventBallReachedFinalArea();
    };
    // columns: what happens before the frame, the pointer in the frame, dragging and displacement after it
    struct Row
    {
        std::function<void()> Before;
        PointerState Frame;
        bool Dragging;
        float Displacement;
        const char* What;
    };
    // The rows are one continuous sequence, each building on the x recorded before. Row eight
    // shows it: the last x recorded in Game is 110, so 150 gives 40; had the 300 seen outside Game
    // or without a press been recorded, it would give -150.
    const Row rows[] = {
        {game, Pointer(true, true, false, 100), true, 0, "the press frame keeps the old displacement"},
        {{}, Pointer(false, true, false, 130), true, 30, "held: pixels since the last frame"},
        {{}, Pointer(false, true, false, 130), true, 0, "held still"},
        {{}, Pointer(false, true, false, 110), true, -20, "to the left"},
        {final, Pointer(false, true, false, 300), true, -20, "outside Game nothing is read"},
        {{}, Pointer(false, false, true, 300), true, -20, "a release outside Game is not seen"},
        {game, Pointer(false, false, false, 300), true, -20, "no pointer activity changes nothing"},
        {{}, Pointer(false, true, false, 150), true, 40, "held from before: against the last recorded x"},
        {{}, Pointer(false, false, true, 150), false, 0, "the release zeroes"},
        {{}, Pointer(true, true, false, 700), true, 0, "a new press starts from 0"},
    };
    for (const Row& row : rows)
    {
        // An empty std::function tests as false, so rows written with {} leave the state as it is.
        if (row.Before)
        {
            row.Before();
        }
        // One state is queued per frame; with an empty queue the pointer would report itself as
        // released and at rest.
        pointer.Frames.push_back(row.Frame);
        rig.Frames(1);
        EXPECT_EQ(input.IsDragging(), row.Dragging) << row.What;
        EXPECT_FLOAT_EQ(input.CurrentDisplacementX(), row.Displacement) << row.What;
    }
}

TEST(InputManagerTest, TheFirstPressInMenuStartsTheLevelAndBeginsTheDrag)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    Result<std::vector<ScriptedPointerSource::Entry>> script = ScriptedPointerSource::Parse("0.5:12");
    ScriptedPointerSource pointer(script.Value());
    rig.Engine.SetPointerSource(&pointer);
    // 20 frames are 0.4 s, so the press scripted for 0.5 s has not happened yet.
    rig.Frames(20);
    EXPECT_EQ(rig.Manager().GameState(), GameState::Menu);
    EXPECT_EQ(rig.BallPosition().z, -1.0f) << "the ball waits in Menu";

    rig.RunUntil([&] { return rig.Manager().GameState() == GameState::Game; }, 1.0);
    const InputManager& input = *Services::Instance()->InputManager();
    EXPECT_TRUE(input.IsDragging());
    EXPECT_EQ(input.CurrentDisplacementX(), 0.0f) << "the starting press is a fresh press, not a jump from x 0";
    rig.Frames(1);
    // The first frame after the press already carries the full 12 pixels of the script.
    EXPECT_FLOAT_EQ(input.CurrentDisplacementX(), 12.0f);
}

TEST(InputManagerTest, TheBallSteersByTheDragPerPhysicsStepWithinTheLane)
{
    // columns: lane width, sensitivity, pixels per frame, the ball's x after each of three steps
    struct Row
    {
        float Lane;
        float Sensitivity;
        float Pixels;
        float X[3];
    };
    const float width = static_cast<float>(Screen::Width());
    // A step moves the ball by pixels / screen width × sensitivity: a tenth of the width gives
    // 0.1, or 0.2 at sensitivity 2. With a lane of 0.3 the limit is 0.15, so the third step stops
    // there instead of at 0.2.
    const Row rows[] = {
        {1.0f, 1.0f, width / 10, {0.0f, 0.1f, 0.2f}},    // the press frame moves nothing
        {1.0f, 2.0f, -width / 10, {0.0f, -0.2f, -0.4f}}, // the sensitivity scales the step
        {0.3f, 1.0f, width / 10, {0.0f, 0.1f, 0.2f}},    // clamped at half the lane width
    };
    for (const Row& row : rows)
    {
        GameplayRig rig(GameplayRig::FinalRoad,
                        [&](GameSettings& settings)
                        {
                            settings.BallBarrierMaxDeltaX = row.Lane;
                            settings.BallDisplacementSensitivityX = row.Sensitivity;
                        });
        QueuedPointer pointer;
        rig.Engine.SetPointerSource(&pointer);
        rig.Frames(1);
        rig.Manager().StartLevel();
        float x = 500.0f;
        pointer.Frames.push_back(Pointer(true, true, false, x));
        for (int i = 0; i < 3; ++i)
        {
            // The assignment yields the new x, so each queued state lies one drag further than the
            // one before it.
            pointer.Frames.push_back(Pointer(false, true, false, x += row.Pixels));
        }
        // Input is read after the physics steps of its frame: each step applies the previous frame's drag.
        rig.Frames(1);
        for (float expected : row.X)
        {
            // The first of these frames applies the press, which has no displacement, and then
            // reads the first move; the second applies that move. This is why X starts with 0 and
            // the third queued move does not show yet.
            rig.Frames(1);
            const float limit = 0.5f * row.Lane;
            EXPECT_NEAR(rig.BallPosition().x, std::clamp(expected, -limit, limit), 1e-5f)
                << row.Lane << " " << row.Sensitivity << " " << row.Pixels;
        }
    }
}

TEST(InputManagerTest, WithoutADragTheBallKeepsItsXEvenOutsideTheLane)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    rig.Frames(1);
    rig.Manager().StartLevel();
    // Placed by hand beyond the lane's edge: clamping belongs to steering, so with no drag x must
    // come back exactly as it was set.
    rig.Ball().GetTransform().SetPosition(Vector3(2.0f, 0.25f, -1.0f));
    rig.Frames(30);
    EXPECT_EQ(rig.BallPosition().x, 2.0f);
    EXPECT_EQ(rig.BallPosition().y, 0.25f) << "a ball that never jumped stays exactly at its height";
    // 30 steps of 0.02 at speed 1 carry the ball 0.6 forward, from -1 to -0.4.
    EXPECT_NEAR(rig.BallPosition().z, -1.0f + 30 * 0.02f, 1e-4f);
}

// One finger path in game seconds from the start: pressed at 0.1 s, a steady drag of 400 px/s for 0.6 s, three single
// moves of 60 px, a slow drag back to the left, and a last move of 30 px in the frame the finger lifts.
class FingerPath final : public PointerSource
{
public:
    static constexpr double MoveTimes[] = {1.0, 1.3, 1.6};
    static constexpr float MovePixels = 60.0f;
    static constexpr double ReleaseTime = 2.4;
    // 240 + 180 - 60 + 30 = 390 pixels to the right in all. It has to be kept in line with X(),
    // which spells out the same moves over time.
    static constexpr float TotalPixels = 400.0f * 0.6f + 3 * MovePixels - 150.0f * 0.4f + 30.0f;

    explicit FingerPath(double start) : _start(start) {}

    PointerState Poll() override
    {
        const double t = Time::CurrentTime() - _start;
        PointerState state;
        state.Position = Vector2(X(t), 300.0f);
        // The _pressed and _released flags make the press and the release each show in a single
        // poll, the first at or after its time, however long the frames are.
        state.WentDown = t >= 0.1 && !_pressed;
        _pressed = _pressed || state.WentDown;
        state.WentUp = t >= ReleaseTime && _pressed && !_released;
        _released = _released || state.WentUp;
        // True from the press frame on and already false in the release frame, so the last 30
        // pixels arrive together with WentUp and have to be counted there.
        state.IsHeld = _pressed && !_released;
        return state;
    }

private:
    // The position depends on time alone, so skipped or extra polls cannot change the total. At
    // 1.0 s it is 300 + 240 + 60 = 600, and from 2.4 s on it is 690.
    static float X(double t)
    {
        float x = 300.0f + 400.0f * static_cast<float>(std::clamp(t - 0.2, 0.0, 0.6));
        for (const double move : MoveTimes)
        {
            x += t >= move ? MovePixels : 0.0f;
        }
        x -= 150.0f * static_cast<float>(std::clamp(t - 1.8, 0.0, 0.4));
        return x + (t >= ReleaseTime ? 30.0f : 0.0f);
    }

    double _start;
    bool _pressed = false;
    bool _released = false;
};

struct Sample
{
    // Seconds since the finger path began, not the engine's own clock.
    double Time;
    float X;
};

// Plays the finger path on frames of the given lengths (cycled) and returns the ball's x after every frame.
std::vector<Sample> PlayFingerPath(const std::vector<double>& frameSeconds)
{
    GameplayRig rig(GameplayRig::FinalRoad,
                    [](GameSettings& settings)
                    {
                        // A slow ball covers about 1.35 units in the 2.7 s of play, so the level
                        // is still in Game at the end, and the wide lane keeps clamping from
                        // hiding any movement.
                        settings.BallSpeed = 0.5f;
                        settings.BallBarrierMaxDeltaX = 100.0f;
                        settings.BallDisplacementSensitivityX = 2.0f;
                    });
    rig.Frames(1);
    // The level is already running when the finger goes down, so the press begins a drag and is
    // not needed to start the game.
    rig.Manager().StartLevel();
    FingerPath finger(Time::CurrentTime());
    rig.Engine.SetPointerSource(&finger);
    const double start = Time::CurrentTime();
    std::vector<Sample> samples;
    // The 0.3 s after the release leave time for physics steps to apply the move made in the
    // release frame.
    for (std::size_t frame = 0; Time::CurrentTime() - start < FingerPath::ReleaseTime + 0.3; ++frame)
    {
        // Frames shorter than the 0.02 s step can pass without any physics step and long ones can
        // hold several, so drags must be carried over and not applied twice.
        rig.Engine.Frame(frameSeconds[frame % frameSeconds.size()]);
        samples.push_back({Time::CurrentTime() - start, rig.BallPosition().x});
    }
    EXPECT_EQ(rig.Manager().GameState(), GameState::Game);
    return samples;
}

// With before set, returns the x of the last sample earlier than time, otherwise that of the first
// sample later than it. For samples at 0.9 and 1.1 and a time of 1.0 these are the two values.
// Past either end it falls back to the first or last sample; the list must not be empty.
float XAt(const std::vector<Sample>& samples, double time, bool before)
{
    float x = samples.front().X;
    for (const Sample& sample : samples)
    {
        if (before ? sample.Time >= time : sample.Time > time)
        {
            return before ? x : sample.X;
        }
        x = sample.X;
    }
    return x;
}

TEST(InputManagerTest, EveryPixelMovesTheBallAlikeAtEveryFrameRateAndNoMoveIsLost)
{
    std::vector<double> jittered;
    // A fixed start value gives the same uneven frames in each run, so a failure can be repeated.
    // The unsigned arithmetic wraps by definition.
    std::uint32_t random = 12345;
    for (int i = 0; i < 97; ++i)
    {
        random = random * 1664525u + 1013904223u;
        // The shift leaves 24 bits and 16777216 is 2^24, so the fraction lies in 0 to just below 1
        // and the length in 4 to just below 50 ms.
        jittered.push_back(0.004 + 0.046 * static_cast<double>(random >> 8) / 16777216.0);
    }
    // columns: frame lengths, what they are
    struct Row
    {
        std::vector<double> Frames;
        std::string What;
    };
    const std::vector<Row> rows = {{{1.0 / 30}, "30 fps"},   {{1.0 / 60}, "60 fps"},   {{1.0 / 90}, "90 fps"},
                                   {{1.0 / 120}, "120 fps"}, {{1.0 / 144}, "144 fps"}, {jittered, "4 to 50 ms frames"}};
    // The 2.0 is the sensitivity set in PlayFingerPath; the two must change together.
    const float unitsPerPixel = 2.0f / static_cast<float>(Screen::Width());
    const float expected = FingerPath::TotalPixels * unitsPerPixel;
    for (const Row& row : rows)
    {
        const std::vector<Sample> samples = PlayFingerPath(row.Frames);
        ASSERT_FALSE(samples.empty());
        // One percent of 390 pixels is 3.9, so losing the last 30 pixels or a single move of 60
        // fails clearly.
        EXPECT_NEAR(samples.back().X, expected, 0.01f * expected) << row.What;
        for (const double move : FingerPath::MoveTimes)
        {
            // The window from just before the move to 0.1 s after it holds no other motion, as the
            // steady drags run from 0.2 to 0.8 s and 1.8 to 2.2 s. The 0.1 s cover the longest
            // frame of 50 ms and the step that applies the move.
            const float moved = XAt(samples, move + 0.1, false) - XAt(samples, move, true);
            EXPECT_NEAR(moved, FingerPath::MovePixels * unitsPerPixel, 1e-3f * FingerPath::MovePixels * unitsPerPixel)
                << row.What << ": the single move at " << move << " s";
        }
    }
}
} // namespace
