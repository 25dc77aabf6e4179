/*
 * Moves the ball by hand in each physics step, with the game state choosing between rolling,
 * travelling to the launch point, the final shot and sinking into a hole. Trigger entries change
 * what those steps read, such as speed, the ramp flag and the holes touched, and report to the
 * game manager, whose state in turn selects the next step. At a gutter or an obstacle the body is
 * handed over to physics instead. The resting height, speed and effect pools are set up at start,
 * before the state subscriptions.
 */
#include "game/gameplay/Ball.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Comfort.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/InputManager.h"
#include "game/gameplay/ThemeMeshes.h"
#include "game/gameplay/WorldUp.h"
#include "game/level/FinalChunk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The smallest positive float: speed comparisons against it are in effect exact.
constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
// The blast acts as if its centre lay this much lower, which throws bodies upwards.
constexpr float StampUpwardsModifier = 3.0f;
constexpr float HitPinEffectLifetime = 5.0f;
// A landing's dust has settled long before this; its copy then waits for the next landing.
constexpr float StampEffectLifetime = 5.0f;
// Copies of the effects made when the ball starts: pin hits come in runs (several a group, a lifetime of 5 s each), a
// landing every few seconds at most, the final-shot effect once.
constexpr int HitPinEffectsKept = 24;
constexpr int StampEffectsKept = 2;
// Colliders a landing blast reaches, in the storage kept from the start.
constexpr std::size_t StampHitsReserve = 64;
// How quickly a ball falling into a hole is drawn towards the middle of its opening, per second.
constexpr float HolePull = 8.0f;
// Holes a ball touches at once, in the storage kept from the first frame.
constexpr std::size_t TouchedHolesReserve = 4;

const GameSettings& Settings()
{
    return Services::Instance()->GameSettings();
}
} // namespace

// Hashed once here, because SetBallRotation uses the id in nearly every physics step.
Ball::Ball() : _animatorRotateParamId(Animator::StringToHash(RotateParameter)) {}

void Ball::UpdateTheme(LevelTheme levelTheme)
{
    ThemeMeshes::Show(levelTheme, _normalMesh, _fruitMesh);
}

void Ball::Start()
{
    // The wait is built once, so a later change of the duration setting does not reach
    // RestoreOriginalSpeed.
    _speedChangeDuration = WaitForSeconds{Settings().BallSpeedChangeDuration};
    _currentSpeedZ = Settings().BallSpeed;
    // The height at start serves as ground level from here on: RollingStep lands on it,
    // PositioningStep adds it to the launch point and SinkStep measures the hole's depth from it.
    // The ball therefore has to start at rest on the lane.
    _offsetY = GetTransform().Position().y;
    _holesTouched.reserve(TouchedHolesReserve);
    _stampHits.reserve(StampHitsReserve);
    FillEffectPools();
    if (!_rigidBody)
    {
        Log::Error("Ball \"{}\": _rigidBody names no rigid body; the ball cannot move", GetGameObject().Name());
    }
    ::GameManager* gameManager = Services::Instance()->GameManager();
    if (!gameManager)
    {
        return;
    }
    _gameStateObserver =
        gameManager->GameStateSubject().Subscribe([this](const GameState& state) { BindGameState(state); });
    _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                                               { BindFinalStageState(state); });
}

void Ball::OnDestroy()
{
    // Both callbacks hold a plain this, so they must end before the ball does.
    DisposeAndClear(_gameStateObserver);
    DisposeAndClear(_finalStageStateObserver);
}

