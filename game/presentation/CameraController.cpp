#include "game/presentation/CameraController.h"

#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"

namespace
{
// The physics step the game is tuned for, at time scale 1.
constexpr float NormalFixedDeltaTime = 0.02f;
} // namespace

void CameraController::Start()
{
    const Services& services = *Services::Instance();
    _resumeCameraDelay = WaitForSeconds{services.GameSettings().CameraGroupPerfectTransitionDuration};
    if (GameManager* gameManager = services.GameManager())
    {
        _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                                                   { BindFinalStageState(state); });
    }
}

void CameraController::OnDestroy()
{
    if (_finalStageStateObserver)
    {
        _finalStageStateObserver->Dispose();
        _finalStageStateObserver.reset();
    }
}

void CameraController::PlayFinalUser()
{
    if (_surfaceFogObject)
    {
        _surfaceFogObject->SetActive(false);
    }
    PlayState(FinalUserState);
}

void CameraController::PlayFinalShoot()
{
    if (_surfaceFogObject)
    {
        _surfaceFogObject->SetActive(false);
    }
    PlayState(FinalShootState);
}

void CameraController::ShowVictoryEffect()
{
    const Template* effect = Services::Instance()->GameSettings().VictoryEffectTemplate;
    if (_victoryEffectSpawnPoint && effect)
    {
        const Transform& point = _victoryEffectSpawnPoint->GetTransform();
        GameObject::Instantiate(*effect, point.Position(), point.Rotation());
    }
}

void CameraController::PlayPerfectEffectWithState(std::string_view state)
{
    const GameManager* gameManager = Services::Instance()->GameManager();
    if (!gameManager || gameManager->GameState() != GameState::Game)
    {
        return;
    }
    SetSlowMotionState(true);
    _resumeCameraRoutine.Stop();
    PlayState(state);
    _resumeCameraRoutine = StartRoutine(ResumeFollowWithDelay());
}

void CameraController::SetSlowMotionState(bool enabled)
{
    Time::SetTimeScale(enabled ? Services::Instance()->GameSettings().CameraGroupPerfectTimeScale : 1.0f);
    Time::SetFixedDeltaTime(Time::TimeScale() * NormalFixedDeltaTime);
}

Routine CameraController::ResumeFollowWithDelay()
{
    co_await _resumeCameraDelay;
    ResumeFollow();
}

void CameraController::ResumeFollow()
{
    SetSlowMotionState(false);
    PlayState(FollowState);
}

void CameraController::BindFinalStageState(FinalStageState state)
{
    switch (state)
    {
    case FinalStageState::Shooting:
        PlayFinalShoot();
        break;
    case FinalStageState::User:
        PlayFinalUser();
        break;
    case FinalStageState::Empty:
    case FinalStageState::Positioning:
        break;
    }
}

void CameraController::Describe(FieldSet<CameraController>& fields)
{
    fields.Field("_victoryEffectSpawnPoint", &CameraController::_victoryEffectSpawnPoint);
    fields.Field("_surfaceFogObject", &CameraController::_surfaceFogObject);
}
