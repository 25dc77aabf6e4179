#pragma once

#include "app/RunOptions.h"
#include "app/WindowClient.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Result.h"
#include "engine/platform/DesktopAnalyticsService.h"
#include "engine/platform/DesktopSocialNetworkSdk.h"
#include "engine/platform/DesktopTrackingPermissionPrompt.h"
#include "engine/platform/ScriptedPointerSource.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "engine/platform/SqliteStore.h"
#include "engine/render/FrameStats.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/scene/GameContent.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// One run of the game, split so that whoever owns the frame loop can drive it: Start opens the saved progress, the
// platform services and the window, loads the content and builds the scene; Frame runs one frame and says whether
// the run goes on; Finish prints what the options ask for, saves and lets the services go. The desktop loops
// `while (run.Frame())`; the browser calls Frame from its own animation frames.
class GameRun
{
public:
    GameRun(RunOptions options, std::filesystem::path dataFolder);
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun();

    // False when the run cannot start (the reason is logged); Finish then gives its exit status.
    bool Start();
    // Runs one frame; false once the run is over (its frames are run, its levels played or a quit was requested).
    bool Frame();
    // Ends the run and returns the process's exit status. Safe to call after a failed Start, and only once matters.
    int Finish();
    // Something covers the game or uncovers it again: another window took the focus or gave it back, or the browser
    // page was hidden or shown.
    void SetGameCovered(bool covered);

    // Exit status of a window run that finds no display, so that scripts/play can fall back to a headless run.
    static constexpr int NoDisplayStatus = 3;

private:
    // Opens what the run draws into and sets the screen size; the exit status of a failure (reported), else 0.
    int OpenDisplay();
    // The saved progress, the analytics queue and the other platform services, then the content; the exit status of a
    // failure (reported), else 0; it runs beside StartRenderer, on a thread of its own when there is a window.
    // OpenSound takes the sound card of a window run, whose opening started with the window, and the controller's
    // rumble.
    int OpenServices();
    void OpenSound();
    int StartRenderer();
    void Render();
    // The ui-dump text and the screenshot of the scene as it stands, once per run.
    void KeepEnding();

    RunOptions _options;
    std::filesystem::path _dataFolder;
    int _status = 0;
    bool _finished = false;

    // What the run draws into, with the sound card and the controller's rumble of a window run: the window, or the
    // off-screen frame of a headless screenshot. A plain headless run has none of it and draws nothing.
    std::unique_ptr<WindowClient> _client;

    std::unique_ptr<SqliteStore> _store;
    std::unique_ptr<SqliteAnalyticsBackend> _backend;
    DesktopAnalyticsService _analyticsService;
    DesktopSocialNetworkSdk _socialNetwork;
    DesktopTrackingPermissionPrompt _trackingPermission;
    std::unique_ptr<GameContent> _content;

    // A scripted pointer or the built-in player plays the finger; they outlive the engine that polls them.
    std::optional<ScriptedPointerSource> _scriptedPointer;
    std::optional<AutoPlayer> _player;
    std::optional<Engine> _engine;
    std::optional<UiPointerSource> _finger;

    FrameClock _clock;
    int _frameLimit = 0;
    int _framesRun = 0;
    FrameStats _stats;
    std::chrono::steady_clock::time_point _frameStart;
    bool _endingKept = false;
    std::string _uiDump;
};
