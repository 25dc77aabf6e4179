/*
 * Opens the SDL window with its OpenGL context and serves the running game through it. Open takes
 * its steps in order and undoes those already taken when one fails, returning the kind of problem
 * with a message. The Window it hands out owns the window, the context and the video subsystem
 * until it is destroyed. Poll drains SDL's events, acts on quit, focus, size and back keys, and
 * leaves the rest to the pointer, whose frame state it takes. Present swaps the buffers and sleeps
 * towards the target frame rate where vsync does not already hold it.
 */
#include "engine/render/Window.h"

#include "engine/core/AppPause.h"
#include "engine/core/Application.h"
#include "engine/core/Cursor.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/DriverAllocationScope.h"
#include "engine/render/Gl.h"
#include "engine/render/GlVersion.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace
{
constexpr const char* Title = "pinroll";
#ifdef __EMSCRIPTEN__
// WebGL2, which is OpenGL ES 3.0. The page's animation frames pace the game, so the window never waits itself.
constexpr int GlMajor = 3;
constexpr int GlMinor = 0;
constexpr int GlProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr const char* GlNeeded = "WebGL 2 (OpenGL ES 3.0)";
constexpr bool PacesFrames = false;
#else
constexpr int GlMajor = 3;
constexpr int GlMinor = 3;
constexpr int GlProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr const char* GlNeeded = "OpenGL 3.3 with the core profile";
constexpr bool PacesFrames = true;
#endif

std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string GlString(GLenum name)
{
    // Drivers may answer null; that must not reach a formatter.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "unknown";
}

// What the driver gives when asked for nothing in particular, for the message about a context it cannot give.
std::string OfferedContext(SDL_Window* window)
{
    // This drops the attributes Open has set, so it is fit only for the failure path. The probe
    // becomes the current context, which the glGetString calls need, and the text is built before
    // it is deleted.
    SDL_GL_ResetAttributes();
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe)
    {
        return fmt::format("no OpenGL context at all ({})", SDL_GetError());
    }
    std::string offer = fmt::format("OpenGL {} ({})", GlString(GL_VERSION), GlString(GL_RENDERER));
    SDL_GL_DeleteContext(probe);
    return offer;
}

Window::OpenResult Fail(Window::Failure problem, std::string error)
{
    return {nullptr, problem, std::move(error)};
}
} // namespace

