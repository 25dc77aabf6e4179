#include "app/GameRun.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SocialNetwork.h"
#include "engine/platform/TrackingPermission.h"
#include "engine/ui/UiDump.h"
#include "game/gameplay/GameplayTrace.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameScene.h"

#include <cstdio>
#include <future>
#include <limits>
#include <string>
#include <utility>

namespace
{
#ifdef __EMSCRIPTEN__
// The browser build has no threads.
constexpr bool ThreadsAvailable = false;
#else
constexpr bool ThreadsAvailable = true;
#endif
} // namespace

GameRun::GameRun(RunOptions options, std::filesystem::path dataFolder)
    : _options(std::move(options)), _dataFolder(std::move(dataFolder)),
      _clock(_options.Headless ? FrameClock::Fixed(1.0 / _options.Fps) : FrameClock::Real())
{
}

GameRun::~GameRun()
{
    Finish();
}

bool GameRun::Start()
{
    // The window comes first: a run that cannot show itself ends before it touches the saved progress.
    if (const int failure = OpenDisplay(); failure != 0)
    {
        _status = failure;
        return false;
    }
    // Initialisation: the platform services and the content on a thread of their own while the renderer compiles its
    // shaders, and the sound card, which has been opening on another since the window's video came up (the first frame
    // waits for the longest of the three, not for all); then the scene. None of the three touches what another does,
    // and all is in place once get() returns.
    const std::launch policy = _client && ThreadsAvailable ? std::launch::async : std::launch::deferred;
    std::future<int> services = std::async(policy, [this] { return OpenServices(); });
    const int rendererFailure = _client ? StartRenderer() : 0;
    OpenSound();
    const int servicesFailure = services.get();
    if (rendererFailure != 0 || servicesFailure != 0)
    {
        _status = rendererFailure != 0 ? rendererFailure : servicesFailure;
        return false;
    }
    if (_options.Seed)
    {
        Random::Seed(*_options.Seed);
    }
    if (!_options.Drag.empty())
    {
        _scriptedPointer.emplace(ScriptedPointerSource::Parse(_options.Drag).Value());
    }
    if (_options.Autoplay)
    {
        _player.emplace(_options.AutoplaySkill, _options.Levels, _options.Seed.value_or(1));
        // One line per attempt as it ends, not when the run does.
        _player->OnAttemptFinished.AddListener(
            [](const AttemptReport& report)
            {
                std::printf("%s\n", report.Describe().c_str());
                std::fflush(stdout);
            });
    }
    Engine& engine = _engine.emplace();
    PointerSource* const standIn = _scriptedPointer ? static_cast<PointerSource*>(&*_scriptedPointer)
                                   : _player        ? static_cast<PointerSource*>(&*_player)
                                                    : nullptr;
    // A window run polls the window, which handles its events and plays the stand-in's pointer in place of the mouse.
    // The UI takes its share of the finger first.
    WindowClient* const window = _options.Headless ? nullptr : _client.get();
    if (window)
    {
        window->SetStandIn(standIn);
        // The desktop's way of covering the game: another window takes the focus.
        window->OnFocusChanged().AddListener([this](bool focused) { SetGameCovered(!focused); });
    }
    engine.SetPointerSource(&_finger.emplace(engine, window ? &window->Pointer() : standIn));
    engine.LoadScene(
        [this](Scene& scene)
        {
            GameScene::Build(scene, *_content);
            if (_options.Trace)
            {
                scene.CreateObject("Trace").AddComponent<GameplayTrace>();
            }
        });

    // A window run goes on until it is closed, a headless one for its frames; the built-in player told how many
    // levels to play ends either itself. --frames always counts.
    const bool untilPlayed = _options.Levels > 0;
    _frameLimit =
        _options.FramesGiven || (_options.Headless && !untilPlayed) ? _options.Frames : std::numeric_limits<int>::max();
    // Rendering: every frame of a window run; a headless run draws nothing but its screenshot.
    _frameStart = std::chrono::steady_clock::now();
    engine.SetRenderCallback([this] { Render(); });
    return true;
}

int GameRun::OpenServices()
{
    SqliteStore::OpenResult store = SqliteStore::Open(_dataFolder);
    if (!store.Store)
    {
        Log::Error("{}", store.Error);
        return 1;
    }
    _store = std::move(store.Store);
    Prefs::Use(_store.get());
    // A broken analytics queue costs the events of this run, not the game.
    Result<std::unique_ptr<SqliteAnalyticsBackend>> backend =
        SqliteAnalyticsBackend::Open(_dataFolder, *SqliteAnalyticsBackend::ParseCheckOutcome(_options.AnalyticsStatus));
    if (backend)
    {
        _backend = std::move(backend.Value());
        AnalyticsBackend::Use(_backend.get());
    }
    else
    {
        Log::Error("{}; playing without analytics", backend.Error());
    }
    AnalyticsService::Use(&_analyticsService);
    SocialNetwork::Use(&_socialNetwork);
    TrackingPermission::Use(&_trackingPermission);

    GameComponents::Register();
    Resources::SetRoot(_options.Content);
    Result<std::unique_ptr<GameContent>> content = GameContent::Load(TemplateLibrary::Main());
    if (!content)
    {
        Log::Error("{}", content.Error());
        return 1;
    }
    _content = std::move(content.Value());
    return 0;
}

