/*
 * Drives the game controller through a whole game scene, one frame at a time, and checks what
 * reaches the player, the store and the event backend. A test usually puts stored values and
 * settings in place first, because the first frame reads the level, builds the road and ends in
 * Menu. After that it calls the controller's handlers directly, as the ball, pins and buttons
 * would, and reads the outcome from states, subjects, recorded haptic calls and event names.
 * Subjects deliver their current value on subscription, so recorded lists are often cleared before
 * the step under test.
 */
#include "tests/game/core/GameSceneRig.h"

#include "engine/core/Cursor.h"
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"
#include "game/level/FinalChunk.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadChunk.h"
#include "game/level/RoadManager.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/StrikeImpact.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

using ::testing::ElementsAre;

namespace
{
// The exact text the rig's haptic device records for a call. A failed level plays this same
// pattern, so the constant also serves the defeat check.
const std::string PerfectHaptic = "PlayConstant(0.7, 0.2, 1)";
const std::string HeavyImpact = "PlayPreset(HeavyImpact)";

// Every game-state and final-stage-state notification, in the order they arrive.
class StateRecorder
{
public:
    explicit StateRecorder(GameManager& manager)
    {
        _game = manager.GameStateSubject().Subscribe([this](const GameState& state)
                                                     { Seen.push_back("game " + ToString(state)); });
        _final = manager.FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                            { Seen.push_back("final " + ToString(state)); });
        // Drops whatever the two subscriptions delivered by themselves, so that Seen holds only
        // later changes.
        Seen.clear();
    }
    // The lambdas hold this recorder's address, so both subscriptions must end with it. Declare a
    // recorder after its rig, so that it is destroyed while the controller still exists.
    ~StateRecorder()
    {
        _game->Dispose();
        _final->Dispose();
    }

    std::vector<std::string> Seen;

private:
    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _game;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _final;
};

// A group of that many pins in the running scene; it reports itself to the controller at its first frame.
void AddPinGroup(int pins)
{
    // Needs a live rig, because the pins are created in the current engine's active scene.
    GameObject& group = GameObject::Create("Group");
    for (int i = 0; i < pins; ++i)
    {
        GameObject& member = Engine::Current().ActiveScene().CreateObject("Pin", &group.GetTransform());
        // A kinematic body is not moved by gravity or forces, so the pins stay standing and score
        // nothing by themselves.
        member.AddComponent<RigidBody>().SetIsKinematic(true);
        member.AddComponent<Pin>();
    }
    // Added last, when all the pins are already below the group.
    group.AddComponent<PinGroup>();
}

// Where the road lays the finish chunk's launch point: the start chunk's origin at z 0, each later chunk's origin half
// the previous chunk's length plus half its own further on, and the launch point where the chunk template has it.
Vector3 ExpectedLaunchPoint(const LevelSequence& level)
{
    float originZ = 0.0f;
    const Template* previous = level.initialChunk;
    std::vector<const Template*> laid = level.chunks;
    laid.push_back(level.finishChunk);
    for (const Template* chunk : laid)
    {
        // With lengths 10 (start), 20 and 30 (finish), the origins are 0, then 0 + 0.5 * (10 + 20)
        // = 15, then 15 + 0.5 * (20 + 30) = 40.
        originZ += 0.5f * (RoadChunk::Of(*previous)->Length() + RoadChunk::Of(*chunk)->Length());
        previous = chunk;
    }
    const Transform& root = level.finishChunk->Root().GetTransform();
    const FinalChunk* authored = root.GetGameObject().GetComponentInChildren<FinalChunk>(true);
    // The inverse transform takes out the template root's own placement, leaving only the launch
    // point's offset inside the chunk.
    return Vector3(0.0f, 0.0f, originZ) + root.InverseTransformPoint(authored->BallPosition()->Position());
}

