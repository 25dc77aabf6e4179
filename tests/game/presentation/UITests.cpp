/*
 * Drives the game manager through its states and checks what the HUD does in response: which
 * screens are open, what the level and points labels read, which emoticons appear and where the
 * buttons lead. The tests build a HudRig, in some cases with settings adjusted through
 * Setup::Prepare, and run a first frame before they call the manager. Time passes only when a test
 * runs frames or seconds, so a check straight after a manager call sees the immediate reaction,
 * and delays are tested by a reading on either side of the moment they end.
 */
#include "engine/core/Log.h"
#include "tests/game/presentation/HudRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
// Every game-state and final-stage notification, each with the screens shown once the HUD (subscribed earlier) has
// reacted to it: "game Final: Menu".
class ScreenLog
{
public:
    // Keeps a reference to the rig, which must therefore outlive the log. Both callbacks write to
    // the same list, so the entries of the two subjects stand in the order in which they were
    // notified.
    explicit ScreenLog(HudRig& rig) : _rig(rig)
    {
        GameManager& manager = rig.Manager();
        _game =
            manager.GameStateSubject().Subscribe([this](const GameState& state) { Record("game " + ToString(state)); });
        _final = manager.FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                            { Record("final " + ToString(state)); });
        // Drops whatever was recorded while subscribing, so the log starts with the first change
        // made afterwards.
        Seen.clear();
    }
    ~ScreenLog()
    {
        // The callbacks hold a pointer to this log, so both subscriptions have to end before it is
        // destroyed; the manager goes on living in the rig.
        _game->Dispose();
        _final->Dispose();
    }

    std::vector<std::string> Seen;

private:
    void Record(const std::string& what) { Seen.push_back(what + ": " + _rig.ShownScreens()); }

    HudRig& _rig;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _game;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _final;
};

HudRig::Setup WithDefeatDelay(float delay)
{
    HudRig::Setup setup;
    // The delay is captured by value because the function has returned by the time the rig calls
    // Prepare.
    setup.Prepare = [delay](GameSettings& settings, DebugSettings&)
    {
        settings.DefeatDelay = delay;
    };
    return setup;
}

HudRig::Setup WithPinPoints(int points)
{
    HudRig::Setup setup;
    setup.Prepare = [points](GameSettings& settings, DebugSettings&)
    {
        settings.BallHitPinPoints = points;
    };
    return setup;
}
} // namespace

TEST(UITest, ShowsTheScreensOfEachGameStateAndFinalStageState)
{
    // With no delay the failure screen opens within the LevelFailed call, so the log can record it
    // without running a frame.
    HudRig rig(WithDefeatDelay(0.0f));
    rig.Frames(1);
    EXPECT_EQ(rig.ShownScreens(), "Menu");
    {
        // Through the final stage; Final itself and the final stage's return to Empty change nothing.
        ScreenLog log(rig);
        GameManager& manager = rig.Manager();
        manager.Final();
        manager.FinalPositionReached();
        manager.FinalShoot(FinalMultiplier::X3);
        manager.LevelCompleted();
        EXPECT_THAT(log.Seen, ElementsAre("game Final: Menu", "final Positioning: Game", "final User: Game Final",
                                          "final Shooting: Game", "game LevelCompleted: LevelPerfect",
                                          "final Empty: LevelPerfect"));
        manager.StartLevel();
        manager.LevelFailed();
        // The six wildcards stand for the entries checked above; only the last two are new. The
        // failure screen opens beside the Game screen and does not replace it.
        EXPECT_THAT(log.Seen, ElementsAre(::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_,
                                          ::testing::_, "game Game: Game", "game LevelFailed: Game LevelFailed"));
    }
}

TEST(UITest, TheTraceLogsEveryScreenThatOpensOrClosesLoadingIncluded)
{
    HudRig::Setup setup;
    setup.WithTrace = true;
    HudRig rig(setup);
    // Capturing begins before the first frame, because that frame already opens and closes
    // screens.
    LogCapture capture;
    rig.Frames(1);
    rig.Manager().StartLevel();
    std::vector<std::string> screens;
    for (const std::string& line : capture.Infos())
    {
        // Keeps only the lines about screens, so other log output cannot disturb the exact order
        // compared below.
        if (line.find(": screen ") != std::string::npos)
        {
            screens.push_back(line);
        }
    }
    // The template has every screen shown: Loading closes the others, Menu then replaces Loading.
    EXPECT_THAT(screens, ElementsAre("Trace 0.02 s: screen Menu closed", "Trace 0.02 s: screen Game closed",
                                     "Trace 0.02 s: screen Final closed", "Trace 0.02 s: screen LevelCompleted closed",
                                     "Trace 0.02 s: screen LevelPerfect closed",
                                     "Trace 0.02 s: screen LevelFailed closed", "Trace 0.02 s: screen DebugUI closed",
                                     "Trace 0.02 s: screen Loading closed", "Trace 0.02 s: screen Menu opened",
                                     "Trace 0.02 s: screen Menu closed", "Trace 0.02 s: screen Game opened"));
}

