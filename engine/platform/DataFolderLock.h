#pragma once

#include "engine/core/Result.h"

#include <filesystem>

// Keeps one game at a time on a data folder: an exclusive lock (flock) on the folder itself, held for the life of the
// object (the process's, in the app) and let go by the system when the process dies, however it dies. Locking the
// folder rather than a file in it leaves nothing behind, also when the disk is full.
class DataFolderLock
{
public:
    // Takes the folder's lock without waiting. Fails, with one line for the user, when another process holds it or
    // the folder cannot be opened.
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
