#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh, empty folder for one test, removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    // Names of the entries whose name starts with prefix, sorted.
    std::vector<std::string> EntriesStartingWith(const std::string& prefix) const;

private:
    std::filesystem::path _path;
};