TEST(GameManagerTest, AFreshInstallBuildsTheFirstLevelAndEndsInMenuWithAZeroScore)
{
    // Declared before the rig, so that it also catches what is logged while the scene starts.
    LogCapture capture;
    GameSceneRig rig;
    ASSERT_TRUE(rig.Content);
    EXPECT_EQ(rig.Manager().GameState(), GameState::Empty) << "nothing happens before the first frame";

    rig.Frames(1);
    GameManager& manager = rig.Manager();
    EXPECT_EQ(manager.GameState(), GameState::Menu);
    EXPECT_EQ(manager.FinalStageState(), FinalStageState::Empty);
    EXPECT_EQ(manager.Points(), (GameScore{0, 0}));
    // A superset check: other info lines may appear, and the order of these two is not tested.
    EXPECT_THAT(capture.Infos(), ::testing::IsSupersetOf(
                                     {"GameManager - New Game State: Loading", "GameManager - New Game State: Menu"}));
    EXPECT_THAT(capture.Errors(), ::testing::IsEmpty());

    const RoadManager& road = *Services::Instance()->RoadManager();
    EXPECT_EQ(road.CurrentLevel(), rig.Content->LevelSequences()[0]);
    const LevelSequence& first = *rig.Content->LevelSequences()[0];
    // The two extra children are the start and finish chunks, which the sequence holds apart from
    // its chunks list.
    EXPECT_EQ(road.GetTransform().ChildCount(), static_cast<int>(first.chunks.size()) + 2);
    ASSERT_NE(manager.Ball(), nullptr);
    // The placed finish chunk's launch point is its own child, laid past the chunks of the first level.
    const FinalChunk* finalArea = road.GetGameObject().GetComponentInChildren<FinalChunk>();
    ASSERT_NE(finalArea, nullptr);
    ASSERT_NE(finalArea->BallPosition(), nullptr);
    // A reference still pointing into the template would pass the null check above but fail here.
    EXPECT_TRUE(finalArea->BallPosition()->IsChildOf(finalArea->GetTransform()));
    const Vector3 launchPoint = finalArea->BallPosition()->Position();
    const Vector3 expected = ExpectedLaunchPoint(first);
    EXPECT_NEAR(launchPoint.x, expected.x, 1e-4f);
    EXPECT_NEAR(launchPoint.y, expected.y, 1e-4f);
    EXPECT_NEAR(launchPoint.z, expected.z, 1e-4f);

    rig.Frames(2);
    // StartLevel was never called: the started event comes with the built level, not with the
    // player's start. Its suffix is the level index.
    EXPECT_EQ(rig.Backend.EventNames(), std::vector<std::string>{"level_started_0"});
}

TEST(GameManagerTest, TheBallTakesTheThemeOfTheLevelThatWasBuilt)
{
    // columns: level theme, whether the normal and the fruit mesh show
    struct Row
    {
        LevelTheme Theme;
        bool Normal;
        bool Fruit;
    };
    const Row rows[] = {{LevelTheme::Normal, true, false}, {LevelTheme::Fruit, false, true}};
    for (const Row& row : rows)
    {
        // A fresh rig for each row, because the theme is applied when the first frame builds the
        // level.
        GameSceneRig rig;
        // The first shipped level of the row's theme, saved before the first frame reads it.
        int level = -1;
        const std::vector<const LevelSequence*>& sequences = rig.Content->LevelSequences();
        for (std::size_t i = 0; i < sequences.size() && level < 0; ++i)
        {
            // The first match ends the loop, since level is then no longer negative. With themes
            // Normal, Normal, Fruit, the Fruit row goes through -1 and -1 to 2.
            level = sequences[i]->theme == row.Theme ? static_cast<int>(i) : -1;
        }
        // Stops here if no level has the theme; otherwise -1 would be stored as the level.
        ASSERT_GE(level, 0) << "a shipped level of theme " << static_cast<int>(row.Theme);
        rig.Store.SetInt("LEVEL", level);
        rig.Frames(1);
        Ball& ball = *rig.Manager().Ball();
        const GameObject* normalMesh = GameSceneRig::FindBelow(ball.GetTransform(), "Normal");
        const GameObject* fruitMesh = GameSceneRig::FindBelow(ball.GetTransform(), "Fruit");
        ASSERT_NE(normalMesh, nullptr);
        ASSERT_NE(fruitMesh, nullptr);
        const GameObject& normal = *normalMesh;
        const GameObject& fruit = *fruitMesh;
        EXPECT_EQ(normal.ActiveSelf(), row.Normal) << level;
        EXPECT_EQ(fruit.ActiveSelf(), row.Fruit) << level;

        // Begins after the level is built, so that the error list holds only what the next call
        // logs.
        LogCapture capture;
        ball.UpdateTheme(static_cast<LevelTheme>(7));
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Unhandled Theme"});
        EXPECT_EQ(normal.ActiveSelf(), row.Normal) << "an unknown theme changes nothing";
        EXPECT_EQ(fruit.ActiveSelf(), row.Fruit);
    }
}

