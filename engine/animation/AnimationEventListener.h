#pragma once

#include "engine/animation/AnimationEvent.h"

// Implemented by components that receive the events of the clips an Animator on the same object plays. A component
// derives from its component base and from this; the animator calls OnAnimationEvent while the component is active,
// synchronously inside its frame update. The record lives in the clip: copy what must be kept.
class AnimationEventListener
{
public:
    virtual ~AnimationEventListener() = default;

    virtual void OnAnimationEvent(const AnimationEvent& /*animationEvent*/) {}
};
