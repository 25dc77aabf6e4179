#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstancePool.h"
#include "engine/core/Routine.h"
#include "game/core/FinalMultiplier.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameState.h"
#include "game/core/LevelTheme.h"
#include "kit/core/Observer.h"

#include <memory>
#include <string_view>
#include <vector>

class Animator;
class BoxCollider;
class Collider;
class GameManager;
class RigidBody;
struct Collision;

// The player's ball. While the game is played it moves its kinematic body itself on every physics step: forward at its
// speed, sideways by the drag, up a ramp and down again under a scripted gravity, with a blast that scatters nearby
// bodies when it lands. Tagged trigger volumes fail the level (gutters, holes once the ball's centre is over them,
// obstacles), lift it (ramps), change its speed for a while (pads) or start the final stage, where it glides to its
// launch point, waits, and is shot forward with a speed that decays until the level is completed. It also shows the
// mesh of the level's theme, drives its rolling animation and switches its two trails.
class Ball : public ComponentOf<Ball>
{
public:
    static constexpr std::string_view GutterTag = "Gutter";
    static constexpr std::string_view PinTag = "Pin";
    static constexpr std::string_view FinalTag = "Final";
    static constexpr std::string_view RampTag = "Ramp";
    static constexpr std::string_view HoleTag = "Hole";
    static constexpr std::string_view SpeedUpTag = "SpeedUp";
    static constexpr std::string_view SpeedDownTag = "SpeedDown";
    // A solid-looking trigger that knocks the ball off the road sideways when it touches it.
    static constexpr std::string_view ObstacleTag = "Obstacle";
    // Whether a volume is one the ball must keep clear of: a trigger box tagged as a gutter, a hole or an obstacle.
    static bool IsHazard(const BoxCollider& volume);
    // A ball that fell into a hole sinks this far below its rest height, out of sight under the road, and stays.
    static constexpr float HoleDepth = 3.0f;
    // The float parameter of the ball's animator that sets the spin speed.
    static constexpr std::string_view RotateParameter = "rotate";

    Ball();

    // Forward speed while rolling, units per second.
    float SpeedZ() const { return _currentSpeedZ; }

    // Normal shows the normal mesh and hides the fruit mesh, Fruit the other way round; any other value logs
    // "Unhandled Theme" and changes nothing.
    void UpdateTheme(LevelTheme levelTheme);
    // Rolls at newSpeed from now on, and back at BallSpeed once BallSpeedChangeDuration seconds of game time have
    // passed since the latest change; a change cancels the restore of the one before.
    void ApplySpeedChange(float newSpeed);
    // Sets the shot's speed from the multiplier; an X5 shot also attaches FinalBallMaxMultiplierEffectTemplate (when
    // set) to the ball.
    void FinalShoot(FinalMultiplier finalMultiplier);
    // FinalBallSpeed times the multiplier's factor; a value outside X1..X5 logs "Unexpected roulette value" and gives
    // FinalBallSpeed.
    static float SpeedForFinalMultiplier(FinalMultiplier finalMultiplier);

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // Acts only in the Game state.
    void OnTriggerEnter(Collider& other) override;
    // Leaving a ramp counts in every state.
    void OnTriggerExit(Collider& other) override;
    // A pin's hit effect, in every state.
    void OnCollisionEnter(const Collision& collision) override;

    // Content fields: "_rigidBody" (the ball's kinematic body), "_animator" (may be absent), "_trailEffect",
    // "_speedUpTrailEffect", "_normalMesh", "_fruitMesh".
    static void Describe(FieldSet<Ball>& fields);

private:
    // The rolling animation's spin: BallRotationFactor × rotateSpeed.
    void SetBallRotation(float rotateSpeed);
    void RollingStep(RigidBody& body);
    void PositioningStep(GameManager& gameManager);
    void ShootingStep(RigidBody& body, GameManager& gameManager);
    // The landing blast.
    void ExecuteStamp();
    void UpdateGameStateSpeed(float newSpeed);
    Routine RestoreOriginalSpeed();
    void BindGameState(GameState state);
    void BindFinalStageState(FinalStageState state);
    void SetTrails(bool normal, bool speedUp);
    // Hands the ball to the simulation with its forward speed.
    void FallOut();
    // Whether the point lies over the hole's opening: inside its box seen from above.
    static bool IsOverOpening(const BoxCollider& hole, const Vector3& point);
    // Fails the level through the first hole touched whose opening the ball's centre is over; true when it did.
    bool TryFallIntoHole(const Vector3& centre, GameManager& gameManager);
    // After a hole: the ball drops into it, drawn towards the middle of the opening, down to HoleDepth.
    void SinkStep(RigidBody& body);
    // Stops the rolling animation before the level fails.
    void StopRolling();
    void FillEffectPools();

    WeakRef<RigidBody> _rigidBody;
    WeakRef<Animator> _animator;
    WeakRef<GameObject> _trailEffect;
    WeakRef<GameObject> _speedUpTrailEffect;
    WeakRef<GameObject> _normalMesh;
    WeakRef<GameObject> _fruitMesh;
    WeakRef<Transform> _finalBallPosition;
    float _finalSpeed = 0.0f;
    float _offsetY = 0.0f;
    float _currentSpeedZ = 0.0f;
    float _currentSpeedY = 0.0f;
    bool _isRidingRamp = false;
    bool _isFloating = false;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _gameStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
    int _animatorRotateParamId;
    RoutineHandle _speedChangeRoutine;
    WaitForSeconds _speedChangeDuration;
    // What the landing blast's sphere query found; kept so that a landing reuses its storage.
    std::vector<Collider*> _stampHits;
    // The effects of pin hits, landings and a final shot at the top multiplier, made when the ball starts.
    InstancePool _hitPinEffects;
    InstancePool _stampEffects;
    InstancePool _maxMultiplierEffect;
    // The holes the ball touches now: it falls in once its centre is over one of them.
    std::vector<WeakRef<BoxCollider>> _holesTouched;
    WeakRef<BoxCollider> _fallenInto;
};
