#pragma once

#include "engine/core/ListenerEvent.h"
#include "engine/core/PointerSource.h"
#include "engine/render/SdlPointer.h"
#include "engine/render/WindowSettings.h"

#include <SDL_video.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// The game's window on SDL2 with an OpenGL 3.3 core context, vsync on, GL functions through libepoxy; or, for
// headless screenshots, the same context on SDL's offscreen driver with no display at all. As the frame loop's pointer
// source it handles the window's events once a frame: the pointer (SdlPointer), the close button (a quit request
// that ends the run after the frame), size changes (the engine's Screen follows the drawable size) and the keyboard
// focus (OnFocusChanged); losing the focus, being minimised, and Escape or a phone's back key ask for the game's pause
// (AppPause). It shows or hides the mouse cursor as Cursor says.
class Window final : public PointerSource
{
public:
    using Settings = WindowSettings;

    enum class Failure
    {
        None,
        // Nothing to show a window on; the game can still run headless.
        NoDisplay,
        // The driver cannot give an OpenGL 3.3 core context.
        NoContext
    };

    struct OpenResult
    {
        std::unique_ptr<Window> Opened;
        Failure Problem = Failure::None;
        // One line: what was asked and what stands in the way.
        std::string Error;
    };

    // Work of the caller's beside the making of the window and its context, which takes most of the time the window
    // needs: Start is called once SDL's video is up (from then on another thread may start SDL's other subsystems), and
    // Finish, when the window then cannot open, before SDL's video stops again; whatever Start began must be over by
    // the time Finish returns.
    struct Beside
    {
        std::function<void()> Start;
        std::function<void()> Finish;
    };

    // Opens the window, makes its context current and sets the engine's Screen to its drawable size.
    static OpenResult Open(const Settings& settings, const Beside& beside = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the window's events, then gives the frame's pointer: the mouse's and the touches', or the stand-in's.
    PointerState Poll() override;
    // A built-in player or a script that plays the pointer in place of the mouse and the touches (null gives it back
    // to them); the window goes on handling its own events. It must outlive its use here.
    void SetStandIn(PointerSource* standIn) { _standIn = standIn; }
    // Shows the frame drawn since the last call; then, when the game asks for a frame rate (Application) that vsync
    // does not already keep (no vsync, or a rate below the display's), waits out the rest of the frame.
    void Present();
    // The seconds the last Present waited for the frame rate after showing the frame (0 when it did not wait).
    double LastWait() const { return _lastWait; }

    // The drawable size in pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }

    // Invoked with false when the window loses the keyboard focus (the player switched to something else) and with
    // true when it gets it back.
    ListenerEvent<bool> OnFocusChanged;

private:
    Window(SDL_Window* window, SDL_GLContext context);
    void UpdateSize();

    SDL_Window* _window;
    SDL_GLContext _context;
    SdlPointer _pointer;
    PointerSource* _standIn = nullptr;
    int _width = 0;
    int _height = 0;
    bool _cursorVisible = true;
    bool _vsync = false;
    // Hertz; 0 when the display does not say.
    int _refreshRate = 0;
    std::chrono::steady_clock::time_point _nextFrame;
    double _lastWait = 0.0;
};