void Ball::FixedUpdate()
{
    ::GameManager* gameManager = Services::Instance()->GameManager();
    RigidBody* body = _rigidBody.Get();
    if (!gameManager || !body)
    {
        return;
    }
    switch (gameManager->GameState())
    {
    case GameState::Game:
        // The opening is tested before rolling, so a ball whose centre has come over a hole does
        // not travel a further step.
        if (!TryFallIntoHole(body->Position(), *gameManager))
        {
            RollingStep(*body);
        }
        return;
    case GameState::Final:
        switch (gameManager->FinalStageState())
        {
        case FinalStageState::Positioning:
            PositioningStep(*gameManager);
            return;
        case FinalStageState::Shooting:
            ShootingStep(*body, *gameManager);
            return;
        case FinalStageState::User:
            // The ball stands still while the player aims, so its spin is set to zero.
            SetBallRotation(0.0f);
            return;
        case FinalStageState::Empty:
            return;
        }
        return;
    case GameState::LevelFailed:
        // A level also fails at a gutter or an obstacle; there physics moves the body and no hole
        // is recorded. The test also makes sure that the hole still exists, since SinkStep
        // dereferences it.
        if (_fallenInto)
        {
            SinkStep(*body);
        }
        return;
    default:
        return;
    }
}

void Ball::RollingStep(RigidBody& body)
{
    const GameSettings& settings = Settings();
    const float dt = Time::DeltaTime();
    const float speed = _currentSpeedZ;
    SetBallRotation(speed);
    const Vector3 position = body.Position();

    float x = position.x;
    ::InputManager* input = Services::Instance()->InputManager();
    // Every pixel the finger moves counts once, whatever the frame rate; the clamp acts only on steps that steer.
    const float pixels = input ? input->TakeStepDisplacementX() : 0.0f;
    if (input && (input->IsDragging() || pixels != 0.0f))
    {
        // The finger's path is taken as a share of the screen width: 108 pixels on a screen 1080
        // wide, with a sensitivity of 10, move the ball by 1.
        x = position.x + pixels / static_cast<float>(Screen::Width()) * settings.BallDisplacementSensitivityX;
        // The setting is the full width of the free lane, centred on x = 0: a value of 3 allows
        // -1.5 to 1.5.
        const float limit = 0.5f * settings.BallBarrierMaxDeltaX;
        if (x < -limit)
        {
            x = -limit;
        }
        else if (x > limit)
        {
            x = limit;
        }
    }

    float y = position.y;
    if (_isRidingRamp)
    {
        // On a ramp the climb keeps the speed set on entry and gravity is left out.
        y = position.y + _currentSpeedY * dt;
    }
    else if (position.y > _offsetY)
    {
        // The setting is added, so it has to be negative for the ball to come down. The speed
        // changes before the position: at 3 upwards with gravity -20 and a step of 0.02, the speed
        // becomes 2.6 and the ball rises by 0.052.
        _currentSpeedY += dt * settings.BallGravity;
        _isFloating = true;
        y = position.y + _currentSpeedY * dt;
    }
    else if (_isFloating)
    {
        // The first step that finds the ball at or below ground level after a flight is the
        // landing. Clearing the flag makes the blast happen once, and setting the height exactly
        // takes back any overshoot of the last falling step.
        _isFloating = false;
        _currentSpeedY = 0.0f;
        ExecuteStamp();
        y = _offsetY;
    }
    body.MovePosition(Vector3(x, y, position.z + speed * dt));
}

void Ball::PositioningStep(::GameManager& gameManager)
{
    SetBallRotation(Settings().BallSpeed);
    if (!_finalBallPosition)
    {
        return;
    }
    const Vector3 position = _rigidBody->Position();
    // The launch point is treated as a spot on the floor, so the ball's resting height is added.
    const Vector3 target = _finalBallPosition->Position() + Vector3(0.0f, _offsetY, 0.0f);
    const Vector3 toTarget = target - position;
    const float squaredDistance = glm::dot(toTarget, toTarget);
    // In effect this asks for an exact match, which works because the last move sets the target
    // itself. Arrival is therefore reported a step after that move, and the division further down
    // never sees a zero distance.
    if (squaredDistance <= Epsilon)
    {
        gameManager.FinalPositionReached();
        return;
    }
    const float reach = Settings().BallSpeed * Time::DeltaTime();
    // Both sides are squared, so a negative reach would look like an arrival without the first
    // test. At speed 10 and a step of 0.02 the reach is 0.2, and a ball 0.15 away is put right on
    // the target.
    const bool arrives = reach >= 0.0f && squaredDistance <= reach * reach;
    GetTransform().SetPosition(arrives ? target : position + toTarget / std::sqrt(squaredDistance) * reach);
}

