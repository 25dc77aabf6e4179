#pragma once

// How the game's window is asked for: its size, full screen, or SDL's offscreen driver for headless screenshots. A
// plain record without SDL, so that the executable, which leaves SDL to a module, can fill it in too.
struct WindowSettings
{
    int Width = 720;
    int Height = 1280;
    bool Fullscreen = false;
    // SDL's offscreen driver: a context and a back buffer, nothing shown.
    bool Offscreen = false;
};