TEST(UITest, TheMenuShowsTheDebugPanelOnlyInADevelopmentBuildWithUseDebugUI)
{
    // columns: development build, UseDebugUI, screens in Menu
    struct Row
    {
        bool Development;
        bool UseDebugUI;
        const char* Shown;
    };
    // Both conditions must hold for the panel to open; the last two rows each switch one of them
    // off.
    const Row rows[] = {{true, true, "Menu DebugUI"}, {true, false, "Menu"}, {false, true, "Menu"}};
    for (const Row& row : rows)
    {
        HudRig::Setup setup;
        setup.Prepare = [&row](GameSettings&, DebugSettings& debug)
        {
            debug.UseDebugUI = row.UseDebugUI;
        };
        HudRig rig(setup);
        // Has to be set before the first frame, in which the Menu opens and the choice about the
        // panel shows.
        DevelopmentBuild::Override(row.Development);
        rig.Frames(1);
        EXPECT_EQ(rig.ShownScreens(), row.Shown) << row.Development << " " << row.UseDebugUI;
    }
}

TEST(UITest, TheFailureScreenWaitsDefeatDelaySecondsOfGameTime)
{
    // columns: DefeatDelay, time scale, real seconds after the failure with the Game screen alone, then shown with
    // the failure screen
    struct Row
    {
        float Delay;
        float TimeScale;
        double StillWaiting;
        double Shown;
    };
    // The delay counts game time: 1 s at time scale 0.5 takes 2 real seconds, hence the readings
    // at 1.9 and 2.1. The last row shows that the setting itself is used and not a fixed second.
    const Row rows[] = {{1.0f, 1.0f, 0.9, 1.1}, {1.0f, 0.5f, 1.9, 2.1}, {0.25f, 1.0f, 0.2, 0.3}};
    for (const Row& row : rows)
    {
        HudRig rig(WithDefeatDelay(row.Delay));
        rig.Frames(1);
        rig.Manager().StartLevel();
        Time::SetTimeScale(row.TimeScale);
        rig.Frames(1);
        rig.Manager().LevelFailed();
        // Read before another frame runs, to show that the failure call itself opens nothing when
        // there is a delay.
        EXPECT_EQ(rig.ShownScreens(), "Game") << row.Delay << " " << row.TimeScale;
        rig.Seconds(row.StillWaiting);
        EXPECT_EQ(rig.ShownScreens(), "Game") << row.Delay << " " << row.TimeScale;
        // Runs only the difference, so the total since the failure equals the Shown column: 0.9 +
        // 0.2 = 1.1 in the first row.
        rig.Seconds(row.Shown - row.StillWaiting);
        EXPECT_EQ(rig.ShownScreens(), "Game LevelFailed") << row.Delay << " " << row.TimeScale;
    }
}

TEST(UITest, ALaterScreenChangeOrAReloadDropsThePendingFailureScreen)
{
    {
        HudRig rig(WithDefeatDelay(1.0f));
        rig.Frames(1);
        rig.Manager().StartLevel();
        rig.Manager().LevelFailed();
        rig.Seconds(0.5);
        // Final leaves the open screens as they are, yet it must cancel the failure screen, which
        // was due 0.5 s later. The 2 s that follow go well past that moment.
        rig.Manager().Final();
        rig.Seconds(2.0);
        EXPECT_EQ(rig.ShownScreens(), "Game");
    }
    {
        HudRig rig(WithDefeatDelay(1.0f));
        rig.Frames(1);
        rig.Manager().StartLevel();
        rig.Manager().LevelFailed();
        rig.Seconds(0.5);
        // The reload comes halfway through the delay. The manager is fetched from the rig again
        // afterwards, so the checks read the new scene's state.
        rig.Manager().RetryLevel();
        rig.Seconds(2.0);
        EXPECT_EQ(rig.Manager().GameState(), GameState::Menu);
        EXPECT_EQ(rig.ShownScreens(), "Menu") << "the new scene's HUD knows nothing of the old one's failure";
    }
}

