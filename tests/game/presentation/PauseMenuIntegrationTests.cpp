/*
 * Runs the pause menu inside the whole game scene and checks what a pause does to the game clock,
 * the ball and the screens. PausedGame brings a level under way and looks up the menu, the UI
 * parts and the ball; the tests ask for a pause through AppPause::Request, run a frame so that the
 * menu takes it up, and go on through the buttons or a second request. The time scale is global,
 * so PausedGame puts it back to 1 when it goes. The finger reads the unscaled clock, since the
 * scaled one stands still during a pause.
 */
#include "engine/core/AppPause.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiPointerSource.h"
#include "game/gameplay/Ball.h"
#include "game/presentation/PauseMenu.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// Sets the time scale once from within a frame, as the app's kit does when the game is shown again.
struct ClockSetter : ComponentOf<ClockSetter>
{
    float Scale = 1.0f;
    void Update() override
    {
        Time::SetTimeScale(Scale);
        // Switching its own object off ends the updates after this one, so a scale the menu sets
        // later is not overwritten.
        GetGameObject().SetActive(false);
    }
};

// A finger that presses at a game second, moves right by a pixel count each frame, and lifts at another.
class SweepingFinger final : public PointerSource
{
public:
    SweepingFinger(double press, double release, float pixelsPerFrame)
        : _press(press), _release(release), _pixelsPerFrame(pixelsPerFrame)
    {
    }

    PointerState Poll() override
    {
        const double t = Time::UnscaledTime();
        PointerState state;
        // Judged before the latch below is set, so the press is reported in a single poll; the
        // lift works the same way with its own latch.
        state.WentDown = t >= _press && !_pressed;
        _pressed = _pressed || state.WentDown;
        state.WentUp = t >= _release && _pressed && !_released;
        _released = _released || state.WentUp;
        state.IsHeld = _pressed && !_released;
        // Moves in the poll of the press too, but not in that of the lift, where IsHeld is already
        // false.
        _x += state.IsHeld ? _pixelsPerFrame : 0.0f;
        state.Position = Vector2(_x, 900.0f);
        return state;
    }

private:
    double _press;
    double _release;
    float _pixelsPerFrame;
    float _x = 300.0f;
    bool _pressed = false;
    bool _released = false;
};

// The shipped game with its pause screen, a level under way.
class PausedGame
{
public:
    PausedGame()
    {
        Rig.Frames(1);
        Rig.Manager().StartLevel();
        Rig.Frames(30);
    }
    // Also runs when an ASSERT leaves a test early, so a held or slowed clock does not reach the
    // next test.
    ~PausedGame() { Time::SetTimeScale(1.0f); }

    PauseMenu& Menu() { return *Rig.Engine.ActiveScene().FindFirst<PauseMenu>(); }
    GameObject& Part(const char* path)
    {
        return Rig.Engine.ActiveScene().FindFirst<UI>(true)->GetTransform().Find(path)->GetGameObject();
    }
    bool Shown(const char* path) { return Part(path).ActiveInHierarchy(); }
    bool Click(const char* path) { return Part(path).GetComponent<Button>()->Click(); }
    float BallZ() { return Rig.Manager().Ball()->GetTransform().Position().z; }
    // Adding 0.5 rounds to the nearest frame: 1.0 s gives 60.5, cut to 60, and a product just
    // under a whole number loses no frame.
    void Seconds(double seconds) { Rig.Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    GameSceneRig Rig;
};
} // namespace

TEST(PauseMenuTest, LeavingTheGameMidRollPausesItUntilResumeAndAShortCountdown)
{
    PausedGame game;
    ASSERT_FALSE(game.Shown("Pause"));
    EXPECT_TRUE(game.Menu().IsHookIdle(Component::LateUpdateHook)) << "the clock is held only while paused";
    AppPause::Request(AppPause::Reason::Left);
    game.Rig.Frames(1);
    EXPECT_TRUE(game.Menu().IsPaused());
    EXPECT_FALSE(game.Menu().IsHookIdle(Component::LateUpdateHook));
    EXPECT_TRUE(game.Shown("Pause/Panel/Buttons/ResumeButton"));
    const float z = game.BallZ();
    game.Seconds(1.0);
    EXPECT_EQ(game.BallZ(), z) << "the game clock stands still";

    // Coming back: the app's kit shows the game at scale 1, and the pause holds on until the player taps.
    game.Rig.Engine.ActiveScene().CreateObject("Kit").AddComponent<ClockSetter>();
    // The setter overwrites the held clock from within a frame; the ball's unchanged z shows that
    // the menu takes hold of it again before the ball can move.
    game.Seconds(1.0);
    EXPECT_EQ(game.BallZ(), z);
    EXPECT_TRUE(game.Shown("Pause"));

    ASSERT_TRUE(game.Click("Pause/Panel/Buttons/ResumeButton"));
    game.Rig.Frames(1);
    EXPECT_FALSE(game.Shown("Pause/Panel/Buttons"));
    // Collects the label's text at the start and after two steps, \"3\", \"2\" and \"1\", which
    // join to \"321\". The third step, further down, ends the countdown.
    std::string counted = game.Part("Pause/Panel/Countdown").GetComponent<Label>()->Text;
    for (int step = 0; step < 2; ++step)
    {
        game.Seconds(PauseMenu::CountdownStep);
        counted += game.Part("Pause/Panel/Countdown").GetComponent<Label>()->Text;
    }
    EXPECT_EQ(counted, "321");
    EXPECT_EQ(game.BallZ(), z) << "still standing during the countdown";
    game.Seconds(PauseMenu::CountdownStep);
    game.Rig.Frames(10);
    EXPECT_FALSE(game.Shown("Pause"));
    EXPECT_FALSE(game.Menu().IsPaused());
    EXPECT_TRUE(game.Menu().IsHookIdle(Component::LateUpdateHook));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_GT(game.BallZ(), z) << "the ball rolls on";
}

