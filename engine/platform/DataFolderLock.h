#pragma once

#include "engine/core/Result.h"

#include <filesystem>

// Keeps one game at a time on a data folder: an exclusive lock on the folder's lock file, held for the life of the
// object (the process's, in the app) and let go by the system when the process dies, however it dies.
class DataFolderLock
{
public:
    static constexpr const char* FileName = "pinroll.lock";

    // Takes the lock of dataFolder/pinroll.lock without waiting, making the file when missing. Fails, with one line
    // for the user, when another process holds it or the file cannot be made.
    static Result<DataFolderLock> Acquire(const std::filesystem::path& dataFolder);

    DataFolderLock(DataFolderLock&& other) noexcept : _descriptor(other._descriptor) { other._descriptor = -1; }
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int descriptor) : _descriptor(descriptor) {}

    int _descriptor;
};
