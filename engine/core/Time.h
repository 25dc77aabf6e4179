#pragma once

#include "engine/core/Engine.h"

// The clocks of the current frame. Game time runs at TimeScale; inside a fixed step DeltaTime is the fixed step.
// Changes of the time scale and of the fixed step take effect from the next frame.
class Time
{
public:
    // Game seconds since the engine started.
    static double CurrentTime() { return Engine::HasCurrent() ? Engine::Current().CurrentTime() : 0.0; }
    static double UnscaledTime() { return Engine::HasCurrent() ? Engine::Current().UnscaledTime() : 0.0; }
    static float DeltaTime() { return Engine::HasCurrent() ? Engine::Current().DeltaTime() : 0.0f; }
    static float UnscaledDeltaTime() { return Engine::HasCurrent() ? Engine::Current().UnscaledDeltaTime() : 0.0f; }
    static float FixedDeltaTime() { return Engine::HasCurrent() ? Engine::Current().FixedDeltaTime() : 0.02f; }
    static float TimeScale() { return Engine::HasCurrent() ? Engine::Current().TimeScale() : 1.0f; }
    static float MaximumDeltaTime() { return Engine::HasCurrent() ? Engine::Current().MaximumDeltaTime() : 0.3333f; }
    static std::int64_t FrameCount() { return Engine::HasCurrent() ? Engine::Current().FrameCount() : 0; }

    static void SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
    static void SetFixedDeltaTime(float seconds) { Engine::Current().SetFixedDeltaTime(seconds); }
    static void SetMaximumDeltaTime(float seconds) { Engine::Current().SetMaximumDeltaTime(seconds); }
};
