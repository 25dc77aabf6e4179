#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Finds the folder where the app keeps the player's data, and makes sure it exists and can be written.
class DataFolder
{
public:
    struct Result
    {
        std::filesystem::path Path; // set when Error is empty
        std::string Error;          // one line for the user when the folder cannot be used
    };

    // The --data-dir value when given, else $XDG_DATA_HOME/pinroll, else $HOME/.local/share/pinroll; the folder is
    // created when missing.
    static Result Resolve(const std::optional<std::filesystem::path>& dataDirOption);
    // The same folder, for reading only: nothing is created, and a folder that is not there yet is no error.
    static Result Locate(const std::optional<std::filesystem::path>& dataDirOption);

    // Creates the folder when missing and checks that a file can be made in it. Returns the error line, or an empty
    // string when the folder can be used.
    static std::string Prepare(const std::filesystem::path& folder);
};
