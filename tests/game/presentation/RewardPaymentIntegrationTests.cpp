/*
 * Checks how many coins a completed level pays, by tapping the real buttons and comparing the
 * reward on the screen with the coins in the store. CompletedLevel seeds the store with a balance,
 * plays the first level to its end and stays on the completed or the perfect screen. Its Tap arms
 * the TapPointer at a button's centre and runs one frame, in which the engine polls the pointer
 * and the UI handles the tap. The tests then read the screen through Text and Shown, and the store
 * through Saved.
 */
#include "engine/core/PointerSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/gameplay/Pin.h"
#include "game/presentation/CoinTextHandler.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The coins in the store before the level, so that a payment shows as the difference from 100.
constexpr std::int32_t Balance = 100;

// Taps where it is told, a press and a release in one frame, and otherwise leaves the pointer up.
class TapPointer : public PointerSource
{
public:
    PointerState Poll() override
    {
        PointerState state;
        state.Position = _at;
        // The exchange clears the flag as it reads it, so one TapAt gives one tap however many
        // polls follow.
        state.WentDown = state.WentUp = std::exchange(_tap, false);
        return state;
    }
    void TapAt(Vector2 at)
    {
        _at = at;
        _tap = true;
    }

private:
    Vector2 _at{0.0f};
    bool _tap = false;
};

// The shipped completed screen after the first level, played through the pointer: every tap goes through the UI's
// hit test at the centre of the button on the screen, as a finger's would.
class CompletedLevel
{
public:
    // Rig is declared before the pointer members and so is built first, which _finger needs for
    // its reference to the engine.
    explicit CompletedLevel(bool perfect)
        : Rig([](PersistentStore& store) { store.SetInt("COINS", Balance); }), _finger(Rig.Engine, &_pointer)
    {
        // The UI's input state is global and may still hold something from an earlier test.
        UiInput::Reset();
        Rig.Engine.SetPointerSource(&_finger);
        Rig.Frames(1);
        Rig.Manager().StartLevel();
        if (perfect)
        {
            // A perfect level is reached by reporting all pins under the road as knocked down,
            // with no ball rolled; this has to come before LevelCompleted.
            for (Pin* pin : Rig.Find("Road")->GetComponentsInChildren<Pin>())
            {
                Rig.Manager().OnEventPinKnockedDown(*pin);
            }
        }
        Rig.Manager().LevelCompleted();
        Rig.Frames(30);
    }
    // _finger is destroyed before Rig, the reverse of their declaration, so the engine must drop
    // it here.
    ~CompletedLevel() { Rig.Engine.SetPointerSource(nullptr); }

    // Taps the button at that path under the screens and lets a frame pass; false when it is not on the screen.
    bool Tap(const char* path)
    {
        GameObject* button = Screens().Find(path) ? &Screens().Find(path)->GetGameObject() : nullptr;
        // A button that exists but is hidden counts as missing: no tap is armed and no frame runs.
        if (!button || !button->ActiveInHierarchy())
        {
            return false;
        }
        const Rect rect = RectLayout::PixelRectOf(*button);
        _pointer.TapAt(Vector2(rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f));
        Rig.Frames(1);
        return true;
    }
    std::string Text(const char* path) { return Screens().Find(path)->GetGameObject().GetComponent<Label>()->Text; }
    int Shown() { return std::stoi(Text("LevelCompleted/Panel/Reward/Win")); }
    std::int32_t Saved() { return Rig.Store.GetInt("COINS"); }
    const Transform& Screens() { return Rig.Engine.ActiveScene().FindFirst<UI>(true)->GetTransform(); }
    std::int32_t PerLevel() { return Rig.Content->GameSettings().CoinsPerLevel; }

    GameSceneRig Rig;

private:
    TapPointer _pointer;
    UiPointerSource _finger;
};
} // namespace

