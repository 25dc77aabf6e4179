/*
 * Moves its object to the ball's z late in the frame and switches the speed particles by two
 * routes: changes of game state and final stage set them at once, and during play a test of the
 * ball's speed sets them again each frame. Start idles the hooks with nothing to do before it
 * subscribes, and later state changes wake or idle Update.
 */
#include "game/presentation/CameraTarget.h"

#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"

#include <limits>

namespace
{
// The engine's float epsilon: the speed test is practically speed >= BallSpeed.
constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
} // namespace

void CameraTarget::Start()
{
    GameManager* gameManager = Services::Instance()->GameManager();
    // The ball is found once, when the scene wakes: without one there is nothing to follow, ever.
    SetHookIdle(LateUpdateHook, !gameManager || !gameManager->Ball());
    // Idled before the early return below, so Update stays off without a game manager; otherwise
    // FollowGameState decides.
    SetHookIdle(UpdateHook, true);
    if (!gameManager)
    {
        return;
    }
    // Takes the state as it stands now, so the hook does not depend on Subscribe reporting the
    // current value.
    FollowGameState(*gameManager);
    _gameStateObserver =
        gameManager->GameStateSubject().Subscribe([this](const GameState& state) { BindGameState(state); });
    _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                                               { BindFinalStageState(state); });
}

void CameraTarget::Update()
{
    const Services& services = *Services::Instance();
    const GameManager* gameManager = services.GameManager();
    const Ball* ball = gameManager ? gameManager->Ball() : nullptr;
    if (ball && gameManager->GameState() == GameState::Game)
    {
        // This overrides what BindGameState showed on entering Game: a ball still below BallSpeed
        // hides the particles at the next Update.
        SetSpeedParticleActive(ball->SpeedZ() >= services.GameSettings().BallSpeed - Epsilon);
    }
}

void CameraTarget::LateUpdate()
{
    const GameManager* gameManager = Services::Instance()->GameManager();
    const Ball* ball = gameManager ? gameManager->Ball() : nullptr;
    if (!ball)
    {
        return;
    }
    const Vector3 ballPosition = ball->GetTransform().Position();
    if (ballPosition.y > LowestFollowedHeight)
    {
        // Only z comes from the ball: at (1.5, 0.4, 30) the target goes to (0, 0, 30), so sideways
        // rolling and bounces do not move the camera's point.
        GetTransform().SetPosition(Vector3(0.0f, 0.0f, ballPosition.z));
    }
}

void CameraTarget::OnDestroy()
{
    // Both callbacks capture this, so neither subscription may outlive the component.
    DisposeAndClear(_gameStateObserver);
    DisposeAndClear(_finalStageStateObserver);
}

void CameraTarget::FollowGameState(const GameManager& gameManager)
{
    SetHookIdle(UpdateHook, gameManager.GameState() != GameState::Game);
}

void CameraTarget::BindGameState(GameState state)
{
    // The state as it stands, not as told: a change made while this one is told reaches observers first.
    if (const GameManager* gameManager = Services::Instance()->GameManager())
    {
        FollowGameState(*gameManager);
    }
    // Final changes nothing here, because BindFinalStageState sets the particles during that
    // state.
    if (state == GameState::Game)
    {
        SetSpeedParticleActive(true);
    }
    else if (state != GameState::Final)
    {
        SetSpeedParticleActive(false);
    }
}

void CameraTarget::BindFinalStageState(FinalStageState state)
{
    switch (state)
    {
    case FinalStageState::Positioning:
        SetSpeedParticleActive(true);
        break;
    case FinalStageState::User:
    case FinalStageState::Shooting:
        SetSpeedParticleActive(false);
        break;
    case FinalStageState::Empty:
        break;
    }
}

void CameraTarget::SetSpeedParticleActive(bool enabled)
{
    for (const WeakRef<ParticleSystem>& particles : _speedParticles)
    {
        if (particles)
        {
            particles->GetGameObject().SetActive(enabled);
        }
    }
}

void CameraTarget::Describe(FieldSet<CameraTarget>& fields)
{
    fields.Field("_speedParticles", &CameraTarget::_speedParticles);
}
