#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"
#include "game/core/FailureCause.h"
#include "game/core/FinalMultiplier.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameScore.h"
#include "game/core/GameState.h"
#include "game/core/PerfectAction.h"
#include "game/core/PinChunkPerfectData.h"
#include "game/core/PinKnockDownResult.h"
#include "kit/core/BehaviorSubject.h"

#include <cstdint>

class Ball;
class Pin;
class PinGroup;

// Runs one attempt at one level: reads the saved level, has the road built, walks the game through its states, keeps
// the score, pays the coins, saves the progress, reports the analytics events and triggers the haptic and camera
// reactions. Publishes the game state, the final-stage state and the score; gameplay components report to it through
// its OnEvent... handlers. One per scene; a new level or a retry reloads the scene and brings a fresh one.
class GameManager : public ComponentOf<GameManager>
{
public:
    GameManager() = default;
    // A copy (from a template) has fresh subjects and keeps the listeners attached to the events.
    GameManager(const GameManager& other);

    ListenerEvent<PinKnockDownResult> OnPinsKnockDownResolved;
    ListenerEvent<PinChunkPerfectData> OnPinChunkPerfect;

    GorvoGameKit::Core::IBehaviorSubject<::GameState>& GameStateSubject() { return _gameStateSubject; }
    ::GameState GameState() const { return _gameStateSubject.Value(); }
    GorvoGameKit::Core::IBehaviorSubject<::FinalStageState>& FinalStageStateSubject()
    {
        return _finalStageStateSubject;
    }
    ::FinalStageState FinalStageState() const { return _finalStageStateSubject.Value(); }
    GorvoGameKit::Core::IBehaviorSubject<GameScore>& PointsSubject() { return _pointsSubject; }
    GameScore Points() const { return _pointsSubject.Value(); }
    // The scene's ball, found at creation; null when the scene has none.
    ::Ball* Ball() const { return _ball.Get(); }
    // Why the attempt failed; None until then.
    ::FailureCause FailureCause() const { return _failureCause; }
    // Total pins of all pin groups initialised so far in this scene.
    std::int32_t TotalPinCount() const { return _totalPinCount; }
    // The saved level index this scene plays, read at its start (a completion saves the next one at once).
    std::int32_t Level() const { return _level; }

    void Awake() override;
    // The level's start: Loading, the level-started event, the road, Menu, the ball's theme.
    void Start() override;

    void StartLevel();
    void LoadingCompleted();
    void Final();
    void OnEventBallReachedFinalArea();
    void FinalPositionReached();
    // Shooting first, then the ball takes the multiplier (again, when already Shooting).
    void FinalShoot(FinalMultiplier finalMultiplier);
    void LevelCompleted();
    void LevelFailed();
    void OnEventBallHitGutter();
    void OnEventBallFallThroughHole();
    void OnEventBallKnockedOffByObstacle();
    void OnEventBallHitPin();
    void OnEventBallHitFirstPinOfGroup();
    void OnEventPinKnockedDown(Pin& pin);
    // A pin group's first frame: adds the number of its pins to the total and resets the score to (0, 0).
    void OnEventPinGroupInitialized(PinGroup& pinGroup);
    void OnEventPinsKnockDownResolved(PinKnockDownResult result);
    void OnEventPinChunkPerfect(PinChunkPerfectData data);
    // Reloads the scene at the end of the frame, on the next level index that the completion saved.
    void NextLevel();
    // Reloads the scene at the end of the frame on the level this scene plays; after a completion, that level's index
    // is saved again in place of the next one.
    void RetryLevel();

    // 10 pins are a Strike, 2 a Split, any other count None.
    static PerfectAction PerfectDataToAction(PinChunkPerfectData data);

private:
    // Setting the current value again is ignored: nothing is logged or published.
    void SetGameState(::GameState gameState);
    void SetFinalStageState(::FinalStageState finalStageState);
    void AddPoints(std::int32_t points);

    GorvoGameKit::Core::BehaviorSubject<::GameState> _gameStateSubject{::GameState::Empty};
    GorvoGameKit::Core::BehaviorSubject<::FinalStageState> _finalStageStateSubject{::FinalStageState::Empty};
    GorvoGameKit::Core::BehaviorSubject<GameScore> _pointsSubject{GameScore{0, 0}};
    WeakRef<::Ball> _ball;
    std::int32_t _totalPinCount = 0;
    std::int32_t _level = 0;
    ::FailureCause _failureCause = ::FailureCause::None;
};
