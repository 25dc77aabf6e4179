#pragma once

#include "engine/core/GameObject.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameState.h"
#include "kit/core/Observer.h"

#include <cstdint>
#include <memory>

// Writes how an attempt goes to the info log, for scripted headless runs: one line per change of the game state and
// of the final-stage state, and the ball's position once per game second. Lines start with "Trace " and the game time.
class GameplayTrace : public ComponentOf<GameplayTrace>
{
public:
    // Subscribes at creation, so that it sees the changes of the controller's first frame.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _gameStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
    bool _subscribed = false;
    std::int64_t _lastSecond = 0;
};
