/*
 * Logs an attempt from two sources: observers report state changes as they happen, while Update
 * polls the clock for the ball's position. Both observers share one flag that mutes them until
 * Awake has finished subscribing. OnDestroy disposes them.
 */
#include "game/gameplay/GameplayTrace.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"

#include <cmath>

void GameplayTrace::Awake()
{
    ::GameManager* gameManager = Services::Instance()->GameManager();
    if (!gameManager)
    {
        return;
    }
    // The subjects replay their current value at once: only what follows is a change.
    _gameStateObserver = gameManager->GameStateSubject().Subscribe(
        [this](const GameState& state)
        {
            if (_subscribed)
            {
                Log::Info("Trace {:.2f} s: game state {}", Time::CurrentTime(), ToString(state));
            }
        });
    _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe(
        [this](const FinalStageState& state)
        {
            if (_subscribed)
            {
                Log::Info("Trace {:.2f} s: final stage {}", Time::CurrentTime(), ToString(state));
            }
        });
    // Set only after both subscriptions: any earlier, a replayed value would be logged as a
    // change.
    _subscribed = true;
}

void GameplayTrace::Update()
{
    const auto second = static_cast<std::int64_t>(std::floor(Time::CurrentTime()));
    // At 2.98 s the floor is 2 and at 3.01 s it is 3, which logs once. Second 0 gets no line, and
    // a frame that jumps several seconds logs one.
    if (second <= _lastSecond)
    {
        return;
    }
    // Recorded before the ball is looked up, so a second without a ball is not retried.
    _lastSecond = second;
    const ::GameManager* gameManager = Services::Instance()->GameManager();
    if (const ::Ball* ball = gameManager ? gameManager->Ball() : nullptr)
    {
        const Vector3 position = ball->GetTransform().Position();
        Log::Info("Trace {:.2f} s: ball at ({:.3f}, {:.3f}, {:.3f})", Time::CurrentTime(), position.x, position.y,
                  position.z);
    }
}

void GameplayTrace::OnDestroy()
{
    // The callbacks capture this, so they must not outlive the component.
    DisposeAndClear(_gameStateObserver);
    DisposeAndClear(_finalStageStateObserver);
}
