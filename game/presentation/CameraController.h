#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/core/FinalStageState.h"
#include "kit/core/Observer.h"

#include <memory>
#include <string_view>

// Selects the camera shot: the slow-motion Strike or Split shot of a perfect pin group, the final stage's shots
// (which also hide the surface fog), and the victory effect when a level is completed.
class CameraController : public ComponentOf<CameraController>
{
public:
    // Names of the camera rig's shots.
    static constexpr std::string_view FollowState = "Follow";
    static constexpr std::string_view StrikeState = "Strike";
    static constexpr std::string_view SplitState = "Split";
    static constexpr std::string_view FinalUserState = "FinalUser";
    static constexpr std::string_view FinalShootState = "FinalShoot";

    void Start() override;
    void OnDestroy() override;

    // The perfect shots; ignored outside GameState Game.
    void PlayStrike() { PlayPerfectEffectWithState(StrikeState); }
    void PlaySplit() { PlayPerfectEffectWithState(SplitState); }
    void PlayFinalUser();
    void PlayFinalShoot();
    // Spawns VictoryEffectTemplate at the spawn point, without a parent, when both are present.
    void ShowVictoryEffect();

    // The shot played last; the rig starts in Follow.
    std::string_view CurrentState() const { return _currentState; }

    static void Describe(FieldSet<CameraController>& fields);

private:
    void PlayPerfectEffectWithState(std::string_view state);
    void SetSlowMotionState(bool enabled);
    Routine ResumeFollowWithDelay();
    void ResumeFollow();
    void BindFinalStageState(FinalStageState state);
    void PlayState(std::string_view state) { _currentState = state; }

    WeakRef<GameObject> _victoryEffectSpawnPoint;
    WeakRef<GameObject> _surfaceFogObject;
    RoutineHandle _resumeCameraRoutine;
    WaitForSeconds _resumeCameraDelay;
    std::string_view _currentState = FollowState;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
};
