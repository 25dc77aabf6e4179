#include "game/presentation/CameraController.h"

#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/Comfort.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/level/RoadManager.h"
#include "game/presentation/AuthoringError.h"

namespace
{
// The physics step the game is tuned for, at time scale 1.
constexpr float NormalFixedDeltaTime = 0.02f;
} // namespace

void CameraController::Start()
{
    const Services& services = *Services::Instance();
    _resumeCameraDelay = WaitForSeconds{services.GameSettings().CameraGroupPerfectTransitionDuration};
    // The victory effect shows once, at the end of the level: its copy is made now.
    if (const Template* effect = services.GameSettings().VictoryEffectTemplate)
    {
        _victoryEffect.Fill(*this, *effect, 1);
    }
    if (GameManager* gameManager = services.GameManager())
    {
        _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                                                   { BindFinalStageState(state); });
    }
    if (!AuthoringError::CheckSet(_cameraRigAnimator, *this, "CameraController", "_cameraRigAnimator"))
    {
        return;
    }
    for (const std::string_view state : {FollowState, StrikeState, SplitState, FinalUserState, FinalShootState})
    {
        if (!_cameraRigAnimator->HasState(Animator::StringToHash(state)))
        {
            AuthoringError::Report(*this, "CameraController",
                                   fmt::format("the camera rig's animator has no state \"{}\"", state));
        }
    }
}

void CameraController::OnDestroy()
{
    DisposeAndClear(_finalStageStateObserver);
    // The resume ends with this component: a scene reload during a perfect's slow motion must not carry the slowed
    // clocks into the next level.
    if (_resumeCameraRoutine.IsRunning())
    {
        SetSlowMotionState(false);
    }
}

void CameraController::PlayFinalUser()
{
    if (_surfaceFogObject)
    {
        _surfaceFogObject->SetActive(false);
    }
    PlayState(FinalUserStateId);
}

void CameraController::PlayFinalShoot()
{
    if (_surfaceFogObject)
    {
        _surfaceFogObject->SetActive(false);
    }
    PlayState(FinalShootStateId);
}

void CameraController::ShowVictoryEffect()
{
    if (_victoryEffectSpawnPoint && _victoryEffect.IsFilled())
    {
        const Transform& point = _victoryEffectSpawnPoint->GetTransform();
        _victoryEffect.Spawn(point.Position(), point.Rotation(), 0.0f);
    }
}

std::string_view CameraController::CurrentState() const
{
    const Animator* animator = _cameraRigAnimator.Get();
    const AnimatorController* controller = animator ? animator->Controller() : nullptr;
    const int index = controller ? controller->FindState(animator->CurrentStateId()) : -1;
    return index >= 0 ? std::string_view(controller->States[index].Name) : std::string_view();
}

void CameraController::PlayPerfectEffectWithState(int stateId)
{
    const GameManager* gameManager = Services::Instance()->GameManager();
    if (!gameManager || gameManager->GameState() != GameState::Game)
    {
        return;
    }
    // Reduced motion: no slow motion and no close shot; the Follow shot goes on.
    if (!Comfort::AllowsSlowMotionZoom())
    {
        return;
    }
    SetSlowMotionState(true);
    _resumeCameraRoutine.Stop();
    if (!HazardComingUp())
    {
        PlayState(stateId);
    }
    _resumeCameraRoutine = StartRoutine(ResumeFollowWithDelay());
}

bool CameraController::HazardComingUp()
{
    const Services& services = *Services::Instance();
    const GameManager* gameManager = services.GameManager();
    const Ball* ball = gameManager ? gameManager->Ball() : nullptr;
    const RoadManager* road = services.RoadManager();
    if (!ball || !road)
    {
        return false;
    }
    const float z = ball->GetTransform().Position().z;
    const float reach =
        z + (services.GameSettings().CameraGroupPerfectTransitionDuration + HazardWarningSeconds) * ball->SpeedZ();
    for (const WeakRef<BoxCollider>& volume : road->Hazards())
    {
        // A chunk left behind is deactivated: its hazards are not coming up.
        if (!volume || !volume->GetGameObject().ActiveInHierarchy())
        {
            continue;
        }
        // The near end of the volume along the road: a gutter the ball already rolls beside is not coming up.
        const Vector3 centre = Vector3(volume->GetTransform().LocalToWorldMatrix() * Vector4(volume->Center(), 1.0f));
        const float nearEnd = centre.z - 0.5f * volume->Size().z * std::abs(volume->GetTransform().LossyScale().z);
        if (nearEnd > z && nearEnd < reach)
        {
            return true;
        }
    }
    return false;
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
    PlayState(FollowStateId);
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

void CameraController::PlayState(int stateId)
{
    // Start has reported an absent animator or state once; the shot is skipped quietly from then on.
    if (!_cameraRigAnimator || !_cameraRigAnimator->HasState(stateId))
    {
        return;
    }
    // Reduced motion shortens the move to the new shot.
    const float share = Comfort::CameraBlendShare();
    const AnimatorController* controller = _cameraRigAnimator->Controller();
    if (share < 1.0f && controller)
    {
        _cameraRigAnimator->CrossFade(stateId, share * controller->States[controller->FindState(stateId)].BlendIn);
    }
    else
    {
        _cameraRigAnimator->Play(stateId);
    }
}

void CameraController::Describe(FieldSet<CameraController>& fields)
{
    fields.Field("_victoryEffectSpawnPoint", &CameraController::_victoryEffectSpawnPoint);
    fields.Field("_cameraRigAnimator", &CameraController::_cameraRigAnimator);
    fields.Field("_surfaceFogObject", &CameraController::_surfaceFogObject);
}
