#pragma once

#include "engine/core/Rect.h"

// The browser page around the game (web/page.js is its other half): the page's safe-area insets, its display's
// refresh rate, the copy of the data folder on IndexedDB, and the sentence the page shows when the run cannot go on.
class WebPage
{
public:
    // The screen's safe rectangle in pixels, from the lower-left corner, for a screen of width x height pixels whose
    // page has these insets in CSS pixels (env(safe-area-inset-*)) at devicePixelRatio pixels each.
    static Rect SafeArea(int width, int height, float top, float right, float bottom, float left, float pixelRatio);
    // Gives the screen the page's safe area when the screen's size or the insets changed since the last call; the
    // page measures the insets on every resize and rotation. Cheap enough for every frame.
    static void FollowSafeArea();

    // Animation frames per game frame that keep the game at its target rate on this display (a 120 Hz display runs a
    // 60-frame game on every second one); at least 1.
    static int AnimationFramesPerFrame(int targetFrameRate);
    static int AnimationFramesPerFrame(int targetFrameRate, double displayRate);

    // Has the data folder written to IndexedDB once the caller's statement returns; writes asked for while one runs
    // are served by one more. Given to SqliteFile as its commit listener.
    static void SaveDataFolder();
    // Has the page show one sentence in place of the canvas: the run cannot start or go on.
    static void ShowFailure(const char* sentence);
};
