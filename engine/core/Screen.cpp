/*
 * Keeps the screen size and safe area in one function-local static, which holds the headless
 * values until Set replaces them all together.
 */
#include "engine/core/Screen.h"

namespace
{
struct ScreenState
{
    int Width = 1080;
    int Height = 1920;
    Rect SafeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
};

ScreenState& State()
{
    static ScreenState state;
    return state;
}
} // namespace

int Screen::Width()
{
    return State().Width;
}
int Screen::Height()
{
    return State().Height;
}
Rect Screen::SafeArea()
{
    return State().SafeArea;
}

void Screen::Set(int width, int height, Rect safeArea)
{
    State() = {width, height, safeArea};
}
