#pragma once

#include "engine/core/Routine.h"

// Names a started tween. Stopping it ends the tween where it is; stopping one that has ended, or whose owner is gone,
// does nothing.
class TweenHandle
{
public:
    TweenHandle() = default;
    explicit TweenHandle(RoutineHandle routine) : _routine(routine) {}

    void Stop() { _routine.Stop(); }
    bool IsRunning() const { return _routine.IsRunning(); }

private:
    RoutineHandle _routine;
};