TEST(GameManagerTest, TheDebugSwitchHidesTheCursorOnlyInADevelopmentBuild)
{
    // columns: development build, HideCursor set, cursor visible after the first frame
    struct Row
    {
        bool Development;
        bool HideCursor;
        bool Visible;
    };
    const Row rows[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Row& row : rows)
    {
        // Cursor visibility is global and the first row hides it, so each row starts from visible.
        Cursor::SetVisible(true);
        DevelopmentBuild::Override(row.Development);
        GameSceneRig rig;
        // Has to be set before the first frame, where the switch takes effect.
        rig.Content->DebugSettings().HideCursor = row.HideCursor;
        rig.Frames(1);
        EXPECT_EQ(Cursor::IsVisible(), row.Visible) << row.Development << " " << row.HideCursor;
    }
    // The override and the cursor outlive the rigs and would leak into other tests. The loop uses
    // only EXPECT checks, so a failed row still gets here.
    DevelopmentBuild::Override(std::nullopt);
    Cursor::SetVisible(true);
}

TEST(GameManagerTest, KnockedDownPinsAddPointsAndPlayTheKnockDownPattern)
{
    GameSceneRig rig;
    rig.Frames(1);
    GameManager& manager = rig.Manager();
    Pin pin; // outside the scene: the controller does not look at the pin it is told of
    std::vector<GameScore> published;
    auto observer = manager.PointsSubject().Subscribe([&](const GameScore& score) { published.push_back(score); });
    published.clear();
    rig.HapticDevice.ClearCalls();

    // columns: BallHitPinPoints, score published by one knocked-down pin (none for 0 points)
    struct Row
    {
        int Points;
        std::vector<GameScore> Published;
    };
    // One rig serves all rows, so the score runs on: 0 points publish nothing, then 0 + 10 gives
    // {0, 10}, then 10 + 10 gives {10, 20}. A score is the pair of previous and current points.
    const Row rows[] = {{0, {}}, {10, {{0, 10}}}, {10, {{10, 20}}}};
    for (const Row& row : rows)
    {
        rig.Content->GameSettings().BallHitPinPoints = row.Points;
        manager.OnEventPinKnockedDown(pin);
        EXPECT_EQ(published, row.Published) << row.Points;
        // The haptic plays for the row worth 0 points too; it does not depend on the score
        // changing.
        EXPECT_EQ(rig.HapticDevice.Calls(), std::vector<std::string>{HeavyImpact});
        published.clear();
        rig.HapticDevice.ClearCalls();
    }
    observer->Dispose();
}

