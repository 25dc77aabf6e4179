#pragma once

#include "engine/animation/ParticleSystem.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameState.h"
#include "kit/core/Observer.h"

#include <memory>
#include <vector>

class GameManager;

// The point the camera rig follows: it rides along the road level with the ball (on the road's centre line at height
// 0) and shows the speed particles while the ball is not slower than its normal speed.
class CameraTarget : public ComponentOf<CameraTarget>
{
public:
    // Below this height the ball has fallen out of the road, and the target stays where it is.
    static constexpr float LowestFollowedHeight = -10.0f;

    void Start() override;
    // While playing (the only state it is called in), the particles show whenever the ball's forward speed is at least
    // BallSpeed.
    void Update() override;
    // After every frame update, so that the target takes the ball's final position of the frame.
    void LateUpdate() override;
    void OnDestroy() override;

    // Content field: "_speedParticles", the particle systems in order.
    static void Describe(FieldSet<CameraTarget>& fields);

private:
    // The particles are looked after only in play.
    void FollowGameState(const GameManager& gameManager);
    void BindGameState(GameState state);
    void BindFinalStageState(FinalStageState state);
    void SetSpeedParticleActive(bool enabled);

    std::vector<WeakRef<ParticleSystem>> _speedParticles;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _gameStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
};
