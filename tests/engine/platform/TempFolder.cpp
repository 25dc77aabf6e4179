/*
 * Makes a uniquely named folder under the system's temporary directory, lists its entries by
 * prefix and deletes it on destruction.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pinroll-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    }
    _path = pattern;
}

TempFolder::~TempFolder()
{
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::vector<std::string> TempFolder::EntriesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_path))
    {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix))
        {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}