void Ball::ShootingStep(RigidBody& body, ::GameManager& gameManager)
{
    const GameSettings& settings = Settings();
    const float dt = Time::DeltaTime();
    SetBallRotation(_finalSpeed);
    const Vector3 position = body.Position();
    body.MovePosition(Vector3(position.x, position.y, position.z + _finalSpeed * dt));
    // The decay comes after this step's move, and the end test reads the decayed speed.
    _finalSpeed *= 1.0f - dt * settings.FinalBallDrag;
    if (_finalSpeed < settings.FinalBallSpeedToLevelCompleted)
    {
        gameManager.LevelCompleted();
    }
}

void Ball::SetBallRotation(float rotateSpeed)
{
    if (Animator* animator = _animator.Get())
    {
        animator->SetFloat(_animatorRotateParamId, Settings().BallRotationFactor * rotateSpeed);
    }
}

void Ball::ExecuteStamp()
{
    const GameSettings& settings = Settings();
    const float radius = settings.BallStampExplosionRadius;
    const float force = settings.BallStampExplosionForce;
    const Vector3 centre = GetTransform().Position();
    // Clearing keeps the capacity, so the storage reserved in Start serves later landings too.
    _stampHits.clear();
    PhysicsWorld::Of(GetGameObject().GetScene()).OverlapSphere(centre, radius, _stampHits);
    // One impulse per collider: a body with several colliders in the sphere is pushed several times, and the ball's
    // own kinematic body is not affected.
    for (Collider* collider : _stampHits)
    {
        if (RigidBody* body = collider->AttachedRigidbody())
        {
            body->AddExplosionForce(force, centre, radius, StampUpwardsModifier);
        }
    }
    if (_stampEffects.IsFilled())
    {
        _stampEffects.Spawn(centre, GetTransform().Rotation(), StampEffectLifetime);
    }
}

void Ball::ApplySpeedChange(float newSpeed)
{
    // An earlier pad's timer would otherwise cut the new effect short. With a duration of 2 s and
    // pads at 0 s and 1.5 s, the normal speed returns at 3.5 s, not at 2 s.
    _speedChangeRoutine.Stop();
    UpdateGameStateSpeed(newSpeed);
    _speedChangeRoutine = StartRoutine(RestoreOriginalSpeed());
}

Routine Ball::RestoreOriginalSpeed()
{
    co_await _speedChangeDuration;
    // Returns to the speed in the settings, not to the one before the pad, so pads taken in a row
    // cannot leave a changed speed behind.
    UpdateGameStateSpeed(Settings().BallSpeed);
}

void Ball::UpdateGameStateSpeed(float newSpeed)
{
    _currentSpeedZ = newSpeed;
    const float normal = Settings().BallSpeed;
    // Below normal speed both trails are off, above it the speed-up trail shows, and at exactly
    // normal speed the plain one does.
    if (newSpeed < normal - Epsilon)
    {
        SetTrails(false, false);
    }
    else if (newSpeed > normal + Epsilon)
    {
        SetTrails(false, true);
    }
    else
    {
        SetTrails(true, false);
    }
}

void Ball::BindGameState(GameState state)
{
    switch (state)
    {
    case GameState::Loading:
    case GameState::Menu:
    case GameState::LevelCompleted:
    case GameState::LevelFailed:
        SetTrails(false, false);
        return;
    case GameState::Game:
        SetTrails(true, false);
        return;
    case GameState::Empty:
    // The final stage's trails are left to BindFinalStageState.
    case GameState::Final:
        return;
    }
}