TEST(GameManagerTest, InitialisedPinGroupsAddToTheTotalAndResetTheScore)
{
    GameSceneRig rig;
    rig.Content->GameSettings().BallHitPinPoints = 10;
    rig.Frames(1);
    GameManager& manager = rig.Manager();
    Pin pin; // outside the scene: the controller does not look at the pin it is told of
    // Gives the score something to lose, so that the reset below can be seen.
    manager.OnEventPinKnockedDown(pin);
    ASSERT_EQ(manager.Points(), (GameScore{0, 10}));
    int zeroScores = 0;
    auto observer = manager.PointsSubject().Subscribe(
        [&](const GameScore& score) {
            // The subscription itself delivers {0, 10}, which is not counted, so the counter
            // starts from 0.
            zeroScores += score == GameScore{0, 0} ? 1 : 0;
        });

    // The road's own pins were counted in the first frame, so the check below is relative to them.
    const int shipped = manager.TotalPinCount();
    for (int pins : {10, 6, 2})
    {
        AddPinGroup(pins);
    }
    rig.Frames(1);
    EXPECT_EQ(manager.TotalPinCount(), shipped + 18);
    // One zero score for each of the three groups: a group publishes the reset even when an
    // earlier one has already brought the score to zero. The pins add up as 10 + 6 + 2 = 18.
    EXPECT_EQ(zeroScores, 3);
    EXPECT_EQ(manager.Points(), (GameScore{0, 0})) << "a group that initialises after a score sets it back";
    observer->Dispose();
}

TEST(GameManagerTest, PerfectsPlayTheirHapticAndCameraShotByPinCount)
{
    // columns: pins of the group, haptic calls, camera shot, whether the shot slows the game down
    struct Row
    {
        int Pins;
        std::vector<std::string> Haptics;
        std::string_view Shot;
        bool SlowMotion;
    };
    // Ten pins make a Strike and two a Split, each with haptic, shot and slow motion. Six stands
    // for the sizes between, which are still reported to listeners but change neither camera nor
    // time.
    const Row rows[] = {
        {10, {PerfectHaptic}, CameraController::StrikeState, true},
        {2, {PerfectHaptic}, CameraController::SplitState, true},
        {6, {}, CameraController::FollowState, false},
    };
    for (const Row& row : rows)
    {
        GameSceneRig rig;
        // The ball stays on its spot, so that no pin group of the road has a perfect of its own during the wait.
        GameSettings& settings = rig.Content->GameSettings();
        settings.BallSpeed = 0.0f;
        const float timeScale = row.SlowMotion ? settings.CameraGroupPerfectTimeScale : 1.0f;
        rig.Frames(1);
        GameManager& manager = rig.Manager();
        manager.StartLevel();
        std::vector<int> invoked;
        manager.OnPinChunkPerfect.AddListener([&](PinChunkPerfectData data) { invoked.push_back(data.PinCount); });
        rig.HapticDevice.ClearCalls();
        LogCapture capture;

        manager.OnEventPinChunkPerfect(PinChunkPerfectData{row.Pins});
        EXPECT_EQ(rig.HapticDevice.Calls(), row.Haptics) << row.Pins;
        const CameraController& camera = *Services::Instance()->CameraController();
        EXPECT_EQ(camera.CurrentState(), row.Shot) << row.Pins;
        // A Strike first holds the game still for a blink (the camera rig's hit-stop).
        if (row.Pins == 10)
        {
            EXPECT_FLOAT_EQ(Time::TimeScale(), StrikeImpact::HitStopTimeScale);
            // Counted in frames, because game time hardly moves during the hold. The cast rounds
            // down, so one frame is added: a hold of 0.12 s would give 7.2, cut to 7, and wait 8
            // frames.
            rig.Frames(static_cast<int>(StrikeImpact::HitStopSeconds * 60.0f) + 1);
        }
        EXPECT_FLOAT_EQ(Time::TimeScale(), timeScale) << row.Pins;
        // The physics step shrinks with the time scale, at half speed from 0.02 to 0.01, so that
        // slow motion keeps about as many steps per frame as normal play.
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), timeScale * 0.02f) << row.Pins;
        EXPECT_TRUE(capture.Contains("Perfect with pins " + std::to_string(row.Pins)));
        EXPECT_EQ(invoked, std::vector<int>{row.Pins});

        // The shot holds for CameraGroupPerfectTransitionDuration seconds of game time, then follows again.
        rig.Frames(static_cast<int>(settings.CameraGroupPerfectTransitionDuration / timeScale * 60.0f) + 2);
        EXPECT_EQ(camera.CurrentState(), CameraController::FollowState) << row.Pins;
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    }
}

