#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

// Folds an SQLite file's write-ahead log back into the file on a thread and a connection of its own. Commits on the
// game's thread only append to the log, without a sync; the checkpoints here are the only syncs, so no frame waits
// for the disk.
class SqliteCheckpointer
{
public:
    explicit SqliteCheckpointer(std::filesystem::path file);
    // Finishes a checkpoint in progress, then closes its connection.
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Asks for a checkpoint and returns at once; requests made while one runs are served by one more checkpoint.
    // truncateLog also cuts the log to nothing, waiting for the writer to pause: for when the disk runs short of room
    // and the writer has stopped writing.
    void Request(bool truncateLog = false);

private:
    void Run();

    std::filesystem::path _file;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    bool _truncate = false;
    bool _stopping = false;
    std::thread _thread;
};
