#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstancePool.h"
#include "engine/core/Routine.h"
#include "game/core/FinalStageState.h"
#include "kit/core/Observer.h"

#include <memory>
#include <string_view>

// Selects the camera shot by playing the states of the camera rig's animator: the slow-motion Strike or Split shot of
// a perfect pin group, the final stage's shots (which also hide the surface fog), and the victory effect when a level
// is completed. A perfect with a gutter, hole or obstacle coming up soon keeps the Follow shot (the slow motion still
// plays), so that the player sees the hazard in the usual view.
class CameraController : public ComponentOf<CameraController>
{
public:
    // Names of the camera rig's states, one shot each.
    static constexpr std::string_view FollowState = "Follow";
    static constexpr std::string_view StrikeState = "Strike";
    static constexpr std::string_view SplitState = "Split";
    static constexpr std::string_view FinalUserState = "FinalUser";
    static constexpr std::string_view FinalShootState = "FinalShoot";
    // Seconds of rolling, after the perfect shot would end, within which a hazard ahead keeps the Follow shot.
    static constexpr float HazardWarningSeconds = 2.0f;

    // Reports an absent animator, or states the rig lacks, once; the shots they would frame are then skipped.
    void Start() override;
    void OnDestroy() override;

    // The perfect shots; ignored outside GameState Game.
    void PlayStrike() { PlayPerfectEffectWithState(StrikeStateId); }
    void PlaySplit() { PlayPerfectEffectWithState(SplitStateId); }
    void PlayFinalUser();
    void PlayFinalShoot();
    // Spawns VictoryEffectTemplate at the spawn point, without a parent, when both are present.
    void ShowVictoryEffect();

    // The name of the state the rig's animator plays; empty without an animator or before it has entered one.
    std::string_view CurrentState() const;

    static void Describe(FieldSet<CameraController>& fields);

private:
    void PlayPerfectEffectWithState(int stateId);
    // A gutter, hole or obstacle begins ahead of the ball within the perfect shot and HazardWarningSeconds of rolling.
    bool HazardComingUp();
    void SetSlowMotionState(bool enabled);
    Routine ResumeFollowWithDelay();
    void ResumeFollow();
    void BindFinalStageState(FinalStageState state);
    void PlayState(int stateId);

    static constexpr int FollowStateId = Animator::StringToHash(FollowState);
    static constexpr int StrikeStateId = Animator::StringToHash(StrikeState);
    static constexpr int SplitStateId = Animator::StringToHash(SplitState);
    static constexpr int FinalUserStateId = Animator::StringToHash(FinalUserState);
    static constexpr int FinalShootStateId = Animator::StringToHash(FinalShootState);

    WeakRef<GameObject> _victoryEffectSpawnPoint;
    InstancePool _victoryEffect;
    WeakRef<Animator> _cameraRigAnimator;
    WeakRef<GameObject> _surfaceFogObject;
    RoutineHandle _resumeCameraRoutine;
    WaitForSeconds _resumeCameraDelay;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
};
