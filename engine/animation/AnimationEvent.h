#pragma once

#include "engine/core/FieldSet.h"

#include <string>

// A moment of an animation clip that calls out to the animated object: at Time (seconds into the clip) the animator
// hands this record to the AnimationEventListener components on its object.
struct AnimationEvent
{
    float Time = 0.0f;
    // Which function of the receivers the event stands for; receivers pick the events they handle by it.
    std::string FunctionName;
    std::string StringParameter;

    static void Describe(FieldSet<AnimationEvent>& fields)
    {
        fields.Field("Time", &AnimationEvent::Time);
        fields.Field("FunctionName", &AnimationEvent::FunctionName);
        fields.Field("StringParameter", &AnimationEvent::StringParameter);
    }
};
