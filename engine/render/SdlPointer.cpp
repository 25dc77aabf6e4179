/*
 * Turns SDL mouse and touch events into one pointer, placed in pixels counted from the bottom
 * left. Handle folds events into a pending frame through Press and Release; TakeFrame hands it out
 * and clears its down and up edges, while position and held state carry over. Positions scale by
 * the sizes last given to SetSizes, so a resize must reach it before the events that follow.
 */
#include "engine/render/SdlPointer.h"

#include <SDL_touch.h>

#include <algorithm>

void SdlPointer::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
{
    // At least 1, because FromWindow divides by this size.
    _windowSize = Vector2(float(std::max(windowWidth, 1)), float(std::max(windowHeight, 1)));
    _pixelSize = Vector2(float(std::max(pixelWidth, 1)), float(std::max(pixelHeight, 1)));
}

void SdlPointer::Handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can mirror touches as mouse events and the reverse; skipping the mirrored ones keeps
        // a tap from counting twice.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        {
            const Vector2 position = FromWindow(event.button.x, event.button.y);
            event.type == SDL_MOUSEBUTTONDOWN ? Press(position) : Release(position);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && !_finger)
        {
            _frame.Position = FromWindow(event.motion.x, event.motion.y);
        }
        break;
    case SDL_FINGERDOWN:
        if (event.tfinger.touchId != SDL_MOUSE_TOUCHID && !_finger)
        {
            _finger = event.tfinger.fingerId;
            Press(FromTouch(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // Only the finger that began the touch counts until it lifts; others are ignored.
        if (event.tfinger.touchId != SDL_MOUSE_TOUCHID && _finger == event.tfinger.fingerId)
        {
            const Vector2 position = FromTouch(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERUP)
            {
                _finger.reset();
                Release(position);
            }
            else
            {
                _frame.Position = position;
            }
        }
        break;
    default:
        break;
    }
}

PointerState SdlPointer::TakeFrame()
{
    PointerState frame = _frame;
    // A tap that starts and ends between two calls has already cleared _held, yet still reads as
    // held for this one frame.
    frame.IsHeld = _held || frame.WentDown;
    _frame.WentDown = false;
    _frame.WentUp = false;
    return frame;
}

void SdlPointer::Press(const Vector2& position)
{
    _frame.WentDown = true;
    _frame.Position = position;
    _held = true;
}

void SdlPointer::Release(const Vector2& position)
{
    if (!_held)
    {
        return;
    }
    _frame.WentUp = true;
    _frame.Position = position;
    _held = false;
}

Vector2 SdlPointer::FromWindow(int x, int y) const
{
    // Whole window units name pixels from the top: the same pixel counted from the bottom is height - 1 - y.
    const Vector2 scale = _pixelSize / _windowSize;
    // With 100 units over 200 pixels the scale is 2, so y = 10 gives 200 - 1 - 20 = 179.
    return Vector2(float(x) * scale.x, _pixelSize.y - 1.0f - float(y) * scale.y);
}

Vector2 SdlPointer::FromTouch(float x, float y) const
{
    // Touches come as fractions of the window from its top: y = 0.25 of 800 pixels gives 600.
    return Vector2(x * _pixelSize.x, (1.0f - y) * _pixelSize.y);
}
