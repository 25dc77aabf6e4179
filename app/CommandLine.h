#pragma once

#include "app/RunOptions.h"

#include <filesystem>
#include <optional>

// The command line read: which command to run (the game, or one of the developer subcommands) and its options.
class CommandLine
{
public:
    enum class Command
    {
        Play,
        ValidateContent,
        Analytics,
        Prefs,
        Leaderboard
    };

    // Reads argv. Help, the version and usage errors are printed here and leave ExitStatus set (0 for help and the
    // version, 2 for a usage error): the process should then end with it.
    static CommandLine Parse(int argc, char** argv);

    Command Chosen = Command::Play;
    RunOptions Options;
    // The folder validate-content checks.
    std::filesystem::path ContentToValidate;
    std::optional<int> ExitStatus;
};
