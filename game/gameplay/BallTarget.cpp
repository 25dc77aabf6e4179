/*
 * Trigger callbacks track whether the ball is inside the volume, and a perfect becomes impulses on
 * pins. The list overload picks the pins and passes each to the single-pin overload. There the
 * ball argument decides the direction, and null selects the forward axis.
 */
#include "game/gameplay/BallTarget.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/Pin.h"

namespace
{
// Differences this short have no direction.
constexpr float ShortestDirection = 0.00001f;
} // namespace

void BallTarget::ApplyForce(const std::vector<WeakRef<Pin>>& pins, Pin* hitPin, Ball* ball)
{
    if (_moveOnlyHitPin)
    {
        if (hitPin)
        {
            ApplyForce(*hitPin, nullptr);
        }
        return;
    }
    for (const WeakRef<Pin>& pin : pins)
    {
        if (pin)
        {
            ApplyForce(*pin, ball);
        }
    }
}

void BallTarget::ApplyForce(Pin& pin, Ball* ball)
{
    const float impulse = _useCustomImpulse ? _customImpulse : Services::Instance()->GameSettings().BallTargetImpulse;
    Vector3 direction = GetTransform().Forward();
    if (ball)
    {
        const Vector3 difference = pin.GetTransform().Position() - ball->GetTransform().Position();
        const float length = glm::length(difference);
        // A unit vector makes the push equal at any distance: (3, 0, 4) has length 5 and gives
        // (0.6, 0, 0.8). At zero length the division would yield NaN, so the push is zero instead.
        direction = length > ShortestDirection ? difference / length : Vector3(0.0f);
    }
    if (RigidBody* body = pin.Body())
    {
        body->AddImpulse(impulse * direction);
    }
}

void BallTarget::OnTriggerEnter(Collider& other)
{
    if (other.GetGameObject().CompareTag(BallTag) && Services::Instance()->GameSettings().GameEnablePerfectSpots)
    {
        _containsBall = true;
    }
}

void BallTarget::OnTriggerExit(Collider& other)
{
    // The setting is not checked here, or disabling it with the ball inside would leave the flag
    // true.
    if (other.GetGameObject().CompareTag(BallTag))
    {
        _containsBall = false;
    }
}

void BallTarget::Describe(FieldSet<BallTarget>& fields)
{
    fields.Field("_moveOnlyHitPin", &BallTarget::_moveOnlyHitPin);
    fields.Field("_useCustomImpulse", &BallTarget::_useCustomImpulse);
    fields.Field("_customImpulse", &BallTarget::_customImpulse);
}
