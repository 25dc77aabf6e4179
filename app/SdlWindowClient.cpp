#include "app/SdlWindowClient.h"

#include "engine/render/Screenshot.h"

#include <SDL_thread.h>

#include <chrono>
#include <utility>

namespace
{
#ifdef __EMSCRIPTEN__
// The browser build has no threads: the sound card opens when the game asks for it.
constexpr std::launch SoundLaunch = std::launch::deferred;
#else
constexpr std::launch SoundLaunch = std::launch::async;
#endif
} // namespace

WindowClient::OpenResult SdlWindowClient::Open(const Settings& settings)
{
    // A window run's sound card opens on a thread of its own from the moment SDL's video is up, beside the making of
    // the window and its context and then the renderer's start: where there is no card, SDL alone takes about 100 ms
    // to give up, longer than the renderer takes to start. An off-screen run is silent.
    std::future<SoundCard> sound;
    Window::Beside beside;
    if (!settings.Offscreen)
    {
        beside.Start = [&sound]
        {
            sound = std::async(SoundLaunch, &SdlWindowClient::OpenSoundCard, std::this_thread::get_id());
        };
        // The device, if it opened, closes with the result.
        beside.Finish = [&sound]
        {
            sound = {};
        };
    }
    Window::OpenResult opened = Window::Open(settings, beside);
    if (!opened.Opened)
    {
        const Failure problem =
            opened.Problem == Window::Failure::NoDisplay ? Failure::NoDisplay : Failure::CannotStart;
        return {nullptr, problem, std::move(opened.Error)};
    }
    return {std::unique_ptr<WindowClient>(new SdlWindowClient(std::move(opened.Opened), std::move(sound))),
            Failure::None,
            {}};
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

SdlWindowClient::SoundCard SdlWindowClient::OpenSoundCard(std::thread::id windowThread)
{
    SoundCard card;
#ifdef __EMSCRIPTEN__
    PinrollOpenAudio(&card.Device, &card.Error);
#else
    using OpenFunction = void (*)(std::unique_ptr<AudioDevice>*, std::string*);
    if (const auto open =
            reinterpret_cast<OpenFunction>(ModuleEntry("pinroll-audio.so", "PinrollOpenAudio", card.Error)))
    {
        open(&card.Device, &card.Error);
    }
    else
    {
        card.Error = "The sound part of pinroll cannot be loaded: " + card.Error;
    }
#endif
    // SDL keeps data of its own (its error text) for each thread that calls it and frees it only for the threads it
    // made; another thread's would outlive it. The window's thread keeps its own: the GL context lives there.
    if (std::this_thread::get_id() != windowThread)
    {
        SDL_TLSCleanup();
    }
    return card;
}

Result<AudioDevice*> SdlWindowClient::OpenAudio()
{
    if (!_sound.valid())
    {
        return Result<AudioDevice*>::Failure("The sound card opens once a window run, and never off-screen");
    }
    // Where the card is slow to open or to give up on its thread, the renderer uses the wait.
    if (_renderer)
    {
        _renderer->WarmUpWhile([this]
                               { return _sound.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; });
    }
    SoundCard card = _sound.get();
    _audio = std::move(card.Device);
    if (!_audio)
    {
        return Result<AudioDevice*>::Failure(card.Error);
    }
    return _audio.get();
}

extern "C" void PinrollOpenWindowClient(const WindowClient::Settings* settings, WindowClient::OpenResult* result)
{
    *result = SdlWindowClient::Open(*settings);
}
