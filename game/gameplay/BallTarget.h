#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <string_view>
#include <vector>

class Ball;
class Collider;
class Pin;

// A perfect spot of a pin group: a trigger volume that knows whether the ball is inside it. When the ball is inside at
// its first contact with the group, the spot throws the group's pins over with impulses.
class BallTarget : public ComponentOf<BallTarget>
{
public:
    static constexpr std::string_view BallTag = "Ball";

    bool ContainsBall() const { return _containsBall; }

    // The perfect's push: only hitPin, along this spot's forward axis, when set to move only the hit pin; otherwise
    // every pin in order, away from the ball.
    void ApplyForce(const std::vector<WeakRef<Pin>>& pins, Pin* hitPin, Ball* ball);
    // An impulse of _customImpulse (when _useCustomImpulse) or BallTargetImpulse on the pin: away from the ball's
    // position (none when the pin is within 0.00001 of it), or along this spot's forward axis without a ball.
    void ApplyForce(Pin& pin, Ball* ball);

    // The ball counts as inside only while perfect spots are enabled; it leaves whatever the setting.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Content fields: "_moveOnlyHitPin", "_useCustomImpulse", "_customImpulse".
    static void Describe(FieldSet<BallTarget>& fields);

private:
    bool _moveOnlyHitPin = false;
    bool _useCustomImpulse = false;
    float _customImpulse = 0.0f;
    bool _containsBall = false;
};
