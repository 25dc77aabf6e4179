#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenHandle.h"

#include <vector>

// Moves its object back and forth for ever along a smooth path from where it stands through its waypoints, one pass
// in movingAnimationDuration seconds of game time at constant speed. Whatever the object carries moves with it. The
// path is taken at the first frame: moving a waypoint later changes nothing.
class Patrol : public ComponentOf<Patrol>
{
public:
    float movingAnimationDuration = 2.0f;
    std::vector<WeakRef<Transform>> waypoints;
    // The path tween, running from the first frame on.
    TweenHandle movingAnimation;

    // Without waypoints (an authoring mistake, which it reports) the object stays where it is.
    void Start() override;

    // Content fields: "movingAnimationDuration", "waypoints".
    static void Describe(FieldSet<Patrol>& fields);
};
