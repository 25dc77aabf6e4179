#pragma once

#include "engine/core/PointerSource.h"

#include <SDL_events.h>

#include <optional>

// The primary pointer made from SDL's events: the mouse's left button, or the first finger on a touch screen. SDL's
// mouse events that stand for touches (and touch events that stand for the mouse) are left out, so one press counts
// once. Positions are pixels of the drawable area, x from the left and y from the bottom.
class SdlPointer
{
public:
    // The window's size in SDL's window units and its drawable size in pixels (larger on high-density screens).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void Handle(const SDL_Event& event);
    // The frame's state: went down or up if it did so at any moment since the last call, held if it is held now or
    // went down since (a press released within one frame is a whole click), at the last position seen.
    PointerState TakeFrame();

private:
    void Press(const Vector2& position);
    void Release(const Vector2& position);
    Vector2 FromWindow(int x, int y) const;
    Vector2 FromTouch(float x, float y) const;

    PointerState _frame;
    bool _held = false;
    std::optional<SDL_FingerID> _finger;
    Vector2 _windowSize{1.0f};
    Vector2 _pixelSize{1.0f};
};