void Ball::BindFinalStageState(FinalStageState state)
{
    switch (state)
    {
    case FinalStageState::Positioning:
    case FinalStageState::Shooting:
        SetTrails(true, false);
        return;
    case FinalStageState::User:
        SetTrails(false, false);
        return;
    case FinalStageState::Empty:
        return;
    }
}

// Every call sets both trails, so switching one on cannot leave the other behind. Either object
// may be absent.
void Ball::SetTrails(bool normal, bool speedUp)
{
    if (_trailEffect)
    {
        _trailEffect->SetActive(normal);
    }
    if (_speedUpTrailEffect)
    {
        _speedUpTrailEffect->SetActive(speedUp);
    }
}

void Ball::OnTriggerEnter(Collider& other)
{
    ::GameManager* gameManager = Services::Instance()->GameManager();
    // Triggers count only during play, so a ball that has already fallen cannot report a second
    // gutter, hole or obstacle once the state has changed.
    if (!gameManager || gameManager->GameState() != GameState::Game)
    {
        return;
    }
    GameObject& volume = other.GetGameObject();
    const GameSettings& settings = Settings();
    if (volume.CompareTag(FinalTag))
    {
        const FinalChunk* finalChunk = volume.GetComponent<FinalChunk>();
        _finalBallPosition = finalChunk ? finalChunk->BallPosition() : nullptr;
        if (!_finalBallPosition)
        {
            Log::Error("Ball: the final area \"{}\" names no launch point; the ball stays where it is", volume.Name());
        }
        gameManager->OnEventBallReachedFinalArea();
    }
    else if (volume.CompareTag(GutterTag))
    {
        // This has to come before the impulse: a kinematic body does not react to one, and setting
        // the velocity afterwards would wipe it out.
        FallOut();
        // Towards the gutter's side; a gutter straight below the ball pushes it to +x.
        const float side = volume.GetTransform().Position().x < GetTransform().Position().x ? -1.0f : 1.0f;
        if (RigidBody* body = _rigidBody.Get())
        {
            body->AddImpulse(Vector3(side, 0.0f, 0.0f) * settings.BallGutterImpulse);
        }
        StopRolling();
        // Reported last, when the body is already falling free, because the new state can reach
        // subscribers during this call.
        gameManager->OnEventBallHitGutter();
    }
    else if (volume.CompareTag(RampTag))
    {
        _isRidingRamp = true;
        const float angle = WorldUp::AngleDegrees(volume.GetTransform().Forward());
        // The climb that keeps the ball on the slope at its forward speed; the factor turns
        // degrees into radians. An angle of 70 means a slope of 20, and at speed 10 that gives
        // about 3.64. It is worked out on entry only.
        _currentSpeedY = _currentSpeedZ * std::tan(std::abs(90.0f - angle) * 0.017453292f);
    }
    else if (volume.CompareTag(HoleTag))
    {
        BoxCollider* hole = volume.GetComponent<BoxCollider>();
        // Touching the volume is not yet falling, so the hole is remembered and tested again in
        // each rolling step. One already listed is not added twice, and a volume without a box
        // collider is passed over.
        if (hole &&
            std::find(_holesTouched.begin(), _holesTouched.end(), WeakRef<BoxCollider>(hole)) == _holesTouched.end())
        {
            _holesTouched.emplace_back(hole);
        }
        // Tested at once as well, in case the centre is already over the opening on first contact.
        TryFallIntoHole(GetTransform().Position(), *gameManager);
    }
    else if (volume.CompareTag(SpeedUpTag))
    {
        ApplySpeedChange(settings.BallSpeedUpSpeed);
    }
    else if (volume.CompareTag(SpeedDownTag))
    {
        ApplySpeedChange(settings.BallSpeedDownSpeed);
    }
    else if (volume.CompareTag(ObstacleTag))
    {
        FallOut();
        // Away from the obstacle; one straight ahead pushes the ball to +x.
        const float side = volume.GetTransform().Position().x <= GetTransform().Position().x ? 1.0f : -1.0f;
        if (RigidBody* body = _rigidBody.Get())
        {
            body->AddImpulse(Vector3(side, 0.0f, 0.0f) * settings.BallGutterImpulse);
        }
        StopRolling();
        gameManager->OnEventBallKnockedOffByObstacle();
    }
}