TEST(GameManagerTest, AttemptWalksThroughTheFinalStageInOrder)
{
    LogCapture capture;
    GameSceneRig rig;
    rig.Frames(1);
    GameManager& manager = rig.Manager();
    StateRecorder recorder(manager);
    // Counted in Menu, the state LoadingCompleted sets again, so any new line would come from that
    // repeated call.
    const std::size_t linesInMenu = capture.Lines().size();
    manager.LoadingCompleted();
    EXPECT_EQ(capture.Lines().size(), linesInMenu) << "setting the current state again is silent";
    EXPECT_TRUE(recorder.Seen.empty());

    manager.StartLevel();
    // Moves both machines: the game state goes to Final first, then the final stage to
    // Positioning.
    manager.OnEventBallReachedFinalArea();
    manager.FinalPositionReached();
    const CameraController& camera = *Services::Instance()->CameraController();
    EXPECT_EQ(camera.CurrentState(), CameraController::FinalUserState);
    manager.FinalShoot(FinalMultiplier::X3);
    // Repeated on purpose: the exact list below has room for only one Shooting, so a second shot
    // must notify nobody.
    manager.FinalShoot(FinalMultiplier::X3);
    EXPECT_EQ(camera.CurrentState(), CameraController::FinalShootState);
    // Also puts the final stage back to Empty, after the game state has been announced.
    manager.LevelCompleted();
    EXPECT_THAT(recorder.Seen, ElementsAre("game Game", "game Final", "final Positioning", "final User",
                                           "final Shooting", "game LevelCompleted", "final Empty"));
    EXPECT_TRUE(capture.Contains("GameManager - New Final Stage State: Shooting"));
}

TEST(GameManagerTest, FailingLogsTheEventPlaysTheDefeatAndKeepsTheFinalStage)
{
    // columns: the failing handler
    const std::vector<void (GameManager::*)()> handlers = {&GameManager::OnEventBallHitGutter,
                                                           &GameManager::OnEventBallFallThroughHole};
    for (auto handler : handlers)
    {
        // The callback fills the store before the first frame reads the level from it.
        GameSceneRig rig([](PersistentStore& store) { store.SetInt("LEVEL", 3); });
        rig.Frames(1);
        GameManager& manager = rig.Manager();
        manager.StartLevel();
        // Leaves only what the failing handler plays in the recorded calls.
        rig.HapticDevice.ClearCalls();
        (manager.*handler)();
        EXPECT_EQ(manager.GameState(), GameState::LevelFailed);
        EXPECT_EQ(manager.FinalStageState(), FinalStageState::Empty);
        EXPECT_EQ(rig.HapticDevice.Calls(), std::vector<std::string>{PerfectHaptic}) << "the defeat pattern";
        rig.Frames(2);
        EXPECT_EQ(rig.Backend.EventNames(), (std::vector<std::string>{"level_started_3", "level_failed_3"}));
    }
}

