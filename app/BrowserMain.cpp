// pinroll in a browser page: the page's frame loop drives a run of the game, one frame per animation frame paced to
// the game's frame rate. The page (web/page.js) has loaded the saved progress from IndexedDB into /data and the
// content into /content before main; every commit of a store file is written back at once, the page being hidden
// covers the game, and the page's safe-area insets reach the screen.
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "engine/core/AppPause.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SqliteFile.h"
#include "engine/platform/WebHaptics.h"
#include "engine/platform/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

namespace
{
constexpr const char* DataFolderPath = "/data";
constexpr const char* ContentPath = "/content";

// The run outlives main: the page's frame loop calls into it until it ends.
GameRun* Run = nullptr;
WebHaptics PageHaptics;
int PacedFramesPerFrame = 0;

void Pace()
{
    const int framesPerFrame = WebPage::AnimationFramesPerFrame(Application::TargetFrameRate());
    if (framesPerFrame != PacedFramesPerFrame)
    {
        PacedFramesPerFrame = framesPerFrame;
        emscripten_set_main_loop_timing(EM_TIMING_RAF, framesPerFrame);
    }
}

void RunFrame()
{
    WebPage::FollowSafeArea();
    if (Run->Frame())
    {
        Pace();
        return;
    }
    emscripten_cancel_main_loop();
    if (const int status = Run->Finish(); status != 0)
    {
        WebPage::ShowFailure("The game stopped because of an error.");
    }
    WebPage::SaveDataFolder();
}

// The page hidden is the player leaving the game, as the desktop window losing the focus is: the game pauses (and
// stays paused, with its pause screen, when the page is shown again) and the app's hide and show run.
EM_BOOL OnVisibilityChange(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event, void* /*userData*/)
{
    if (event->hidden)
    {
        AppPause::Request(AppPause::Reason::Left);
    }
    Run->SetGameCovered(event->hidden != 0);
    return EM_FALSE;
}
} // namespace

int main(int argc, char** argv)
{
    CommandLine commandLine = CommandLine::Parse(argc, argv);
    if (commandLine.ExitStatus || commandLine.Chosen != CommandLine::Command::Play)
    {
        WebPage::ShowFailure("The page was opened with options the game cannot use.");
        return commandLine.ExitStatus.value_or(2);
    }
    RunOptions& options = commandLine.Options;
    options.Content = ContentPath;
    // The window's display check reads SDL's driver from the environment; the page's canvas is the display.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    const DataFolder::Result folder = DataFolder::Resolve(options.DataDir.value_or(DataFolderPath));
    if (!folder.Error.empty())
    {
        Log::Error("{}", folder.Error);
        WebPage::ShowFailure("The game cannot keep its progress in this browser.");
        return 1;
    }
    SqliteFile::SetCommitListener(&WebPage::SaveDataFolder);

    Run = new GameRun(options, folder.Path);
    if (!Run->Start())
    {
        Run->Finish();
        WebPage::ShowFailure("The game could not start in this browser.");
        return 1;
    }
    // The page's vibration in place of the desktop's game controller.
    Haptics::Use(&PageHaptics);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    emscripten_set_main_loop(RunFrame, 0, 0);
    Pace();
    return 0;
}