TEST(UITest, ACompletedLevelShowsThePerfectScreenOnlyWithEveryPinDown)
{
    // columns: pins knocked down of 3 (one point each), screen shown
    struct Row
    {
        int KnockedDown;
        const char* Shown;
    };
    const Row rows[] = {{3, "LevelPerfect"}, {2, "LevelCompleted"}};
    for (const Row& row : rows)
    {
        // At one point a pin the points equal the number of pins down, so 3 of 3 is perfect and 2
        // of 3 is not.
        HudRig rig(WithPinPoints(1));
        const std::vector<Pin*> pins = rig.AddPinGroup(3);
        rig.Frames(1);
        // Stops here if the group was not counted, since the choice of screen depends on comparing
        // with this total.
        ASSERT_EQ(rig.Manager().TotalPinCount(), 3);
        for (int i = 0; i < row.KnockedDown; ++i)
        {
            rig.Manager().OnEventPinKnockedDown(*pins[static_cast<std::size_t>(i)]);
        }
        rig.Manager().LevelCompleted();
        EXPECT_EQ(rig.ShownScreens(), row.Shown) << row.KnockedDown;
    }
}

TEST(UITest, ShowsTheLevelNumberFromOneAndThePointsAgainstThePinTotal)
{
    HudRig rig(WithPinPoints(1));
    // The stored level index starts at zero and the label adds one, so 4 reads as LEVEL 5.
    rig.Store.SetInt("LEVEL", 4);
    rig.AddPinGroup(3);
    rig.Frames(1);
    EXPECT_EQ(rig.Text("Menu/Level"), "LEVEL 5");
    rig.Seconds(1.5);
    EXPECT_EQ(rig.Text("Game/Points"), "0/3");
    EXPECT_EQ(rig.Text("LevelCompleted/Points"), "0 on 3 pins!");
}

TEST(UITest, CountsThePointsUpOverOneSecondRoundingHalvesToEven)
{
    HudRig rig(WithPinPoints(4));
    const std::vector<Pin*> pins = rig.AddPinGroup(5);
    rig.Frames(1);
    // Longer than the one second a count takes, so no earlier count can mix with the one started
    // below.
    rig.Seconds(1.5);
    rig.Manager().OnEventPinKnockedDown(*pins[0]);
    // Frames of 1/8 s: the count passes 0, 0.5, 1, ..., 4; 0.5 and 2.5 go down, 1.5 and 3.5 up.
    std::vector<std::string> texts{rig.Text("Game/Points")};
    // Four points in one second make half a point per 1/8 s frame. Eight frames complete the
    // count, and the ninth shows that it stays at 4.
    for (int frame = 0; frame < 9; ++frame)
    {
        rig.Engine.RunFrames(1, 0.125);
        texts.push_back(rig.Text("Game/Points"));
    }
    EXPECT_THAT(texts, ElementsAre("0/5", "0/5", "1/5", "2/5", "2/5", "2/5", "3/5", "4/5", "4/5", "4/5"));
    EXPECT_EQ(rig.Text("LevelCompleted/Points"), "4 on 5 pins!");
}

TEST(UITest, TheCountWritesThePointsTextsOnlyWhenTheNumberChanges)
{
    HudRig rig(WithPinPoints(4));
    const std::vector<Pin*> pins = rig.AddPinGroup(5);
    rig.Frames(1);
    rig.Seconds(1.5);
    rig.Manager().OnEventPinKnockedDown(*pins[0]);
    // Three frames bring the count to 1.5, which rounds up to 2.
    rig.Engine.RunFrames(3, 0.125);
    ASSERT_EQ(rig.Text("Game/Points"), "2/5");
    // A mark in the label stays through the frames that count 2 again (2.5 rounds to 2) and goes with the 3.
    rig.Get<Label>("Game/Points").Text = "mark";
    std::vector<std::string> texts;
    // These frames count 2, 2.5 and 3. The first two still round to 2 and must not touch the
    // label, so the mark survives until the third.
    for (int frame = 0; frame < 3; ++frame)
    {
        rig.Engine.RunFrames(1, 0.125);
        texts.push_back(rig.Text("Game/Points"));
    }
    EXPECT_THAT(texts, ElementsAre("mark", "mark", "3/5"));
}

