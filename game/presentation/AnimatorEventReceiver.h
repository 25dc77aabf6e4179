#pragma once

#include "engine/animation/AnimationEventListener.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"

#include <string_view>

// Sits on an animated object and passes the events named "AnimationEventReceived" of the clips its animator plays
// on to its listeners (the meter's pointer swing reports the tile it has reached this way).
class AnimatorEventReceiver : public ComponentOf<AnimatorEventReceiver>, public AnimationEventListener
{
public:
    static constexpr std::string_view AnimationEventReceivedFunction = "AnimationEventReceived";

    // The record lives in the clip: listeners copy what they keep.
    ListenerEvent<const AnimationEvent&> OnAnimationEventReceived;

    void AnimationEventReceived(const AnimationEvent& animationEvent);

    // Picks the events of its function name out of everything the animator fires.
    void OnAnimationEvent(const AnimationEvent& animationEvent) override;

    static void Describe(FieldSet<AnimatorEventReceiver>& fields);
};
