/*
 * Plays the game headlessly with AutoPlayer acting as the finger: UiPointerSource feeds its
 * pointer to the engine, and each finished attempt arrives as an AttemptReport through
 * OnAttemptFinished. Two tests share Play, at full skill and at none, on the shipped content; the
 * third assembles an engine by hand on content whose level can't start. Screen, input, logging,
 * preferences and analytics are process-wide, so what a run redirects is put back after its engine
 * is gone.
 */
#include "game/autoplay/AutoPlayer.h"

#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "tests/game/core/GameSceneRig.h"
#include "tests/game/scene/ValidContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Game time no run of the shipped levels needs: a player that stops making progress ends the run.
constexpr int MaxFrames = 60 * 60 * 30;

// The shipped game played from a fresh store by the built-in player, through the screens' buttons as a person
// plays, on the fixed frame clock of a headless run.
std::vector<AttemptReport> Play(float skill, int attempts)
{
    // Input state outlives an engine, so a press left by an earlier test is cleared before the run
    // and again after it.
    Screen::Set(1080, 1920);
    UiInput::Reset();
    Log::SetQuiet(true);
    std::vector<AttemptReport> reports;
    AutoPlayer player(skill, attempts, 7);
    player.OnAttemptFinished.AddListener([&reports](const AttemptReport& report) { reports.push_back(report); });
    // The rig lives only for this block, so it is torn down while the log is still quiet. Without
    // content the reports stay empty, and the callers' size checks fail.
    if (GameSceneRig rig; rig.Content)
    {
        UiPointerSource finger(rig.Engine, &player);
        rig.Engine.SetPointerSource(&finger);
        FrameClock clock = FrameClock::Fixed();
        // Run comes back either because the player is done or because MaxFrames (108,000) ran out;
        // Finished tells the two apart.
        rig.Engine.Run(clock, MaxFrames);
        EXPECT_TRUE(player.Finished()) << "the player stopped making progress";
        // The store starts fresh, so LEVEL counts from 0 and a failed attempt must leave it alone:
        // three completions and two failures give 3.
        EXPECT_EQ(rig.Store.GetInt("LEVEL"),
                  std::count_if(reports.begin(), reports.end(),
                                [](const AttemptReport& report)
                                { return report.Result == AttemptReport::Outcome::Completed; }))
            << "each completed attempt moved on one level";
    }
    Log::SetQuiet(false);
    UiInput::Reset();
    return reports;
}

int ShippedLevelCount()
{
    // This rig is gone before Play builds its own, so counting levels leaves no second game
    // running.
    GameSceneRig rig;
    return rig.Content ? static_cast<int>(rig.Content->LevelSequences().size()) : 0;
}

TEST(AutoPlayerTest, AtFullSkillEveryShippedLevelIsCompletedInTurnWithAStrikeEarlyOn)
{
    const int levels = ShippedLevelCount();
    // With no levels the size check would compare 0 with 0 and the loop would check nothing.
    ASSERT_GT(levels, 0);
    const std::vector<AttemptReport> reports = Play(1.0f, levels);
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(levels));
    int earlyStrikes = 0;
    for (int i = 0; i < levels; ++i)
    {
        const AttemptReport& report = reports[i];
        // Levels count from 0, and there is one attempt per level, so a single replay would shift
        // every later index.
        EXPECT_EQ(report.Level, i) << report.Describe();
        EXPECT_EQ(report.Result, AttemptReport::Outcome::Completed) << report.Describe();
        EXPECT_GE(report.Multiplier, 2) << report.Describe();
        EXPECT_LE(report.PinsDown, report.TotalPins) << report.Describe();
        // Strikes are added up over levels 0 to 2, so one of them is enough and no particular
        // level has to give it.
        earlyStrikes += i < 3 ? report.Strikes : 0;
    }
    EXPECT_GE(earlyStrikes, 1) << "a Strike somewhere in the first three levels";
}

TEST(AutoPlayerTest, AtNoSkillSomeLevelEndsInAFailure)
{
    const int levels = ShippedLevelCount();
    // The number of attempts equals the number of levels, but a failure doesn't move on, so the
    // run needn't reach the last level.
    const std::vector<AttemptReport> reports = Play(0.0f, levels);
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(levels));
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const AttemptReport& report)
                            { return report.Result == AttemptReport::Outcome::Failed; }));
    for (const AttemptReport& report : reports)
    {
        // Even without skill an attempt has to end in a result of the game, not by running out of
        // patience.
        EXPECT_NE(report.Result, AttemptReport::Outcome::TimedOut) << report.Describe();
    }
}
TEST(AutoPlayerTest, AnAttemptThatCannotEndTimesOutAndEndsTheRun)
{
    // Screens without a start button: the level never starts.
    ContentFolder folder;
    // The folder has already pointed Resources at itself, so the load below reads these files and
    // not the shipped ones.
    WriteValidContent(folder);
    MemoryStore store;
    Prefs::Use(&store);
    // Coins are reloaded after each switch of the preferences store, here and at the end.
    CacheManager::ReloadCoins();
    RecordingAnalyticsBackend backend;
    AnalyticsBackend::Use(&backend);
    GameComponents::Register();
    Log::SetQuiet(true);
    TemplateLibrary templates;
    Result<std::unique_ptr<GameContent>> content = GameContent::Load(templates);
    ASSERT_TRUE(content) << content.Error();
    std::vector<AttemptReport> reports;
    AutoPlayer player(1.0f, 0, 7);
    player.OnAttemptFinished.AddListener([&reports](const AttemptReport& report) { reports.push_back(report); });
    {
        // The inner block destroys the engine while the store and backend it plays against are
        // still in use.
        Engine engine;
        UiPointerSource finger(engine, &player);
        engine.SetPointerSource(&finger);
        engine.LoadScene(GameScene::Definition(*content.Value()));
        FrameClock clock = FrameClock::Fixed();
        const int frames = engine.Run(clock, MaxFrames);
        EXPECT_LT(frames, MaxFrames) << "the run ended by itself";
    }
    Log::SetQuiet(false);
    // Both globals point at locals of this test and have to be cleared before those go out of
    // scope.
    AnalyticsBackend::Use(nullptr);
    Prefs::Use(nullptr);
    CacheManager::ReloadCoins();
    EXPECT_TRUE(player.Finished());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Result, AttemptReport::Outcome::TimedOut);
    EXPECT_NEAR(reports[0].GameSeconds, AutoPlayer::PatienceSeconds, 0.1);
}
} // namespace
