#pragma once

#include "engine/core/Rect.h"

// The device screen: size in pixels and the safe area (the part not covered by notches and system bars), set by the
// platform layer. Headless runs have a 1080 x 1920 portrait screen whose safe area is the whole screen.
class Screen
{
public:
    static int Width();
    static int Height();
    static Rect SafeArea();
    static void Set(int width, int height, Rect safeArea);
    static void Set(int width, int height) { Set(width, height, Rect{0.0f, 0.0f, float(width), float(height)}); }
};
