/*
 * Gathers the pins and perfect spots below the group, then reacts to the pins' events. The first
 * ball contact starts the watch on every pin and may trigger a perfect; after that each fall
 * raises a running count and restarts a delay. When the delay runs out, or the count reaches the
 * number of pins, the total goes to the GameManager. The pin list keeps its length when pins are
 * destroyed, so the comparison with the count stays valid.
 */
#include "game/gameplay/PinGroup.h"

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/BallTarget.h"
#include "game/gameplay/Pin.h"
#include "kit/core/ListExtensions.h"

#include <cstdint>

namespace
{
// Weak references let the lists outlive their objects: a destroyed component reads as null, but
// its entry remains and still counts in size().
template <typename T>
GorvoGameKit::Core::List<WeakRef<T>> FoundBelow(const GameObject& root)
{
    GorvoGameKit::Core::List<WeakRef<T>> found;
    for (T* component : root.GetComponentsInChildren<T>())
    {
        found.Add(WeakRef<T>(component));
    }
    return found;
}
} // namespace

// Destroyed pins are filtered out, so this list can be shorter than KnockedDownCount.
GorvoGameKit::Core::List<WeakRef<Pin>> PinGroup::KnockedDownPins() const
{
    return GorvoGameKit::Extensions::ListExtensions::Filter(_pins, [](const WeakRef<Pin>& pin)
                                                            { return pin && pin->KnockedDown(); });
}

void PinGroup::Awake()
{
    _pins = FoundBelow<Pin>(GetGameObject());
    _ballTargets = FoundBelow<BallTarget>(GetGameObject());
    if (_pins.empty())
    {
        Log::Error("PinGroup \"{}\": no Pin on its object or below it; the group counts no pins",
                   GetGameObject().Name());
    }
}

void PinGroup::Start()
{
    _resolveKnockDownsDelay = WaitForSeconds{Services::Instance()->GameSettings().PinMaxTimeCheckBetweenKnockDowns};
    // The listeners hold a weak reference instead of this, so an event raised after the group is
    // gone finds null and does nothing.
    const WeakRef<PinGroup> self(this);
    for (const WeakRef<Pin>& pin : _pins)
    {
        if (!pin)
        {
            continue;
        }
        pin->OnPinHitByBall.AddListener(
            [self](PinHitByBallData data)
            {
                if (PinGroup* group = self.Get())
                {
                    group->OnPinHitByBall(data);
                }
            });
        pin->OnPinKnockedDown.AddListener(
            [self](Pin& knockedDown)
            {
                if (PinGroup* group = self.Get())
                {
                    group->OnPinKnockedDown(knockedDown);
                }
            });
    }
    if (::GameManager* gameManager = Services::Instance()->GameManager())
    {
        gameManager->OnEventPinGroupInitialized(*this);
    }
}

void PinGroup::OnPinHitByBall(PinHitByBallData data)
{
    // Later contacts, with the same pin or another of the group, end here, so the watch and the
    // perfect test happen once per group.
    if (_firstBallConctactHappened)
    {
        return;
    }
    _firstBallConctactHappened = true;
    if (::GameManager* gameManager = Services::Instance()->GameManager())
    {
        gameManager->OnEventBallHitFirstPinOfGroup();
    }
    // Every pin is watched, not just the one hit, because pins also knock each other over. The
    // watch must start before the perfect's force is applied, or the falls it causes would go
    // unseen.
    for (const WeakRef<Pin>& pin : _pins)
    {
        if (pin)
        {
            pin->StartCheckForKnockDown();
        }
    }
    // The perfect is decided now, before any pin has fallen; only the first spot that holds the ball acts.
    for (const WeakRef<BallTarget>& target : _ballTargets)
    {
        if (target && target->ContainsBall())
        {
            ResolveChunkPerfect(*target, data.Pin, data.Ball);
            return;
        }
    }
}

void PinGroup::ResolveChunkPerfect(BallTarget& target, Pin* hitPin, Ball* ball)
{
    target.ApplyForce(_pins.Items(), hitPin, ball);
    if (::GameManager* gameManager = Services::Instance()->GameManager())
    {
        gameManager->OnEventPinChunkPerfect(PinChunkPerfectData{static_cast<std::int32_t>(_pins.size())});
    }
}

void PinGroup::OnPinKnockedDown(Pin& /*pin*/)
{
    // With 10 pins, three falls in quick succession each restart the wait and yield one report of
    // 3. If the other seven follow, the tenth fall makes the count equal the list size and reports
    // 10 without waiting.
    ++_knockedDownCount;
    _resolveKnockDownsRoutine.Stop();
    if (static_cast<std::size_t>(_knockedDownCount) == _pins.size())
    {
        // The last pin reports at once; the stopped report is not sent.
        ResolveKnockDowns();
        return;
    }
    _resolveKnockDownsRoutine = StartRoutine(ResolveKnockDownsWithDelay());
}

Routine PinGroup::ResolveKnockDownsWithDelay()
{
    co_await _resolveKnockDownsDelay;
    // The handle is cleared before reporting: if a handler caused another fall, clearing it
    // afterwards would wipe the handle of the newly started wait.
    _resolveKnockDownsRoutine = RoutineHandle();
    ResolveKnockDowns();
}

void PinGroup::ResolveKnockDowns()
{
    // Set before the event goes out, so ReportPending is already false for its handlers. The
    // result carries the running total, not the increase: 3 down and later 2 more are reported as
    // 3, then 5.
    _reportedCount = _knockedDownCount;
    for (const WeakRef<Pin>& pin : _pins)
    {
        if (pin)
        {
            // Pins still standing are passed too; MarkCounted copies their knocked-down flag, so
            // they stay uncounted.
            pin->MarkCounted();
        }
    }
    if (::GameManager* gameManager = Services::Instance()->GameManager())
    {
        gameManager->OnEventPinsKnockDownResolved(
            PinKnockDownResult{static_cast<std::int32_t>(_pins.size()), _knockedDownCount});
    }
}

void PinGroup::Describe(FieldSet<PinGroup>& /*fields*/) {}
