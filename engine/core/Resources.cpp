#include "engine/core/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
fs::path& RootPath()
{
    static fs::path root = fs::current_path() / "content";
    return root;
}

bool IsInside(const fs::path& candidate, const fs::path& root)
{
    const auto [rootEnd, candidateEnd] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    return rootEnd == root.end();
}

// Line and column (from 1) of a byte offset in text.
std::pair<std::size_t, std::size_t> LineAndColumn(const std::string& text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
    return {line, column};
}
} // namespace

void Resources::SetRoot(const fs::path& root)
{
    RootPath() = fs::absolute(root).lexically_normal();
}

const fs::path& Resources::Root()
{
    return RootPath();
}

Result<fs::path> Resources::Resolve(std::string_view path)
{
    const fs::path relative{std::string(path)};
    if (path.empty())
    {
        return Result<fs::path>::Failure("Resource path is empty");
    }
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    {
        return Result<fs::path>::Failure(fmt::format("Resource path \"{}\" is absolute; paths are relative to the "
                                                     "content folder {}",
                                                     path, Root().string()));
    }
    for (const fs::path& part : relative)
    {
        if (part == "..")
        {
            return Result<fs::path>::Failure(
                fmt::format("Resource path \"{}\" leaves the content folder {}", path, Root().string()));
        }
    }
    std::error_code error;
    const fs::path root = fs::weakly_canonical(Root(), error);
    fs::path candidate = Root() / relative;
    if (!fs::exists(candidate, error) && relative.extension() != ".json")
    {
        fs::path withExtension = candidate;
        withExtension += ".json";
        if (fs::exists(withExtension, error))
        {
            candidate = withExtension;
        }
    }
    if (!fs::exists(candidate, error))
    {
        return Result<fs::path>::Failure(
            fmt::format("Resource \"{}\" not found in the content folder {}", path, Root().string()));
    }
    // Links are followed before the check, so a link that points outside is refused too.
    const fs::path resolved = fs::weakly_canonical(candidate, error);
    if (error || !IsInside(resolved, root))
    {
        return Result<fs::path>::Failure(
            fmt::format("Resource path \"{}\" leads outside the content folder {}", path, Root().string()));
    }
    return resolved;
}

Result<std::string> Resources::LoadText(std::string_view path)
{
    Result<fs::path> file = Resolve(path);
    if (!file)
    {
        return Result<std::string>::Failure(file.Error());
    }
    if (!fs::is_regular_file(file.Value()))
    {
        return Result<std::string>::Failure(fmt::format("Resource \"{}\" is not a file", path));
    }
    std::ifstream stream(file.Value(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!stream.good() && !stream.eof())
    {
        return Result<std::string>::Failure(fmt::format("Resource \"{}\" could not be read", path));
    }
    return text.str();
}

Result<nlohmann::json> Resources::LoadJson(std::string_view path)
{
    Result<std::string> text = LoadText(path);
    if (!text)
    {
        return Result<nlohmann::json>::Failure(text.Error());
    }
    try
    {
        return nlohmann::json::parse(text.Value());
    }
    catch (const nlohmann::json::parse_error& error)
    {
        const auto [line, column] = LineAndColumn(text.Value(), error.byte > 0 ? error.byte - 1 : 0);
        std::string reason = error.what();
        if (const std::size_t colon = reason.rfind(": "); colon != std::string::npos)
        {
            reason = reason.substr(colon + 2);
        }
        return Result<nlohmann::json>::Failure(fmt::format("{}: line {}, column {}: not valid JSON: {}",
                                                           Resolve(path).Value().string(), line, column, reason));
    }
}

Result<std::vector<std::string>> Resources::List(std::string_view folder)
{
    Result<fs::path> directory = Resolve(folder);
    if (!directory)
    {
        return Result<std::vector<std::string>>::Failure(directory.Error());
    }
    if (!fs::is_directory(directory.Value()))
    {
        return Result<std::vector<std::string>>::Failure(fmt::format("Resource \"{}\" is not a folder", folder));
    }
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory.Value()))
    {
        if (entry.is_regular_file())
        {
            entries.push_back((fs::path(std::string(folder)) / entry.path().filename()).generic_string());
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}
