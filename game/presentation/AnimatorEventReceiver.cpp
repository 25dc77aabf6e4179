/*
 * Compares each event's function name with one fixed name; an exact match goes by reference to the
 * listeners, and others are dropped without a log.
 */
#include "game/presentation/AnimatorEventReceiver.h"

void AnimatorEventReceiver::AnimationEventReceived(const AnimationEvent& animationEvent)
{
    OnAnimationEventReceived.Invoke(animationEvent);
}

void AnimatorEventReceiver::OnAnimationEvent(const AnimationEvent& animationEvent)
{
    if (animationEvent.FunctionName == AnimationEventReceivedFunction)
    {
        AnimationEventReceived(animationEvent);
    }
}

void AnimatorEventReceiver::Describe(FieldSet<AnimatorEventReceiver>& /*fields*/) {}