TEST(UITest, ASecondCountStartsFromItsOwnPreviousPointsWhileTheFirstRuns)
{
    HudRig rig(WithPinPoints(4));
    const std::vector<Pin*> pins = rig.AddPinGroup(5);
    rig.Frames(1);
    rig.Seconds(1.5);
    rig.Manager().OnEventPinKnockedDown(*pins[0]);
    // Half a second into the first count from 0 to 4, so it shows 2 and has another half second to
    // run.
    rig.Engine.RunFrames(4, 0.125);
    EXPECT_EQ(rig.Text("Game/Points"), "2/5");
    rig.Manager().OnEventPinKnockedDown(*pins[1]);
    EXPECT_EQ(rig.Text("Game/Points"), "4/5") << "the new count starts at its PreviousPoints, not at the shown 2";
    // Six frames add 3 to the second count's start of 4, giving 7. The first count reaches its end
    // after four of them and must not stop the second or overwrite its text.
    rig.Engine.RunFrames(6, 0.125);
    EXPECT_EQ(rig.Text("Game/Points"), "7/5") << "the first count ended meanwhile; the second goes on";
    // Ten frames in all since the second knock, two more than its count needs, so it rests at its
    // target of 8.
    rig.Engine.RunFrames(4, 0.125);
    EXPECT_EQ(rig.Text("Game/Points"), "8/5");
    EXPECT_EQ(rig.Text("LevelCompleted/Points"), "8 on 5 pins!");
}

TEST(UITest, AWholeGroupDuringPlayGetsTheEmoticonOfItsSizeForTenSeconds)
{
    // columns: pins in the whole group, emoticon created (empty for none)
    struct Row
    {
        int Total;
        const char* Emoticon;
    };
    // Sizes 2 and 10 have emoticons of their own, 5 to 7 share one, and 8 and above share another
    // apart from 10. The rows on both sides of each limit pin down where the choice changes; 11
    // shows that the strike is for exactly ten.
    const Row rows[] = {{0, ""},
                        {1, ""},
                        {2, "SplitEmoticon"},
                        {3, ""},
                        {4, ""},
                        {5, "GoodEmoticon"},
                        {6, "GoodEmoticon"},
                        {7, "GoodEmoticon"},
                        {8, "VeryGoodEmoticon"},
                        {9, "VeryGoodEmoticon"},
                        {10, "StrikeEmoticon"},
                        {11, "VeryGoodEmoticon"},
                        {40, "VeryGoodEmoticon"}};
    HudRig rig;
    rig.Frames(1);
    rig.Manager().StartLevel();
    Transform& parent = rig.Object("Game/Emoticons").GetTransform();
    // The copies are made when the screens start; a resolved group shows one.
    const int made = parent.ChildCount();
    // Collects the active children by address, because several copies of one emoticon carry the
    // same name and could not be told apart by it.
    const auto shown = [&parent]
    {
        std::vector<const GameObject*> objects;
        for (const Transform* child : parent.Children())
        {
            if (child->GetGameObject().ActiveSelf())
            {
                objects.push_back(&child->GetGameObject());
            }
        }
        return objects;
    };
    for (const Row& row : rows)
    {
        // Emoticons from earlier rows are still on screen, since no frame runs within the loop.
        // The new one is found by comparing with the set shown before the call.
        const std::vector<const GameObject*> before = shown();
        // Both numbers are the same, which makes it a whole group: all of its pins are down.
        rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{row.Total, row.Total});
        std::string created;
        for (const GameObject* object : shown())
        {
            if (std::find(before.begin(), before.end(), object) == before.end())
            {
                created = object->Name();
            }
        }
        EXPECT_EQ(created, row.Emoticon) << row.Total;
    }
    // Nine of the thirteen rows name an emoticon. All nine were shown at the same game time, so
    // they also disappear together, between 9.9 and 10.1 s.
    EXPECT_EQ(shown().size(), 9u);
    rig.Seconds(9.9);
    EXPECT_EQ(shown().size(), 9u);
    rig.Seconds(0.2);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(parent.ChildCount(), made) << "no copy was made meanwhile";
}