TEST(GameManagerTest, CompletingPaysTheCoinsAndKeepsTheBetterBestScore)
{
    // columns: stored best score, points at completion, best score afterwards
    struct Row
    {
        int Best;
        int Points;
        int BestAfter;
    };
    const Row rows[] = {{150, 120, 150}, {150, 160, 160}};
    for (const Row& row : rows)
    {
        GameSceneRig rig(
            [&](PersistentStore& store)
            {
                store.SetInt("BEST_SCORE", row.Best);
                store.SetInt("COINS", 5);
            });
        rig.Content->GameSettings().BallHitPinPoints = 10;
        // Taken from the shipped settings, so a change of the payment does not break the test. A
        // payment of 0 would make the coin checks pass without anything being paid, hence the
        // assertion.
        const int paid = 5 + rig.Content->GameSettings().CoinsPerLevel;
        ASSERT_NE(paid, 5) << "the shipped levels pay coins";
        rig.Frames(1);
        GameManager& manager = rig.Manager();
        Pin fallen; // outside the scene: the controller does not look at the pin it is told of
        // At 10 points a pin, 120 points take 12 calls and 160 take 16.
        for (int pin = 0; pin < row.Points / 10; ++pin)
        {
            manager.OnEventPinKnockedDown(fallen);
        }
        ASSERT_EQ(manager.Points().CurrentPoints, row.Points);
        StateRecorder recorder(manager);
        // Writes into the recorder's own list, so that the order between the coin subject and the
        // state subjects can be checked.
        auto coins = CacheManager::CoinSubject().Subscribe(
            [&](const int& balance) { recorder.Seen.push_back("coins " + std::to_string(balance)); });
        recorder.Seen.clear();

        // Called straight from Menu: the controller completes a level without a StartLevel before
        // it.
        manager.LevelCompleted();
        EXPECT_EQ(rig.Store.GetInt("BEST_SCORE"), row.BestAfter);
        EXPECT_EQ(rig.Store.GetInt("COINS"), paid);
        EXPECT_EQ(CacheManager::Coins(), paid);
        EXPECT_THAT(recorder.Seen, ElementsAre("coins " + std::to_string(paid), "game LevelCompleted"))
            << "the coin counters hear first; the final stage was Empty already";
        rig.Frames(2);
        EXPECT_EQ(rig.Backend.EventNames(), (std::vector<std::string>{"level_started_0", "level_completed_0"}));
        coins->Dispose();
    }
}

TEST(GameManagerTest, ACompletionStoresTheNextIndexNextPlaysItAndRetryPlaysTheSameLevelAgain)
{
    // columns: the operation after the completion, level stored afterwards
    struct Row
    {
        void (GameManager::*Operation)();
        int LevelAfter;
    };
    // From level 4 the completion stores 5. NextLevel leaves that as it is, while RetryLevel has
    // to write 4 back.
    const Row rows[] = {{&GameManager::NextLevel, 5}, {&GameManager::RetryLevel, 4}};
    for (const Row& row : rows)
    {
        GameSceneRig rig([](PersistentStore& store) { store.SetInt("LEVEL", 4); });
        rig.Frames(1);
        // Watches the controller without keeping it alive, so it shows when the reload destroys
        // it.
        WeakRef<GameManager> before(&rig.Manager());
        rig.Manager().StartLevel();
        rig.Manager().LevelCompleted();
        EXPECT_EQ(rig.Store.GetInt("LEVEL"), 5) << "the completion keeps the next index with the coins";
        // The running controller stays on the level it built; only the stored index has moved on.
        EXPECT_EQ(rig.Manager().Level(), 4);
        (rig.Manager().*row.Operation)();
        EXPECT_EQ(rig.Store.GetInt("LEVEL"), row.LevelAfter);
        EXPECT_TRUE(before) << "the reload waits for the end of the frame";

        // The reload is carried out at the end of this frame. The next frame is the new
        // controller's first, which builds the stored level.
        rig.Frames(1);
        EXPECT_FALSE(before);
        rig.Frames(1);
        EXPECT_EQ(rig.Manager().GameState(), GameState::Menu) << "a fresh controller started the level again";
        EXPECT_EQ(rig.Manager().Level(), row.LevelAfter);
        // The services must point at the road manager of the new scene, not at the one that went
        // with the old.
        EXPECT_EQ(Services::Instance()->GetGameObject().GetScene().FindFirst<RoadManager>(),
                  Services::Instance()->RoadManager());
    }
}

