#pragma once

#include "engine/core/ListenerEvent.h"
#include "engine/core/Result.h"
#include "engine/render/RenderStats.h"
#include "engine/render/WindowSettings.h"

#include <filesystem>
#include <memory>
#include <string>

class AudioDevice;
class HapticsDevice;
class PointerSource;
class Scene;

// What a run that draws needs of the window side: the window (or, for a headless screenshot, the off-screen frame)
// with its renderer, the sound card and a game controller's rumble. On the desktop it lives in modules of its own
// beside the executable, which only a run that draws loads: pinroll-window.so, and pinroll-audio.so for SDL_mixer and
// its many libraries, loaded when the sound card opens, beside the window's making and the renderer's start. A plain
// headless run starts none of SDL, OpenGL, X, SDL_mixer or Dear ImGui. The browser build links it all in.
class WindowClient
{
public:
    using Settings = WindowSettings;

    enum class Failure
    {
        None,
        // Nothing to show a window on; the game can still run headless.
        NoDisplay,
        // The module or the GL context cannot start.
        CannotStart
    };

    struct OpenResult
    {
        std::unique_ptr<WindowClient> Opened;
        Failure Problem = Failure::None;
        // One line: what was asked and what stands in the way.
        std::string Error;
    };

    // Loads the window side and opens the window with its context current (the engine's Screen follows its drawable
    // size).
    static OpenResult Open(const Settings& settings);
    virtual ~WindowClient() = default;

    // Compiles the renderer's shaders, builds its meshes and the font atlas, on the thread that opened the window; the
    // error text when it cannot start, else empty. Needed once before the first Render.
    virtual std::string StartRenderer() = 0;

    // The window as the frame loop's pointer source: polling it handles the window's events.
    virtual PointerSource& Pointer() = 0;
    // A built-in player or a script that plays the pointer in place of the mouse (null gives it back); it must
    // outlive its use here.
    virtual void SetStandIn(PointerSource* standIn) = 0;
    // False when the window loses the keyboard focus, true when it gets it back.
    virtual ListenerEvent<bool>& OnFocusChanged() = 0;

    // Draws the scene over the whole drawable.
    virtual void Render(const Scene& scene) = 0;
    // What the last Render drew.
    virtual const RenderStats& LastFrame() const = 0;
    // Shows the frame drawn, then waits out the rest of the frame when the frame rate asks for it.
    virtual void Present() = 0;
    // The seconds the last Present waited for the frame rate.
    virtual double LastWait() const = 0;
    // Draws the scene once more and saves it as a PNG file; the error text when the file cannot be written.
    virtual std::string SaveScreenshot(const Scene& scene, const std::filesystem::path& file) = 0;

    // The sound card through SDL_mixer, owned by the client; a failure says why. A window run's card starts opening
    // on a thread of its own as the window opens; this waits for it. Once a run.
    virtual Result<AudioDevice*> OpenAudio() = 0;
    // The first connected game controller's rumble; it starts SDL's controllers only when first used.
    virtual HapticsDevice& Haptics() = 0;

#ifndef __EMSCRIPTEN__
    // The named function of a module beside the executable, loaded for the rest of the process; null, with the
    // loader's reason in error, when either cannot be found.
    static void* ModuleEntry(const char* module, const char* entryPoint, std::string& error);
#endif
};
