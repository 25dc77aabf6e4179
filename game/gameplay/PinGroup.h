#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/core/PinHitByBallData.h"

#include <vector>

class Ball;
class BallTarget;
class Pin;

// The pins of one group (on its object and below it) and its perfect spots. The ball's first contact with any of its
// pins arms them all and, when the ball is inside a perfect spot then, throws the group over and reports a perfect.
// Knock-downs are collected into results: after a quiet period with no further knock-down, or at once when the last
// pin falls, the group reports how many of its pins are down.
class PinGroup : public ComponentOf<PinGroup>
{
public:
    // In hierarchy order; a pin destroyed meanwhile reads as absent.
    const std::vector<WeakRef<Pin>>& Pins() const { return _pins; }
    // The pins found down, in list order; a new list on every read.
    std::vector<WeakRef<Pin>> KnockedDownPins() const;

    // Listeners of every pin's events.
    void OnPinHitByBall(PinHitByBallData data);
    void OnPinKnockedDown(Pin& pin);

    void ResolveKnockDowns();
    void ResolveChunkPerfect(BallTarget& target, Pin* hitPin, Ball* ball);

    // Finds the pins and perfect spots; a group without pins is an authoring mistake and says so.
    void Awake() override;
    // Listens to the pins and reports the group to the GameManager.
    void Start() override;

    // No content fields: the pins and spots are what lies below the group.
    static void Describe(FieldSet<PinGroup>& fields);

private:
    Routine ResolveKnockDownsWithDelay();

    std::vector<WeakRef<Pin>> _pins;
    std::vector<WeakRef<BallTarget>> _ballTargets;
    RoutineHandle _resolveKnockDownsRoutine;
    WaitForSeconds _resolveKnockDownsDelay;
    bool _firstBallConctactHappened = false;
};
