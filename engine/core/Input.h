#pragma once

#include "engine/core/PointerSource.h"

// The pointer input of the current frame, read by components during their hooks.
class Input
{
public:
    static bool GetPointerDown() { return State().WentDown; }
    // Also true in the frame in which the pointer went down.
    static bool GetPointer() { return State().IsHeld; }
    static bool GetPointerUp() { return State().WentUp; }
    static Vector3 PointerPosition() { return Vector3(State().Position, 0.0f); }

    static void SetFrameState(const PointerState& state) { State() = state; }

private:
    static PointerState& State()
    {
        static PointerState state;
        return state;
    }
};