TEST(PauseMenuTest, ADragOnThePauseScreenDoesNotSteerTheBallOnceTheGameGoesOn)
{
    PausedGame game;
    AppPause::Request(AppPause::Reason::Left);
    game.Rig.Frames(1);
    ASSERT_TRUE(game.Menu().IsPaused());
    const float x = game.Rig.Manager().Ball()->GetTransform().Position().x;
    // The finger sweeps 300 px across the pause screen and lifts, all while the game stands still.
    const double now = game.Rig.Engine.UnscaledTime();
    // Held for 0.5 s, about 30 frames at 10 px, which makes the 300 px. The second run below
    // outlasts the lift at 0.6 s.
    SweepingFinger finger(now + 0.1, now + 0.6, 10.0f);
    std::optional<UiPointerSource> pointer;
    game.Rig.Engine.SetPointerSource(&pointer.emplace(game.Rig.Engine, &finger));
    game.Seconds(1.0);
    ASSERT_TRUE(game.Click("Pause/Panel/Buttons/ResumeButton"));
    // Covers the whole countdown and a second of play, time enough for a drag kept from the pause
    // to show in the ball's x.
    game.Seconds(PauseMenu::CountdownStep * PauseMenu::CountdownFrom + 1.0);
    ASSERT_FALSE(game.Menu().IsPaused());
    EXPECT_FLOAT_EQ(game.Rig.Manager().Ball()->GetTransform().Position().x, x);
    // The pointer source and the finger are locals that are destroyed before the game, so the
    // engine must let go of them first.
    game.Rig.Engine.SetPointerSource(nullptr);
}

TEST(PauseMenuTest, EscapeOpensThePauseAndAgainResumesAndOutsidePlayNothingPauses)
{
    PausedGame game;
    // A perfect's slow motion is in force: the game comes back to it.
    Time::SetTimeScale(0.4f);
    AppPause::Request(AppPause::Reason::Back);
    game.Rig.Frames(1);
    ASSERT_TRUE(game.Menu().IsPaused());
    // The same request that opened the pause now starts the countdown, hence the wait for all its
    // steps and 0.1 s more.
    AppPause::Request(AppPause::Reason::Back);
    game.Seconds(PauseMenu::CountdownStep * PauseMenu::CountdownFrom + 0.1);
    EXPECT_FALSE(game.Menu().IsPaused());
    EXPECT_EQ(Time::TimeScale(), 0.4f);
    Time::SetTimeScale(1.0f);

    game.Rig.Manager().LevelFailed();
    AppPause::Request(AppPause::Reason::Left);
    game.Rig.Frames(1);
    EXPECT_FALSE(game.Menu().IsPaused()) << "no pause once the level has ended";
}

TEST(PauseMenuTest, RetryPlaysTheLevelAgainAtOnceAndMenuGoesBackToItsMenu)
{
    // columns: the button, the state of the new scene
    const struct
    {
        const char* Button;
        GameState State;
    } rows[] = {{"Pause/Panel/Buttons/RetryButton", GameState::Game},
                {"Pause/Panel/Buttons/MenuButton", GameState::Menu}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Button);
        PausedGame game;
        Time::SetTimeScale(0.4f);
        // Matches the slowed clock: 0.02 s times 0.4 is 0.008 s. Leaving by a button must reset
        // both values, unlike resuming, which brings the slow scale back.
        Time::SetFixedDeltaTime(0.008f);
        AppPause::Request(AppPause::Reason::Left);
        game.Rig.Frames(1);
        ASSERT_TRUE(game.Click(row.Button));
        game.Rig.Frames(2);
        // Menu and Shown search the active scene at each call, so the checks below read the new
        // scene and not the one that was paused.
        EXPECT_EQ(game.Rig.Manager().GameState(), row.State);
        EXPECT_FALSE(game.Menu().IsPaused());
        EXPECT_FALSE(game.Shown("Pause"));
        EXPECT_EQ(Time::TimeScale(), 1.0f) << "the new scene runs on the normal clock";
        EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
    }
}
