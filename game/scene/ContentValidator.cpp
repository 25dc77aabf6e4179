#include "game/scene/ContentValidator.h"

#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "game/scene/GameContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace fs = std::filesystem;

namespace
{
// Resources reads from one folder at a time: point it at the folder under test, and back when done.
class ContentRoot
{
public:
    explicit ContentRoot(const fs::path& folder) : _previous(Resources::Root()) { Resources::SetRoot(folder); }
    ~ContentRoot() { Resources::SetRoot(_previous); }
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;

private:
    fs::path _previous;
};

// Resource paths of the JSON files in subfolders, sorted, without ".json".
Result<std::vector<std::string>> ContentFiles(const fs::path& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error))
    {
        const fs::path relative = entry->path().lexically_relative(folder);
        std::error_code entryError;
        if (entry->is_regular_file(entryError) && entry->path().extension() == ".json" && relative.has_parent_path())
        {
            paths.push_back(relative.parent_path().generic_string() + "/" + relative.stem().string());
        }
    }
    if (error)
    {
        return Result<std::vector<std::string>>::Failure(
            fmt::format("{}: could not be read: {}", folder.string(), error.message()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool IsIn(const std::string& path, std::string_view folder)
{
    return path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/';
}
} // namespace

std::vector<std::string> ContentValidator::Validate(const fs::path& contentFolder)
{
    std::error_code error;
    if (!fs::is_directory(contentFolder, error))
    {
        return {fmt::format("{}: not a content folder", contentFolder.string())};
    }
    const ContentRoot root(contentFolder);
    TemplateLibrary templates;
    GameContent content(templates);
    std::vector<std::string> messages;
    // A file that fails because a file it names fails repeats that file's message inside its own: the innermost
    // message is kept, so files are checked in the order in which they name each other.
    const auto report = [&messages](const std::optional<std::string>& message)
    {
        if (message &&
            std::none_of(messages.begin(), messages.end(),
                         [&](const std::string& earlier) { return message->find(earlier) != std::string::npos; }))
        {
            messages.push_back(*message);
        }
    };
    const auto errorOf = [](const auto& result) -> std::optional<std::string>
    {
        if (result)
        {
            return std::nullopt;
        }
        return result.Error();
    };

    const Result<std::vector<std::string>> listed = ContentFiles(Resources::Root());
    if (!listed)
    {
        return {listed.Error()};
    }
    const std::vector<std::string>& files = listed.Value();
    const auto isSpecial = [](const std::string& path)
    {
        return IsIn(path, "Json") || IsIn(path, "Levels") || path == GameContent::GameSettingsPath ||
               path == GameContent::DebugSettingsPath || path == GameContent::BallRigPath ||
               path == GameContent::CameraRigPath;
    };
    for (const std::string& path : files)
    {
        if (IsIn(path, "Chunks"))
        {
            report(errorOf(content.LoadChunk(path)));
        }
        else if (!isSpecial(path))
        {
            report(errorOf(templates.Load(path)));
        }
    }
    report(content.LoadBallRig());
    report(content.LoadCameraRig());
    for (const std::string& path : files)
    {
        if (IsIn(path, "Levels") && path != GameContent::PlayOrderPath)
        {
            report(errorOf(content.LoadLevelSequence(path)));
        }
    }
    report(content.LoadGameSettings());
    report(content.LoadDebugSettings());
    report(content.LoadPlayOrder());
    return messages;
}