// Brings the point into the box's own space, so the hole's rotation and scale are accounted for.
// Height is ignored and the edge counts as inside: a size of 2 by 4 accepts offsets up to 1 in x
// and 2 in z.
bool Ball::IsOverOpening(const BoxCollider& hole, const Vector3& point)
{
    const Vector3 local = Vector3(glm::inverse(hole.GetTransform().LocalToWorldMatrix()) * Vector4(point, 1.0f));
    const Vector3 offset = glm::abs(local - hole.Center());
    const Vector3 half = 0.5f * hole.Size();
    return offset.x <= half.x && offset.z <= half.z;
}

// Covers the three tags that make the ball fall. The tag alone is not enough: a solid collider
// carrying it does not count.
bool Ball::IsHazard(const BoxCollider& volume)
{
    const GameObject& object = volume.GetGameObject();
    return volume.IsTrigger() &&
           (object.CompareTag(GutterTag) || object.CompareTag(HoleTag) || object.CompareTag(ObstacleTag));
}

bool Ball::TryFallIntoHole(const Vector3& centre, ::GameManager& gameManager)
{
    for (const WeakRef<BoxCollider>& hole : _holesTouched)
    {
        // A listed hole may since have been destroyed or switched off; such entries are skipped.
        if (hole && hole->GetGameObject().ActiveInHierarchy() && IsOverOpening(*hole, centre))
        {
            _fallenInto = hole;
            // Drops any climb left over from a ramp, so the sinking starts from rest.
            _currentSpeedY = 0.0f;
            StopRolling();
            gameManager.OnEventBallFallThroughHole();
            // Leaving right after the event also means the loop never continues over a list that
            // the event's listeners may have changed.
            return true;
        }
    }
    return false;
}

void Ball::SinkStep(RigidBody& body)
{
    const float dt = Time::DeltaTime();
    const Vector3 position = body.Position();
    const float bottom = _offsetY - HoleDepth;
    // The floor of the hole is reached, and from here on the ball stays put.
    if (position.y <= bottom)
    {
        return;
    }
    const BoxCollider& hole = *_fallenInto;
    const Vector3 middle = Vector3(hole.GetTransform().LocalToWorldMatrix() * Vector4(hole.Center(), 1.0f));
    // A step of 0.02 closes 16 % of the remaining distance to the middle. The cap matters for
    // steps longer than 1/8 s, which would otherwise carry the ball past it.
    const float pull = std::min(1.0f, HolePull * dt);
    _currentSpeedY += dt * Settings().BallGravity;
    // Upward speed is cut to zero and the height is held at the bottom, so the ball can neither
    // rise nor sink too deep.
    body.MovePosition(Vector3(position.x + (middle.x - position.x) * pull,
                              std::max(bottom, position.y + std::min(_currentSpeedY, 0.0f) * dt),
                              position.z + (middle.z - position.z) * pull));
}

void Ball::FallOut()
{
    if (RigidBody* body = _rigidBody.Get())
    {
        body->SetIsKinematic(false);
        // Physics takes over with the forward speed the ball had; sideways motion comes from the
        // caller's impulse.
        body->SetVelocity(Vector3(0.0f, 0.0f, _currentSpeedZ));
    }
}

void Ball::StopRolling()
{
    // Switching off the animator itself ends the spin, whatever rotation speed was set last.
    if (Animator* animator = _animator.Get())
    {
        animator->Enabled = false;
    }
}