void GameRun::OpenSound()
{
    // A headless run is silent, and has no one holding a controller: it keeps the stand-in devices and never starts
    // SDL's sound or controllers.
    if (_options.Headless)
    {
        return;
    }
    Haptics::Use(&_client->Haptics());
    // A sound card that cannot open costs the sound, not the game.
    Result<AudioDevice*> audio = _client->OpenAudio();
    if (audio)
    {
        Audio::Use(audio.Value());
    }
    else
    {
        Log::Error("{}; playing without sound", audio.Error());
    }
}

int GameRun::StartRenderer()
{
    if (const std::string error = _client->StartRenderer(); !error.empty())
    {
        Log::Error("{}", error);
        return 1;
    }
    return 0;
}

bool GameRun::Frame()
{
    if (!_engine || _finished || _framesRun >= _frameLimit)
    {
        return false;
    }
    // A requested quit (a signal, the window's close button) lets no further frame start.
    if (Engine::IsQuitRequested())
    {
        Log::Info("Quit requested: stopping after frame {}", _framesRun);
        _frameLimit = _framesRun;
        return false;
    }
    _engine->Frame(_clock.Tick());
    ++_framesRun;
    return _framesRun < _frameLimit;
}

int GameRun::Finish()
{
    if (_finished)
    {
        return _status;
    }
    _finished = true;
    if (_engine)
    {
        if (_options.Stats)
        {
            std::printf("%s\n", _stats.Summary().c_str());
            std::fflush(stdout);
        }
        // A run stopped from outside after its last frame was drawn (a quit signal) shows the scene as it stands.
        KeepEnding();
        std::fputs(_uiDump.c_str(), stdout);
        _finger.reset();
        _engine.reset();
    }

    // De-initialisation
    if (_store)
    {
        _store->Save();
    }
    TrackingPermission::Use(nullptr);
    SocialNetwork::Use(nullptr);
    AnalyticsService::Use(nullptr);
    AnalyticsBackend::Use(nullptr);
    Haptics::Use(nullptr);
    Audio::Use(nullptr);
    Prefs::Use(nullptr);
    return _status;
}

void GameRun::SetGameCovered(bool covered)
{
    _socialNetwork.SetGameHidden(covered);
}

int GameRun::OpenDisplay()
{
    if (_options.Headless && !_options.Screenshot)
    {
        if (_options.WindowSize)
        {
            Screen::Set(_options.WindowSize->Width, _options.WindowSize->Height);
        }
        return 0;
    }
    WindowClient::Settings settings;
    settings.Offscreen = _options.Headless;
    settings.Fullscreen = _options.Fullscreen;
    // A headless screenshot shows the headless screen unless told otherwise.
    if (_options.WindowSize || _options.Headless)
    {
        const PixelSize size = _options.WindowSize.value_or(PixelSize{Screen::Width(), Screen::Height()});
        settings.Width = size.Width;
        settings.Height = size.Height;
    }
    WindowClient::OpenResult opened = WindowClient::Open(settings);
    if (!opened.Opened)
    {
        Log::Error("{}", opened.Error);
        return opened.Problem == WindowClient::Failure::NoDisplay ? NoDisplayStatus : 1;
    }
    _client = std::move(opened.Opened);
    return 0;
}

void GameRun::Render()
{
    WindowClient* const window = _options.Headless ? nullptr : _client.get();
    if (window)
    {
        window->Render(_engine->ActiveScene());
        window->Present();
        if (_framesRun == 0)
        {
            Log::Info("First frame shown");
        }
    }
    const auto now = std::chrono::steady_clock::now();
    // A frame's time is its work: the wait that holds the game to its frame rate is left out.
    const double waited = window ? window->LastWait() : 0.0;
    _stats.Record(std::chrono::duration<double>(now - _frameStart).count() - waited,
                  window ? &window->LastFrame() : nullptr);
    _frameStart = now;
    // The run's last frame is what the player saw last: keep it now, before the end of the frame loads the next
    // scene that a tap on NEXT or RETRY asked for.
    if (Engine::IsQuitRequested() || _framesRun + 1 >= _frameLimit)
    {
        KeepEnding();
    }
}

void GameRun::KeepEnding()
{
    if (std::exchange(_endingKept, true))
    {
        return;
    }
    if (_options.UiDump)
    {
        _uiDump = UiDump::Text(_engine->ActiveScene());
    }
    if (_options.Screenshot)
    {
        if (const std::string error = _client->SaveScreenshot(_engine->ActiveScene(), *_options.Screenshot);
            !error.empty())
        {
            Log::Error("{}", error);
            _status = 1;
        }
    }
}