TEST(RewardPaymentTest, StoppingTheRoulettePaysTheRewardItShowsOnceAndTheCounterCountsUpToIt)
{
    CompletedLevel level(false);
    ASSERT_EQ(level.Saved(), Balance + level.PerLevel()) << "the completion pays the level's coins";
    const int shown = level.Shown();
    ASSERT_GT(shown, level.PerLevel()) << "the pointer lies on a tile: "
                                       << level.Text("LevelCompleted/Panel/Reward/Times");
    ASSERT_TRUE(level.Tap("LevelCompleted/Panel/Reward/StopButton"));
    EXPECT_EQ(level.Saved(), Balance + shown) << "the reward the screen showed, the level's coins included";
    EXPECT_EQ(level.Shown(), shown) << "the texts keep the reward taken";
    const std::string counter = level.Text("Coins/Panel/Balance");
    EXPECT_LT(std::stoi(counter), Balance + shown) << "the counter counts up, it does not jump";
    // The cast drops a part of a frame, and two more frames let the counter reach its end.
    level.Rig.Engine.RunFrames(static_cast<int>(CoinTextHandler::CountDuration * 60.0f) + 2,
                               GameSceneRig::FrameSeconds);
    EXPECT_EQ(level.Text("Coins/Panel/Balance"), std::to_string(Balance + shown));

    // Neither a second stop, nor the standard reward afterwards, nor NEXT pays again.
    level.Tap("LevelCompleted/Panel/Reward/StopButton");
    // The results of this tap and the one before are left unchecked, as either button may be gone
    // by now; what counts is that the saved coins stay the same.
    level.Tap("LevelCompleted/Panel/Reward/Enough");
    ASSERT_TRUE(level.Tap("LevelCompleted/Panel/NextButton"));
    EXPECT_EQ(level.Saved(), Balance + shown);
    level.Rig.Frames(1);
    EXPECT_EQ(level.Rig.Manager().GameState(), GameState::Menu) << "NEXT went on to the next level";
    EXPECT_EQ(level.Rig.Store.GetInt("LEVEL"), 1);
    // A further second of frames would bring out a payment that arrives late.
    level.Rig.Frames(60);
    EXPECT_EQ(level.Saved(), Balance + shown);
}

TEST(RewardPaymentTest, NextWithoutAStopPaysTheRewardShownAtTheTap)
{
    CompletedLevel level(false);
    // Read with no frame between it and the tap, so it is the reward on the screen when the finger
    // comes down.
    const int shown = level.Shown();
    ASSERT_TRUE(level.Tap("LevelCompleted/Panel/NextButton"));
    EXPECT_EQ(level.Saved(), Balance + shown);
    EXPECT_EQ(level.Rig.Store.GetInt("LEVEL"), 1);
}

TEST(RewardPaymentTest, TheStandardRewardRetryAndThePerfectScreenPayTheLevelsCoinsOnly)
{
    // columns: perfect level, the button tapped, the level saved afterwards
    const struct
    {
        bool Perfect;
        const char* Button;
        std::int32_t Level;
    } rows[] = {
        {false, "LevelCompleted/Panel/Reward/Enough", 1},
        {false, "LevelCompleted/Panel/CompletedRetryButton", 0},
        {true, "LevelPerfect/Panel/PerfectNextButton", 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Button);
        // A new game for each row, so the balance starts at 100 again and the level at 0.
        CompletedLevel level(row.Perfect);
        if (!row.Perfect)
        {
            EXPECT_EQ(level.Text("LevelCompleted/Panel/Reward/Enough/Caption"),
                      std::to_string(level.PerLevel()) + " is enough");
        }
        ASSERT_TRUE(level.Tap(row.Button)) << "the button is on the screen";
        level.Rig.Frames(1);
        EXPECT_EQ(level.Rig.Manager().GameState(), GameState::Menu) << "the tap went on";
        level.Rig.Frames(60);
        EXPECT_EQ(level.Saved(), Balance + level.PerLevel());
        // Retry stays on level 0 though its coins are paid; the other two buttons move on to 1.
        EXPECT_EQ(level.Rig.Store.GetInt("LEVEL"), row.Level);
    }
}
