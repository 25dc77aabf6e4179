#pragma once

#include "engine/core/Resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A content folder in the temporary directory for one test: files are written by resource path, and Resources reads
// from it while the folder lives.
class ContentFolder
{
public:
    ContentFolder()
        : _root(std::filesystem::temp_directory_path() /
                ("pinroll-content-" + std::to_string(::getpid()) + "-" + std::to_string(Count()++))),
          _previous(Resources::Root())
    {
        std::filesystem::create_directories(_root);
        Resources::SetRoot(_root);
    }
    ~ContentFolder()
    {
        Resources::SetRoot(_previous);
        std::filesystem::remove_all(_root);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    // path without ".json", e.g. "Chunks/Start".
    void Write(const std::string& path, const std::string& text) const
    {
        const std::filesystem::path file = _root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void Remove(const std::string& path) const { std::filesystem::remove(_root / (path + ".json")); }

    const std::filesystem::path& Root() const { return _root; }

    // A chunk template whose floor is one box of the given length, with its origin at the middle.
    static std::string FloorChunk(float length)
    {
        return R"({"components": [{"type": "RoadChunk"}], "children": [{"name": "Floor", "components": [{"type":
            "Floor", "FloorRenderers": ["Floor/Tile"]}], "children": [{"name": "Tile", "scale": [1.6, 0.2, )" +
               std::to_string(length) + R"(], "components": [{"type": "MeshRenderer"}]}]}]})";
    }

private:
    static int& Count()
    {
        static int count = 0;
        return count;
    }

    std::filesystem::path _root;
    std::filesystem::path _previous;
};
