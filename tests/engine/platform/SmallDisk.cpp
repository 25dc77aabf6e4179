/*
 * Mounts a tmpfs of limited size on a temporary folder, then uses up its room or gives it back by
 * growing and deleting one file inside it. The constructor stops at the first step that fails and
 * keeps the reason, so the destructor undoes just the steps that were done.
 */
#include "SmallDisk.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
constexpr const char* FillerName = ".filler";
} // namespace

SmallDisk::SmallDisk(std::uintmax_t bytes)
{
    std::string folder = (std::filesystem::temp_directory_path() / "pinroll-disk-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
    {
        _why = std::string("no temporary folder: ") + std::strerror(errno);
        return;
    }
    // Set once the folder exists: an empty path tells the destructor that there is nothing to
    // remove, while a failed mount still leaves this folder to delete.
    _path = folder;
    const std::string options = fmt::format("size={}", bytes);
    if (::mount("tmpfs", _path.c_str(), "tmpfs", 0, options.c_str()) != 0)
    {
        _why = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) + "); it needs root";
        return;
    }
    _mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Unmounting comes first, so that remove_all meets a plain folder and not a busy mount point.
    if (_mounted)
    {
        ::umount2(_path.c_str(), MNT_DETACH);
    }
    if (!_path.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
}

void SmallDisk::Fill(std::uintmax_t leftBytes) const
{
    const int descriptor = ::open((_path / FillerName).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    char block[4096] = {};
    while (FreeBytes() > leftBytes)
    {
        const std::uintmax_t step = std::min<std::uintmax_t>(sizeof block, FreeBytes() - leftBytes);
        if (::write(descriptor, block, step) <= 0)
        {
            break;
        }
    }
    ::close(descriptor);
}

void SmallDisk::Unfill() const
{
    ::unlink((_path / FillerName).c_str());
}

void SmallDisk::MakeReadOnly() const
{
    ::mount("tmpfs", _path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
}

std::uintmax_t SmallDisk::FreeBytes() const
{
    std::error_code error;
    return std::filesystem::space(_path, error).available;
}
