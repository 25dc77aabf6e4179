#pragma once

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reads authored content by path under the content folder ("Json/leaderboard", "Chunks/GeneralChunks"). A path may
// leave out the ".json" extension. Any path that would leave the content folder (absolute, "..", a link pointing
// outside) is refused with a message, never opened.
class Resources
{
public:
    // Readers walk documents recursively, so nesting is bounded well above what any content needs.
    static constexpr int MaxJsonDepth = 1024;
    // The largest content file read, 4 MB (the shipped ones are below 100 KB); a larger one is refused before any of
    // it is read, so a stray huge file costs neither the time nor the memory to take it in.
    static constexpr std::uintmax_t MaxFileBytes = 4 * 1024 * 1024;

    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // The file or folder a resource path names, after the confinement checks.
    static Result<std::filesystem::path> Resolve(std::string_view path);
    // The path without its ".json", so that "A/B" and "A/B.json" name one resource.
    static std::string Key(std::string_view path);
    static Result<std::string> LoadText(std::string_view path);
    // A file holds exactly one JSON value. Everything else is refused with a message naming the file, line and
    // column: text that is not JSON, a number beyond a double, bytes after the value (a NUL included), and arrays
    // and objects nested deeper than MaxJsonDepth.
    static Result<nlohmann::json> LoadJson(std::string_view path);
    // The resource paths of the files in a folder (not its subfolders), sorted by name.
    static Result<std::vector<std::string>> List(std::string_view folder);
};
