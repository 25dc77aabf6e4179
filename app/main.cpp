// pinroll: the game's executable. Reads the command line, then either plays (a run of the game: start, frames,
// finish) or runs one of the developer subcommands: validate-content, analytics, prefs, leaderboard.
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/Subcommands.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"

#include <csignal>

namespace
{
// The exit status of a game started on a data folder that another game is using.
constexpr int AlreadyRunningStatus = 4;

// SIGTERM and SIGINT end a run at the end of the frame in progress, so it saves and exits as usual; a second one ends
// the process at once. Installed before SDL starts, which then leaves them in place of its own.
void OnQuitSignal(int signal)
{
    std::signal(signal, SIG_DFL);
    Engine::RequestQuit();
}
} // namespace

int main(int argc, char** argv)
{
    const CommandLine commandLine = CommandLine::Parse(argc, argv);
    if (commandLine.ExitStatus)
    {
        return *commandLine.ExitStatus;
    }
    if (commandLine.Chosen == CommandLine::Command::ValidateContent)
    {
        return Subcommands::ValidateContent(commandLine.ContentToValidate);
    }
    if (commandLine.Options.AutoplayTable)
    {
        return Subcommands::PrintDifficultyTable(commandLine.Options);
    }
    // The look-only subcommands create nothing, not even a missing folder.
    const bool looksOnly = commandLine.Chosen != CommandLine::Command::Play;
    const DataFolder::Result folder = looksOnly ? DataFolder::Locate(commandLine.Options.DataDir)
                                                : DataFolder::Resolve(commandLine.Options.DataDir);
    if (!folder.Error.empty())
    {
        Log::Error("{}", folder.Error);
        return 1;
    }
    switch (commandLine.Chosen)
    {
    case CommandLine::Command::Analytics:
        return Subcommands::ListAnalytics(folder.Path);
    case CommandLine::Command::Prefs:
        return Subcommands::ListPrefs(folder.Path);
    case CommandLine::Command::Leaderboard:
        return Subcommands::PrintLeaderboard(folder.Path, commandLine.Options);
    case CommandLine::Command::ValidateContent:
    case CommandLine::Command::Play:
        break;
    }
    // One game per data folder, for the life of the process: two would overwrite each other's progress.
    Result<DataFolderLock> lock = DataFolderLock::Acquire(folder.Path);
    if (!lock)
    {
        Log::Error("{}", lock.Error());
        return AlreadyRunningStatus;
    }

    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    GameRun run(commandLine.Options, folder.Path);
    if (run.Start())
    {
        while (run.Frame())
        {
        }
    }
    return run.Finish();
}
