#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/core/PinHitByBallData.h"
#include "kit/core/List.h"

#include <cstdint>

class Ball;
class BallTarget;
class Pin;

// The pins of one group (on its object and below it) and its perfect spots. The ball's first contact with any of its
// pins arms them all and, when the ball is inside a perfect spot then, throws the group over and reports a perfect.
// Knock-downs are collected into results: after a quiet period with no further knock-down, or at once when the last
// pin falls, the group reports how many of its pins are down. A pin counts as it was when it went: one found down and
// then destroyed (a remover clears fallen pins) stays down in the results.
class PinGroup : public ComponentOf<PinGroup>
{
public:
    // In hierarchy order; a pin destroyed meanwhile reads as absent.
    const GorvoGameKit::Core::List<WeakRef<Pin>>& Pins() const { return _pins; }
    // The pins still there that were found down, in list order; a new list on every read.
    GorvoGameKit::Core::List<WeakRef<Pin>> KnockedDownPins() const;
    // The pins found down, destroyed ones included: what the results report.
    std::int32_t KnockedDownCount() const { return _knockedDownCount; }
    // Whether a knock-down still waits for a result to report it (the quiet period after it runs).
    bool ReportPending() const { return _reportedCount != _knockedDownCount; }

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

    GorvoGameKit::Core::List<WeakRef<Pin>> _pins;
    GorvoGameKit::Core::List<WeakRef<BallTarget>> _ballTargets;
    // Each pin reports its fall once; kept here because a destroyed pin can no longer be asked.
    std::int32_t _knockedDownCount = 0;
    // The knock-downs counted in the latest result reported.
    std::int32_t _reportedCount = 0;
    RoutineHandle _resolveKnockDownsRoutine;
    WaitForSeconds _resolveKnockDownsDelay;
    bool _firstBallConctactHappened = false;
};