// Unlike entries, exits are heeded in every game state, so the ramp flag and the list of holes do
// not go stale.
void Ball::OnTriggerExit(Collider& other)
{
    GameObject& volume = other.GetGameObject();
    if (volume.CompareTag(RampTag))
    {
        _isRidingRamp = false;
    }
    else if (volume.CompareTag(HoleTag))
    {
        const WeakRef<BoxCollider> hole(volume.GetComponent<BoxCollider>());
        _holesTouched.erase(std::remove(_holesTouched.begin(), _holesTouched.end(), hole), _holesTouched.end());
    }
}

void Ball::OnCollisionEnter(const Collision& collision)
{
    if (!collision.OtherObject || !collision.OtherObject->CompareTag(PinTag))
    {
        return;
    }
    // Each burst is a flash: flash-safe lets only a few start each second.
    if (_hitPinEffects.IsFilled() && !collision.Contacts.empty() && Comfort::TryStartFlash(false))
    {
        // The flash allowance is asked for last in the test above, so a hit without a filled pool
        // or a contact point does not use it up.
        _hitPinEffects.Spawn(collision.Contacts.front().Point, IdentityRotation, HitPinEffectLifetime);
    }
    // The hit is reported whether or not its burst was shown.
    if (::GameManager* gameManager = Services::Instance()->GameManager())
    {
        gameManager->OnEventBallHitPin();
    }
}

void Ball::FinalShoot(FinalMultiplier finalMultiplier)
{
    // ShootingStep moves the ball by this speed and wears it down, so it has to be set before the
    // shooting stage begins.
    _finalSpeed = SpeedForFinalMultiplier(finalMultiplier);
    if (finalMultiplier == FinalMultiplier::X5 && _maxMultiplierEffect.IsFilled())
    {
        _maxMultiplierEffect.Spawn(0.0f);
    }
}

// An effect without a template leaves its pool unfilled. The places that spawn effects check for
// that, so the effect is simply missing and play goes on.
void Ball::FillEffectPools()
{
    const GameSettings& settings = Settings();
    if (settings.BallHitPinEffectTemplate)
    {
        _hitPinEffects.Fill(*this, *settings.BallHitPinEffectTemplate, HitPinEffectsKept);
    }
    if (settings.BallStampEffectTemplate)
    {
        _stampEffects.Fill(*this, *settings.BallStampEffectTemplate, StampEffectsKept);
    }
    // The final-shot effect rides with the ball.
    if (settings.FinalBallMaxMultiplierEffectTemplate)
    {
        _maxMultiplierEffect.Fill(*this, *settings.FinalBallMaxMultiplierEffectTemplate, 1, &GetTransform());
    }
}

float Ball::SpeedForFinalMultiplier(FinalMultiplier finalMultiplier)
{
    const float speed = Settings().FinalBallSpeed;
    switch (finalMultiplier)
    {
    case FinalMultiplier::X1:
    case FinalMultiplier::X2:
    case FinalMultiplier::X3:
    case FinalMultiplier::X4:
    case FinalMultiplier::X5:
        // The enumerator's own number is the factor, so names and numbers have to stay in step: a
        // value of 3 gives three times the base speed.
        return static_cast<float>(finalMultiplier) * speed;
    }
    // Reached only by a value outside the enumerators; the shot then goes ahead at the single base
    // speed.
    Log::Error("Unexpected roulette value");
    return speed;
}

// The compiler checks the member pointers but not the strings beside them, so a renamed member
// needs its string looked at by hand.
void Ball::Describe(FieldSet<Ball>& fields)
{
    fields.Field("_rigidBody", &Ball::_rigidBody);
    fields.Field("_animator", &Ball::_animator);
    fields.Field("_trailEffect", &Ball::_trailEffect);
    fields.Field("_speedUpTrailEffect", &Ball::_speedUpTrailEffect);
    fields.Field("_normalMesh", &Ball::_normalMesh);
    fields.Field("_fruitMesh", &Ball::_fruitMesh);
}
