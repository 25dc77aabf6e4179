/*
 * Opens the folder and puts a non-blocking exclusive flock on the descriptor, which the returned
 * object then owns; closing it releases the lock. The folder must already exist. The lock belongs
 * to the open descriptor, so a second Acquire in the same process fails as well.
 */
#include "engine/platform/DataFolderLock.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

Result<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& dataFolder)
{
    // Close-on-exec: a program the game starts must not keep the folder locked after the game has gone.
    const int descriptor = ::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return Result<DataFolderLock>::Failure(fmt::format("Cannot lock the data folder {}: {}", dataFolder.string(),
                                                           std::generic_category().message(errno)));
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(descriptor);
        // Only this error means that someone else holds the lock.
        if (error == EWOULDBLOCK)
        {
            return Result<DataFolderLock>::Failure(
                fmt::format("The game is already running with the data folder {}", dataFolder.string()));
        }
        return Result<DataFolderLock>::Failure(fmt::format("Cannot lock the data folder {}: {}", dataFolder.string(),
                                                           std::generic_category().message(error)));
    }
    return DataFolderLock(descriptor);
}

DataFolderLock::~DataFolderLock()
{
    // A moved-from object holds -1 and must not close the descriptor it gave away.
    if (_descriptor >= 0)
    {
        ::close(_descriptor);
    }
}
