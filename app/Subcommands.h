#pragma once

#include "app/RunOptions.h"

#include <filesystem>

// The developer subcommands: they check content or print what is saved on this machine, and return the process's
// exit status. The ones that read the data folder only look: they change nothing in it.
class Subcommands
{
public:
    // Every problem of the content folder, one per line; 1 when there is any.
    static int ValidateContent(const std::filesystem::path& folder);
    // The analytics events queued on this machine, oldest first.
    static int ListAnalytics(const std::filesystem::path& dataFolder);
    // The saved progress, one "KEY = value" line per key.
    static int ListPrefs(const std::filesystem::path& dataFolder);
    // The rows the leaderboard screen shows for the saved progress, top first.
    static int PrintLeaderboard(const std::filesystem::path& dataFolder, const RunOptions& options);
    // How often the built-in player gets through each level of the content folder, as a Markdown table.
    static int PrintDifficultyTable(const RunOptions& options);
};
