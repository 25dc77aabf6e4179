#include "app/SdlWindowClient.h"

#include "engine/render/Screenshot.h"

#include <SDL_thread.h>

#include <utility>

WindowClient::OpenResult SdlWindowClient::Open(const Settings& settings)
{
    Window::OpenResult opened = Window::Open(settings);
    if (!opened.Opened)
    {
        const Failure problem =
            opened.Problem == Window::Failure::NoDisplay ? Failure::NoDisplay : Failure::CannotStart;
        return {nullptr, problem, std::move(opened.Error)};
    }
    return {std::unique_ptr<WindowClient>(new SdlWindowClient(std::move(opened.Opened))), Failure::None, {}};
}

SdlWindowClient::~SdlWindowClient() = default;

std::string SdlWindowClient::StartRenderer()
{
    Result<std::unique_ptr<Renderer>> renderer = Renderer::Create();
    if (!renderer)
    {
        return "The renderer cannot start: " + renderer.Error();
    }
    _renderer = std::move(renderer.Value());
    return {};
}

void SdlWindowClient::Render(const Scene& scene)
{
    _renderer->Render(scene, _window->Width(), _window->Height());
}

std::string SdlWindowClient::SaveScreenshot(const Scene& scene, const std::filesystem::path& file)
{
    // Drawn once more for the file: a window has shown its frame and swapped the buffer away.
    Render(scene);
    return Screenshot::Save(file, _window->Width(), _window->Height());
}

Result<AudioDevice*> SdlWindowClient::OpenAudio()
{
    std::string error;
#ifdef __EMSCRIPTEN__
    PinrollOpenAudio(&_audio, &error);
#else
    using OpenFunction = void (*)(std::unique_ptr<AudioDevice>*, std::string*);
    if (const auto open = reinterpret_cast<OpenFunction>(ModuleEntry("pinroll-audio.so", "PinrollOpenAudio", error)))
    {
        open(&_audio, &error);
    }
    else
    {
        error = "The sound part of pinroll cannot be loaded: " + error;
    }
#endif
    // SDL keeps data of its own (its error text) for each thread that calls it and frees it only for the threads it
    // made; another thread's would outlive it. The window's thread keeps its own: the GL context lives there.
    if (std::this_thread::get_id() != _windowThread)
    {
        SDL_TLSCleanup();
    }
    if (!_audio)
    {
        return Result<AudioDevice*>::Failure(error);
    }
    return _audio.get();
}

extern "C" void PinrollOpenWindowClient(const WindowClient::Settings* settings, WindowClient::OpenResult* result)
{
    *result = SdlWindowClient::Open(*settings);
}
