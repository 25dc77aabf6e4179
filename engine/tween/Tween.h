#pragma once

#include "engine/core/Routine.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenHandle.h"

#include <functional>

class Component;

// The tween engine: values and positions animated over game time with linear easing. A tween is bound to its owner
// component: it advances once per frame in the routine step, by that frame's scaled delta time, pauses while the owner
// is inactive and ends when the owner or its object is destroyed. A tween applies its start at once, when it starts.
class Tween
{
public:
    Tween() = delete;

    // Calls onStep with the value going from `from` to `to` over duration seconds: once at the start, then once per
    // frame; the last call has exactly `to`, and the tween ends after it. A duration of 0 or less calls it once, with
    // `to`.
    static TweenHandle Value(Component& owner, float from, float to, float duration, std::function<void(float)> onStep);

    // Moves the owner's object along the path at constant speed, start to end in duration seconds, then back, for
    // ever. A duration of 0 or less puts it at the end and ends.
    static TweenHandle PingPongAlongPath(Component& owner, CatmullRomPath path, float duration);

private:
    // Calls apply with the eased share of the way, once per frame, until a single pass is done (or for ever with
    // pingPong, going back and forth).
    template <typename Apply>
    static Routine Run(float duration, bool pingPong, Apply apply);
};