TEST(UITest, PinGroupsGetAFeedbackTextInAnyStateButAnEmoticonOnlyDuringPlay)
{
    HudRig rig;
    rig.Frames(1);
    rig.Manager().Final();
    rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{10, 10});
    EXPECT_EQ(rig.Text("Game/Feedback"), "10 on 10 pins");
    const std::vector<Transform*>& emoticons = rig.Object("Game/Emoticons").GetTransform().Children();
    EXPECT_TRUE(std::none_of(emoticons.begin(), emoticons.end(),
                             [](const Transform* emoticon) { return emoticon->GetGameObject().ActiveSelf(); }))
        << "no emoticon in the Final state";

    // The group's size comes first and the pins knocked down second, so {10, 7} reads "7 on 10
    // pins".
    rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{10, 7});
    EXPECT_EQ(rig.Text("Game/Feedback"), "7 on 10 pins");
    rig.Manager().OnEventPinsKnockDownResolved(PinKnockDownResult{10, 0});
    EXPECT_EQ(rig.Text("Game/Feedback"), "7 on 10 pins") << "no pin down, no text";
}

TEST(UITest, TheButtonsStartTheLevelAndReloadItForANextLevelOrARetry)
{
    {
        HudRig rig;
        rig.Frames(1);
        EXPECT_TRUE(rig.Get<Button>("Menu/Start").Click());
        EXPECT_EQ(rig.Manager().GameState(), GameState::Game);
    }
    // columns: the button, the saved level after its reload
    struct Row
    {
        const char* Button;
        int Level;
    };
    // Starting from saved level 2, Next ends at 3, while Retry ends at 2 even after a completed
    // level.
    const Row rows[] = {
        {"LevelCompleted/Next", 3}, {"LevelPerfect/Next", 3}, {"LevelCompleted/Retry", 2}, {"LevelFailed/Retry", 2}};
    for (const Row& row : rows)
    {
        HudRig rig;
        rig.Store.SetInt("LEVEL", 2);
        rig.Frames(1);
        rig.Manager().StartLevel();
        // The part before the slash names the screen: "LevelPerfect/Next" gives "LevelPerfect". It
        // decides both how the level ends and which screen is opened below.
        const std::string screen = std::string(row.Button).substr(0, std::string(row.Button).find('/'));
        // The completion itself keeps the next level's index; the buttons only reload.
        screen == "LevelFailed" ? rig.Manager().LevelFailed() : rig.Manager().LevelCompleted();
        // The rig has no pins here, and a completion without pins opens LevelPerfect, so the
        // LevelCompleted screen has to be opened by hand before its button is clicked.
        rig.Object(screen).SetActive(true);
        EXPECT_TRUE(rig.Get<Button>(row.Button).Click()) << row.Button;
        // Gives the reload time to take place and the new scene time to fill in its labels.
        rig.Frames(2);
        EXPECT_EQ(rig.Store.GetInt("LEVEL"), row.Level) << row.Button;
        EXPECT_EQ(rig.Manager().GameState(), GameState::Menu) << row.Button << ": a fresh scene";
        EXPECT_EQ(rig.Text("Menu/Level"), "LEVEL " + std::to_string(row.Level + 1)) << row.Button;
    }
}

TEST(UITest, AMissingScreenOrButtonIsReportedOnceAndTheRestWorks)
{
    // Each replacement works on the result of the one before, so the final layout lacks all three
    // references at once.
    std::string hud = HudRig::Replaced(HudRig::Hud(), R"("Loading": "Loading")", R"("Loading": null)");
    hud = HudRig::Replaced(hud, R"("_startLevelButton": "Menu/Start")", R"("_startLevelButton": null)");
    hud = HudRig::Replaced(hud, R"("_levelPointsText": "Game/Points")", R"("_levelPointsText": null)");
    HudRig::Setup setup;
    setup.HudJson = hud;
    HudRig rig(setup);
    LogCapture capture;
    rig.Frames(1);
    // Called on the manager directly, because the HUD has no start button to react to in this
    // layout.
    rig.Manager().StartLevel();
    // A further frame after the state change would bring a repeated report to light; the exact
    // list below allows each message once.
    rig.Frames(1);
    std::vector<std::string> hudErrors;
    for (const std::string& error : capture.Errors())
    {
        if (error.starts_with("UI "))
        {
            hudErrors.push_back(error);
        }
    }
    EXPECT_THAT(hudErrors, ElementsAre("UI \"Hud\": Loading is not set", "UI \"Hud\": _startLevelButton is not set"))
        << "an absent points text is skipped silently";
    EXPECT_TRUE(rig.Object("Loading").ActiveSelf()) << "a screen the HUD does not know stays as authored";
    // Loading stays open beside Game because the HUD has no reference with which to close it; the
    // remaining screens still switch as usual.
    EXPECT_EQ(rig.ShownScreens(), "Loading Game");
}
