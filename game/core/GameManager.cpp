/*
 * Drives an attempt from loading through menu, play and final stage to completion or failure, and
 * publishes state, stage and score through subjects. Gameplay events arrive at the OnEvent
 * methods, which update this state, trigger haptics and camera effects, or pass the result on to
 * listeners. Start builds the road for the saved level, and a scene reload begins the next
 * attempt, so the saved level is what carries over between attempts.
 */
#include "game/core/GameManager.h"

#include "engine/core/Cursor.h"
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/CacheManager.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/feedback/AnalyticsEvent.h"
#include "game/feedback/HapticManager.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/PinGroup.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadManager.h"
#include "game/presentation/CameraController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Balance, score and level stop at the 32-bit limits instead of wrapping round.
std::int32_t SaturatingAdd(std::int32_t value, std::int32_t amount)
{
    // The sum is made in 64 bits, where it cannot overflow: 2147483647 + 1 gives 2147483648, which
    // is clamped back to 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + amount,
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// Besides the base, only the two events are taken from the other object; score, states and the
// ball pointer are not carried over.
GameManager::GameManager(const GameManager& other)
    : ComponentOf(other), OnPinsKnockDownResolved(other.OnPinsKnockDownResolved),
      OnPinChunkPerfect(other.OnPinChunkPerfect)
{
}

void GameManager::Awake()
{
    _ball = GetGameObject().GetScene().FindFirst<::Ball>();
}

void GameManager::Start()
{
    const std::int32_t level = CacheManager::GetLevel();
    // Remembered because completing the level moves the saved one on, and RetryLevel needs the
    // number that was played.
    _level = level;
    SetGameState(GameState::Loading);
    AnalyticsEvent::LevelStarted::Build(level).Log();
    ::RoadManager* roadManager = Services::Instance()->RoadManager();
    if (!roadManager)
    {
        Log::Error("GameManager: the scene has no RoadManager; no road is built");
    }
    else
    {
        roadManager->SpawnLevel(level);
    }
    // Reached even without a road manager, so the menu still appears when no road could be built.
    LoadingCompleted();
    if (DevelopmentBuild::IsOn() && Services::Instance()->DebugSettings().HideCursor)
    {
        Cursor::SetVisible(false);
    }
    // Asked for only after SpawnLevel; when there is no current level the ball's theme is left
    // alone.
    const LevelSequence* currentLevel = roadManager ? roadManager->CurrentLevel() : nullptr;
    if (currentLevel && _ball)
    {
        _ball->UpdateTheme(currentLevel->theme);
    }
}

void GameManager::StartLevel()
{
    SetGameState(GameState::Game);
}

void GameManager::LoadingCompleted()
{
    SetGameState(GameState::Menu);
}

void GameManager::Final()
{
    // The game state changes first, so the Positioning stage is published when the state is
    // already Final.
    SetGameState(GameState::Final);
    SetFinalStageState(FinalStageState::Positioning);
}

void GameManager::OnEventBallReachedFinalArea()
{
    Final();
}

void GameManager::FinalPositionReached()
{
    SetFinalStageState(FinalStageState::User);
}

void GameManager::FinalShoot(FinalMultiplier finalMultiplier)
{
    SetFinalStageState(FinalStageState::Shooting);
    if (_ball)
    {
        _ball->FinalShoot(finalMultiplier);
    }
}

void GameManager::LevelCompleted()
{
    // Logged before the save, since afterwards GetLevel would return the next level instead of the
    // completed one.
    AnalyticsEvent::LevelCompleted::Build(CacheManager::GetLevel()).Log();
    // The balance, the best score and the next level belong together: one write keeps them all or none.
    CacheManager::SaveLevelCompleted(
        SaturatingAdd(CacheManager::Coins(), Services::Instance()->GameSettings().CoinsPerLevel),
        Points().CurrentPoints, SaturatingAdd(_level, 1));
    if (::CameraController* camera = Services::Instance()->CameraController())
    {
        camera->ShowVictoryEffect();
    }
    SetGameState(GameState::LevelCompleted);
    SetFinalStageState(FinalStageState::Empty);
}

void GameManager::LevelFailed()
{
    AnalyticsEvent::LevelFailed::Build(CacheManager::GetLevel()).Log();
    HapticManager::PlayDefeat();
    SetGameState(GameState::LevelFailed);
}

void GameManager::OnEventBallHitGutter()
{
    // Set before LevelFailed, so that the cause is in place when the failed state is published.
    _failureCause = ::FailureCause::Gutter;
    LevelFailed();
}

void GameManager::OnEventBallFallThroughHole()
{
    _failureCause = ::FailureCause::Hole;
    LevelFailed();
}

void GameManager::OnEventBallKnockedOffByObstacle()
{
    _failureCause = ::FailureCause::Obstacle;
    LevelFailed();
}

void GameManager::OnEventBallHitPin() {}

void GameManager::OnEventBallHitFirstPinOfGroup()
{
    HapticManager::PlayBallHitFirstPinOfGroup();
}

void GameManager::OnEventPinKnockedDown(Pin& /*pin*/)
{
    AddPoints(Services::Instance()->GameSettings().BallHitPinPoints);
    HapticManager::PlayPinKnockedDown();
}

void GameManager::OnEventPinGroupInitialized(PinGroup& pinGroup)
{
    _totalPinCount += static_cast<std::int32_t>(pinGroup.Pins().size());
    // Every group publishes a zero score, so groups must be initialised before the first pin falls
    // or points already earned are lost.
    _pointsSubject.Submit(GameScore{0, 0});
}

void GameManager::OnEventPinsKnockDownResolved(PinKnockDownResult result)
{
    OnPinsKnockDownResolved.Invoke(result);
}

// Effects for a split or strike start before listeners are told; listeners hear of every chunk,
// including those that map to no action.
void GameManager::OnEventPinChunkPerfect(PinChunkPerfectData data)
{
    ::CameraController* camera = Services::Instance()->CameraController();
    switch (PerfectDataToAction(data))
    {
    case PerfectAction::Split:
        HapticManager::PlayPinPerfect();
        if (camera)
        {
            camera->PlaySplit();
        }
        break;
    case PerfectAction::Strike:
        HapticManager::PlayPinPerfect();
        if (camera)
        {
            camera->PlayStrike();
        }
        break;
    case PerfectAction::None:
        break;
    }
    Log::Info("Perfect with pins {}", data.PinCount);
    OnPinChunkPerfect.Invoke(data);
}

void GameManager::NextLevel()
{
    // No level is chosen here: LevelCompleted has saved it, and Start reads it after the reload.
    Engine::Current().RequestSceneReload();
}

void GameManager::RetryLevel()
{
    // After level 4 is completed the store holds 5, so 4 is written back to be played again. Coins
    // and best score stay as saved. In other states the level has not been moved on, so nothing is
    // written.
    if (GameState() == GameState::LevelCompleted)
    {
        CacheManager::SaveLevel(_level);
    }
    Engine::Current().RequestSceneReload();
}

// Only exact counts match: 10 pins are a strike and 2 a split, while 3 or 9 give None.
PerfectAction GameManager::PerfectDataToAction(PinChunkPerfectData data)
{
    switch (data.PinCount)
    {
    case 10:
        return PerfectAction::Strike;
    case 2:
        return PerfectAction::Split;
    default:
        return PerfectAction::None;
    }
}

void GameManager::SetGameState(::GameState gameState)
{
    // Setting the current state again is ignored, so observers are notified only of real changes.
    if (gameState == GameState())
    {
        return;
    }
    Log::Info("GameManager - New Game State: {}", ToString(gameState));
    _gameStateSubject.Submit(gameState);
}

void GameManager::SetFinalStageState(::FinalStageState finalStageState)
{
    if (finalStageState == FinalStageState())
    {
        return;
    }
    Log::Info("GameManager - New Final Stage State: {}", ToString(finalStageState));
    _finalStageStateSubject.Submit(finalStageState);
}

void GameManager::AddPoints(std::int32_t points)
{
    // Without this, a pin worth nothing would still publish a score to observers.
    if (points == 0)
    {
        return;
    }
    const std::int32_t current = Points().CurrentPoints;
    // The pair holds the score before and after the change: 5 points on top of 40 publish 40 and
    // 45.
    _pointsSubject.Submit(GameScore{current, SaturatingAdd(current, points)});
}
