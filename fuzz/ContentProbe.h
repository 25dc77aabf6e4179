#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Runs one content file through every reader of the game's content: as the settings and debug settings records, the
// play order, a level sequence, a chunk template and both rigs. The file sits in a copy of a content folder, so that
// the names it uses resolve as they would in the game. Serves the fuzz target and the replay of its finds.
class ContentProbe
{
public:
    // Copies content into a fresh temporary folder and points Resources at the copy while the probe lives.
    explicit ContentProbe(const std::filesystem::path& content);
    ~ContentProbe();
    ContentProbe(const ContentProbe&) = delete;
    ContentProbe& operator=(const ContentProbe&) = delete;

    // The message of every reader that refused the file, in the order above; a reader that accepted it adds none.
    std::vector<std::string> Run(std::string_view file) const;

private:
    std::filesystem::path _folder;
    std::filesystem::path _previousRoot;
};
