#pragma once

#include "app/WindowClient.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/ControllerHaptics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <future>
#include <memory>
#include <string>
#include <thread>

// The window side on SDL2: the game's Window with its OpenGL Renderer, SDL_mixer's sound card and a game
// controller's rumble. The desktop builds it into pinroll-window.so, whose one entry point is
// PinrollOpenWindowClient, and the sound card into pinroll-audio.so; the browser links both into the page.
class SdlWindowClient final : public WindowClient
{
public:
    static OpenResult Open(const Settings& settings);
    ~SdlWindowClient() override;

    std::string StartRenderer() override;
    PointerSource& Pointer() override { return *_window; }
    void SetStandIn(PointerSource* standIn) override { _window->SetStandIn(standIn); }
    ListenerEvent<bool>& OnFocusChanged() override { return _window->OnFocusChanged; }
    void Render(const Scene& scene) override;
    const RenderStats& LastFrame() const override { return _renderer->LastFrame(); }
    void Present() override { _window->Present(); }
    double LastWait() const override { return _window->LastWait(); }
    std::string SaveScreenshot(const Scene& scene, const std::filesystem::path& file) override;
    Result<AudioDevice*> OpenAudio() override;
    HapticsDevice& Haptics() override { return _haptics; }

private:
    // The sound card as it opened, or why it did not.
    struct SoundCard
    {
        std::unique_ptr<AudioDevice> Device;
        std::string Error;
    };

    SdlWindowClient(std::unique_ptr<::Window> window, std::future<SoundCard> sound)
        : _window(std::move(window)), _sound(std::move(sound))
    {
    }
    // Loads pinroll-audio.so and opens the sound card; windowThread is the thread that opened the window.
    static SoundCard OpenSoundCard(std::thread::id windowThread);

    // Destroyed in the reverse order: the sound and the renderer go before the window and its GL context.
    std::unique_ptr<::Window> _window;
    std::unique_ptr<Renderer> _renderer;
    // The sound card's opening, from the moment SDL's video is up until OpenAudio takes it.
    std::future<SoundCard> _sound;
    std::unique_ptr<AudioDevice> _audio;
    ControllerHaptics _haptics;
};

// The module's entry point, looked up by name: fills result as SdlWindowClient::Open does. A C name, so that the
// executable finds it without knowing C++'s mangling.
extern "C" void PinrollOpenWindowClient(const WindowClient::Settings* settings, WindowClient::OpenResult* result);
// pinroll-audio.so's entry point: opens the sound card as SdlMixerAudio::Open does, giving the device or the error.
extern "C" void PinrollOpenAudio(std::unique_ptr<AudioDevice>* device, std::string* error);