TEST(GameManagerTest, ACompletionThatCannotBeSavedKeepsNothingAndShowsNoNewBalance)
{
    GameSceneRig rig(
        [](PersistentStore& store)
        {
            store.SetInt("COINS", 30);
            store.SetInt("LEVEL", 2);
        });
    rig.Frames(1);
    std::vector<int> heard;
    auto coins = CacheManager::CoinSubject().Subscribe([&](const int& balance) { heard.push_back(balance); });
    // Removes the 30 delivered on subscription, so that an empty list means no news at all.
    heard.clear();
    // Switched on only after the level is built, so the completion is the step that meets the
    // failure.
    rig.Store.FailWrites("the disk is full");
    rig.Manager().LevelCompleted();
    EXPECT_EQ(rig.Store.GetInt("COINS"), 30);
    EXPECT_EQ(rig.Store.GetInt("LEVEL"), 2);
    EXPECT_EQ(CacheManager::Coins(), 30);
    EXPECT_TRUE(heard.empty()) << "no subscriber hears of coins that were not kept";
    EXPECT_EQ(CacheManager::SaveFailure(), "the disk is full");
    EXPECT_EQ(rig.Manager().GameState(), GameState::LevelCompleted) << "play goes on";
    coins->Dispose();

    // Next plays the same level again: nothing of the completion was kept.
    rig.Store.FailWrites("");
    // NextLevel relies on the index stored by the completion and does not count up itself, so the
    // level is still 2. The two frames are the reload and the new scene's first frame.
    rig.Manager().NextLevel();
    rig.Frames(2);
    EXPECT_EQ(rig.Manager().Level(), 2);
}

TEST(GameManagerTest, BalanceScoreAndLevelStopAtThe32BitLimitsInsteadOfWrappingRound)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    // columns: stored balance, CoinsPerLevel, balance after completing the level
    const int coinRows[][3] = {{Max - 3, 10, Max}, {Max, 1, Max}, {Max - 10, 10, Max}, {Min + 5, -10, Min}};
    for (const auto& [stored, perLevel, after] : coinRows)
    {
        GameSceneRig rig([&](PersistentStore& store) { store.SetInt("COINS", stored); });
        rig.Content->GameSettings().CoinsPerLevel = perLevel;
        rig.Frames(1);
        rig.Manager().LevelCompleted();
        EXPECT_EQ(rig.Store.GetInt("COINS"), after) << stored << " + " << perLevel;
        EXPECT_EQ(CacheManager::Coins(), after);
    }
    {
        // Max needs no capture here, because it is a constant expression used only for its value.
        GameSceneRig rig([](PersistentStore& store) { store.SetInt("LEVEL", Max); });
        rig.Frames(1);
        rig.Manager().LevelCompleted();
        // The next index would be Max + 1, which an int cannot hold, so the stored level stays
        // where it is.
        EXPECT_EQ(rig.Store.GetInt("LEVEL"), Max);
    }
    // columns: BallHitPinPoints, scores published by two knocked-down pins
    struct PointRow
    {
        int PerPin;
        std::vector<GameScore> Published;
    };
    // The first pin goes from 0 to the limit. The second cannot move the score, yet {Max, Max} is
    // still published, unlike a pin worth 0 points, which publishes nothing.
    const PointRow pointRows[] = {{Max, {{0, Max}, {Max, Max}}}, {Min, {{0, Min}, {Min, Min}}}};
    for (const PointRow& row : pointRows)
    {
        GameSceneRig rig;
        rig.Content->GameSettings().BallHitPinPoints = row.PerPin;
        rig.Frames(1);
        std::vector<GameScore> published;
        auto observer =
            rig.Manager().PointsSubject().Subscribe([&](const GameScore& score) { published.push_back(score); });
        // Leaves out the starting score delivered on subscription, so that only the two pins'
        // scores are compared.
        published.clear();
        Pin pin;
        rig.Manager().OnEventPinKnockedDown(pin);
        rig.Manager().OnEventPinKnockedDown(pin);
        EXPECT_EQ(published, row.Published) << row.PerPin;
        observer->Dispose();
    }
}
} // namespace
