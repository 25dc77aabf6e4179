#include "engine/platform/SqliteCheckpointer.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

namespace
{
constexpr int BusyTimeoutMilliseconds = 5000;
} // namespace

SqliteCheckpointer::SqliteCheckpointer(std::filesystem::path file)
    : _file(std::move(file)), _thread(&SqliteCheckpointer::Run, this)
{
}

SqliteCheckpointer::~SqliteCheckpointer()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void SqliteCheckpointer::Request()
{
    {
        std::lock_guard lock(_mutex);
        _requested = true;
    }
    _wake.notify_one();
}

void SqliteCheckpointer::Run()
{
    sqlite3* database = nullptr;
    for (;;)
    {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _requested || _stopping; });
            if (_stopping)
            {
                break;
            }
            _requested = false;
        }
        if (database == nullptr)
        {
            if (sqlite3_open_v2(_file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            {
                Log::Error("Could not fold the log of {} into it: {}", _file.string(), sqlite3_errmsg(database));
                sqlite3_close(database);
                database = nullptr;
                continue;
            }
            sqlite3_busy_timeout(database, BusyTimeoutMilliseconds);
            // A connection learns that the file keeps a log from its first read.
            sqlite3_exec(database, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            // The game's own connection is the last to close and folds what is left.
            sqlite3_db_config(database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        // Passive: the game's writes go on meanwhile, and the next one starts the log afresh once it is all folded.
        const int code = sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (code != SQLITE_OK && code != SQLITE_BUSY)
        {
            Log::Error("Could not fold the log of {} into it: {}", _file.string(), sqlite3_errmsg(database));
        }
    }
    sqlite3_close(database);
}
