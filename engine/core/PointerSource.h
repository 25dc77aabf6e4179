#pragma once

#include "engine/core/MathTypes.h"

// The primary pointer (the mouse's first button or the first touch) as seen during one frame.
struct PointerState
{
    bool WentDown = false;
    bool IsHeld = false;
    bool WentUp = false;
    // Pixels, x from the left edge and y from the bottom edge.
    Vector2 Position{0.0f};
};

// Where the frame loop reads pointer input from: the window's events, or a built-in player in headless runs.
class PointerSource
{
public:
    virtual ~PointerSource() = default;
    // Called once per frame, before any Start or Update of that frame.
    virtual PointerState Poll() = 0;
};
