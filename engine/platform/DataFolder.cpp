/*
 * Picks the data folder and tests that it can be used. Resolve chains the two steps: Locate
 * chooses a path from the option or the environment without touching the disk, and Prepare then
 * creates the folder and makes a trial file in it. Failures travel as one line of text, and an
 * empty text means success.
 */
#include "engine/platform/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace
{
// An unset or empty variable, or a relative path (which the XDG rules say to ignore), counts as absent.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
    {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}
} // namespace

DataFolder::Result DataFolder::Resolve(const std::optional<std::filesystem::path>& dataDirOption)
{
    Result located = Locate(dataDirOption);
    if (located.Error.empty())
    {
        located.Error = Prepare(located.Path);
    }
    if (!located.Error.empty())
    {
        // Keeps the rule that Path is set only when Error is empty, since Locate had already
        // filled it in.
        located.Path.clear();
    }
    return located;
}

// With XDG_DATA_HOME set to the relative "data" and HOME to /home/user, the result is
// /home/user/.local/share/pinroll.
DataFolder::Result DataFolder::Locate(const std::optional<std::filesystem::path>& dataDirOption)
{
    std::filesystem::path folder;
    if (dataDirOption)
    {
        // An empty option is an error and does not fall through to the environment.
        if (dataDirOption->empty())
        {
            return {{}, "The data folder given with --data-dir is empty"};
        }
        folder = *dataDirOption;
    }
    else if (auto xdgDataHome = AbsoluteFromEnvironment("XDG_DATA_HOME"))
    {
        folder = *xdgDataHome / "pinroll";
    }
    else if (auto home = AbsoluteFromEnvironment("HOME"))
    {
        folder = *home / ".local" / "share" / "pinroll";
    }
    else
    {
        return {{}, "Cannot find a data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir"};
    }
    return {folder, {}};
}

std::string DataFolder::Prepare(const std::filesystem::path& folder)
{
    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        return "Cannot create the data folder " + folder.string() + ": " + error.message();
    }
    if (!std::filesystem::is_directory(folder, error))
    {
        return "The data folder " + folder.string() + " is not a folder";
    }
    // Permission bits alone do not tell (a read-only file system, or running as root), so try making a file.
    std::string probe = (folder / ".write-check-XXXXXX").string();
    // mkstemp writes the name it chose over the X's in probe, which is the name unlink needs
    // afterwards.
    int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0)
    {
        return "The data folder " + folder.string() + " is not writable: " + std::generic_category().message(errno);
    }
    ::close(descriptor);
    ::unlink(probe.c_str());
    return {};
}
