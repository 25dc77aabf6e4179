/*
 * One coroutine drives both kinds of tween: Run turns elapsed time into a share from 0 to 1 and
 * hands it to a callable, which sets a value or moves a transform. Value and PingPongAlongPath
 * start it on the owner and wrap the routine in a handle.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

template <typename Apply>
Routine Tween::Run(float duration, bool pingPong, Apply apply)
{
    // Summed in double so that a long-running loop keeps its period.
    double elapsed = 0.0;
    while (true)
    {
        const double passes = duration > 0.0f ? elapsed / duration : 1.0;
        if (!pingPong || duration <= 0.0f)
        {
            apply(static_cast<float>(std::min(passes, 1.0)));
            if (passes >= 1.0)
            {
                co_return;
            }
        }
        else
        {
            // Even passes go forward, odd ones back: with a duration of 2, 3.5 seconds make 1.75
            // passes, so the share is 1 - 0.75 = 0.25.
            const double whole = std::floor(passes);
            const double within = passes - whole;
            apply(static_cast<float>(std::fmod(whole, 2.0) == 0.0 ? within : 1.0 - within));
        }
        co_await NextFrame{};
        elapsed += Time::DeltaTime();
    }
}

TweenHandle Tween::Value(Component& owner, float from, float to, float duration, std::function<void(float)> onStep)
{
    // At the full share `to` is passed on as it is, since the interpolation could miss it by a
    // rounding error.
    return TweenHandle(owner.StartRoutine(Run(duration, false,
                                              [from, to, onStep = std::move(onStep)](float share)
                                              { onStep(share >= 1.0f ? to : from + (to - from) * share); })));
}

TweenHandle Tween::PingPongAlongPath(Component& owner, CatmullRomPath path, float duration)
{
    return TweenHandle(owner.StartRoutine(Run(duration, true,
                                              [transform = &owner.GetTransform(), path = std::move(path)](float share)
                                              { transform->SetPosition(path.PointAt(share)); })));
}
