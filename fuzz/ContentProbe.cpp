/*
 * Feeds one file to a fixed set of content readers by writing it where each looks and then loading
 * every place. The constructor redirects Resources to a private copy of the content, each Run
 * overwrites the same places in it, and the destructor undoes both.
 */
#include "fuzz/ContentProbe.h"

#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"

#include <unistd.h>

#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace
{
constexpr const char* LevelSequencePath = "Levels/Probe";
constexpr const char* ChunkPath = "Chunks/Probe";

// Every place the probe writes the file to, one per reader.
constexpr const char* Places[] = {GameContent::GameSettingsPath,
                                  GameContent::DebugSettingsPath,
                                  GameContent::PlayOrderPath,
                                  GameContent::BallRigPath,
                                  GameContent::CameraRigPath,
                                  LevelSequencePath,
                                  ChunkPath};

// Inverts a Result into the form the other loaders return, a message on refusal and nullopt on
// success, so that one list holds them all.
template <typename T>
std::optional<std::string> ErrorOf(const Result<T>& result)
{
    if (result)
    {
        return std::nullopt;
    }
    return result.Error();
}
} // namespace

ContentProbe::ContentProbe(const fs::path& content)
    : _folder(fs::temp_directory_path() / ("pinroll-probe-" + std::to_string(::getpid()))),
      _previousRoot(Resources::Root())
{
    GameComponents::Register();
    // Clears what a process with the same id may have left behind; a missing folder is no error
    // here.
    fs::remove_all(_folder);
    fs::copy(content, _folder, fs::copy_options::recursive);
    Resources::SetRoot(_folder);
}

ContentProbe::~ContentProbe()
{
    Resources::SetRoot(_previousRoot);
    // With an error code a failed delete is ignored; an exception leaving a destructor would end
    // the process.
    std::error_code error;
    fs::remove_all(_folder, error);
}

std::vector<std::string> ContentProbe::Run(std::string_view file) const
{
    for (const char* place : Places)
    {
        const fs::path path = _folder / (std::string(place) + ".json");
        fs::create_directories(path.parent_path());
        // Truncation drops the tail of a longer earlier input, and the temporary stream closes at
        // the end of the statement, before a reader opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    TemplateLibrary templates;
    GameContent content(templates);
    std::vector<std::string> messages;
    for (const std::optional<std::string>& message :
         {content.LoadGameSettings(), content.LoadDebugSettings(), content.LoadPlayOrder(), content.LoadBallRig(),
          content.LoadCameraRig(), ErrorOf(content.LoadLevelSequence(LevelSequencePath)),
          ErrorOf(content.LoadChunk(ChunkPath))})
    {
        if (message)
        {
            messages.push_back(*message);
        }
    }
    return messages;
}
