#include "tests/game/gameplay/GameplayRig.h"

#include "engine/core/Screen.h"
#include "engine/platform/ScriptedPointerSource.h"
#include "game/gameplay/InputManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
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
        if (row.Before)
        {
            row.Before();
        }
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
    rig.Frames(20);
    EXPECT_EQ(rig.Manager().GameState(), GameState::Menu);
    EXPECT_EQ(rig.BallPosition().z, -1.0f) << "the ball waits in Menu";

    rig.RunUntil([&] { return rig.Manager().GameState() == GameState::Game; }, 1.0);
    const InputManager& input = *Services::Instance()->InputManager();
    EXPECT_TRUE(input.IsDragging());
    EXPECT_EQ(input.CurrentDisplacementX(), 0.0f) << "the starting press is a fresh press, not a jump from x 0";
    rig.Frames(1);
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
            pointer.Frames.push_back(Pointer(false, true, false, x += row.Pixels));
        }
        // Input is read after the physics steps of its frame: each step applies the previous frame's drag.
        rig.Frames(1);
        for (float expected : row.X)
        {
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
    rig.Ball().GetTransform().SetPosition(Vector3(2.0f, 0.25f, -1.0f));
    rig.Frames(30);
    EXPECT_EQ(rig.BallPosition().x, 2.0f);
    EXPECT_EQ(rig.BallPosition().y, 0.25f) << "a ball that never jumped stays exactly at its height";
    EXPECT_NEAR(rig.BallPosition().z, -1.0f + 30 * 0.02f, 1e-4f);
}
} // namespace