Window::OpenResult Window::Open(const Settings& settings, const Beside& beside)
{
    const DriverAllocationScope driverStart;
    const std::string_view requestedDriver = Environment("SDL_VIDEODRIVER");
    if (settings.Offscreen)
    {
        // Over whatever SDL_VIDEODRIVER says: a headless run shows nothing.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    else if (requestedDriver.empty() && Environment("DISPLAY").empty() && Environment("WAYLAND_DISPLAY").empty())
    {
        return Fail(Failure::NoDisplay, "No display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // Quit signals are the app's to handle.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads the hints set above while its video starts, so they have to come before this call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return Fail(Failure::NoDisplay, fmt::format("Cannot start SDL's video: {}", SDL_GetError()));
    }
    // SDL falls back to a driver without a screen when it reaches no display.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    // A driver without a screen passes only when it was asked for. With SDL_VIDEODRIVER=dummy the
    // two names match and opening goes on; with it unset, ending up on "dummy" counts as no
    // display.
    if (!settings.Offscreen && (driver == "offscreen" || driver == "dummy") && driver != requestedDriver)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail(Failure::NoDisplay, fmt::format("Cannot reach the display \"{}\" to open the window on",
                                                    Environment("DISPLAY").empty() ? Environment("WAYLAND_DISPLAY")
                                                                                   : Environment("DISPLAY")));
    }
    // Runs only once the display is known to be reachable, so the failures above call neither
    // Start nor Finish. Each failure below goes through stopVideo, which calls Finish before video
    // is shut down.
    if (beside.Start)
    {
        beside.Start();
    }
    const auto stopVideo = [&beside]
    {
        if (beside.Finish)
        {
            beside.Finish();
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    };

    int width = std::max(settings.Width, 1);
    int height = std::max(settings.Height, 1);
    SDL_Rect usable;
    if (!settings.Offscreen && !settings.Fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        (width > usable.w || height > usable.h))
    {
        // Shrunk to fit, keeping the shape, so the whole portrait screen shows on a landscape monitor.
        const double scale = std::min(double(usable.w) / width, double(usable.h) / height);
        // The tighter side decides: 1000 x 2000 on a usable 1920 x 1000 gives min(1.92, 0.5) =
        // 0.5, hence 500 x 1000. The lower bound of 1 keeps a very thin shape from being truncated
        // to 0.
        width = std::max(int(width * scale), 1);
        height = std::max(int(height * scale), 1);
        Log::Info("The window is {} x {} to fit the display", width, height);
    }

    // SDL uses these attributes when it creates the window as well as the context, so they must be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GlMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GlMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, GlProfile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The renderer marks in the stencil which pixels the 3D view covers and which take shadows.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (settings.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window)
    {
        // Copied before stopVideo, whose SDL calls could replace the message.
        const std::string error = SDL_GetError();
        stopVideo();
        return Fail(Failure::NoDisplay, fmt::format("Cannot open a {} x {} window: {}", width, height, error));
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    DriverAllocationScope::KeepLibrariesLoaded();
    // A context that was created can still be too old for the renderer. SDL has made it current by
    // now, which is what lets its version be read.
    if (!context || !GlVersion::Current().RunsRenderer())
    {
        if (context)
        {
            SDL_GL_DeleteContext(context);
        }
        // OfferedContext creates its probe on this window, so the message has to be put together
        // before the window is destroyed.
        std::string error = fmt::format("pinroll needs {}; the driver offers {}", GlNeeded, OfferedContext(window));
        SDL_DestroyWindow(window);
        stopVideo();
        return Fail(Failure::NoContext, std::move(error));
    }
    Log::Info("OpenGL {} ({}) on SDL's {} driver", GlString(GL_VERSION), GlString(GL_RENDERER), driver);
    // From here the Window's destructor does the cleaning up, in place of stopVideo.
    return {std::unique_ptr<Window>(new Window(window, context)), Failure::None, {}};
}

Window::Window(SDL_Window* window, SDL_GLContext context) : _window(window), _context(context)
{
    SDL_GL_MakeCurrent(_window, _context);
    // The driver may refuse the swap interval. Present relies on vsync for pacing only when this
    // call succeeded and the refresh rate is known.
    _vsync = SDL_GL_SetSwapInterval(1) == 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(_window, &mode) == 0)
    {
        _refreshRate = mode.refresh_rate;
    }
    UpdateSize();
    _nextFrame = std::chrono::steady_clock::now();
}

Window::~Window()
{
    // The reverse of the order in Open: the context goes before its window, and the video
    // subsystem last.
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PointerState Window::Poll()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (event.type == SDL_QUIT)
        {
            Engine::RequestQuit();
        }
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            UpdateSize();
        }
        else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                   event.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        {
            const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // The pause is requested before the listeners hear of the lost focus, so they run with
            // the request already made.
            if (!focused)
            {
                AppPause::Request(AppPause::Reason::Left);
            }
            OnFocusChanged.Invoke(focused);
        }
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)
        {
            AppPause::Request(AppPause::Reason::Left);
        }
        else if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                 (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                  event.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
        {
            // Key repeats are filtered out above, so holding the key asks once rather than on each
            // repeat.
            AppPause::Request(AppPause::Reason::Back);
        }
        else
        {
            _pointer.Handle(event);
        }
    }
    // SDL is called only when the wanted visibility differs from the one last applied.
    if (Cursor::IsVisible() != _cursorVisible)
    {
        _cursorVisible = Cursor::IsVisible();
        SDL_ShowCursor(_cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    }
    const PointerState own = _pointer.TakeFrame();
    return _standIn ? _standIn->Poll() : own;
}

void Window::Present()
{
    SDL_GL_SwapWindow(_window);
    _lastWait = 0.0;
    // A target of 0 or less means no limit here. With vsync on a 60 Hz display, targets of 60 and
    // 120 return without sleeping, while 30 goes on to the wait below.
    const int target = Application::TargetFrameRate();
    // Vsync already holds frames to the display's rate; waiting as well would miss refreshes.
    if (!PacesFrames || target <= 0 || (_vsync && _refreshRate > 0 && target >= _refreshRate))
    {
        return;
    }
    const auto period =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / target));
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextFrame)
    {
        _lastWait = std::chrono::duration<double>(_nextFrame - now).count();
        std::this_thread::sleep_until(_nextFrame);
        // Counted from the planned time, not from when the sleep ended, so oversleeping does not
        // add up. At a target of 50 the period is 20 ms: planned for 100 ms but woken at 101, the
        // next frame is still due at 120.
        _nextFrame += period;
    }
    else
    {
        // A late frame sets the beat afresh rather than rushing the next ones.
        _nextFrame = now + period;
    }
}

// Runs at construction and on each size change, so that the pointer and Screen work with the same
// pixel size. Window units and pixels are asked for separately because they can differ: a window
// of 800 x 600 units may have 1600 x 1200 pixels, and the pointer needs both to convert mouse
// positions.
void Window::UpdateSize()
{
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    _pointer.SetSizes(windowWidth, windowHeight, _width, _height);
    Screen::Set(_width, _height);
}
