#include "engine/platform/SqliteCheckpointer.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>

namespace
{
constexpr int BusyTimeoutMilliseconds = 5000;
constexpr std::chrono::milliseconds RetryPause{20};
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

void SqliteCheckpointer::Request(bool truncateLog)
{
    {
        std::lock_guard lock(_mutex);
        _requested = true;
        _truncate = _truncate || truncateLog;
    }
    _wake.notify_one();
}

void SqliteCheckpointer::Run()
{
    sqlite3* database = nullptr;
    for (;;)
    {
        bool truncate = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _requested || _stopping; });
            if (_stopping)
            {
                break;
            }
            _requested = false;
            truncate = _truncate;
            _truncate = false;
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
            // A connection learns that the file keeps a log from its first read. The syncs of NORMAL make the log
            // durable before it is folded in, and the file after.
            sqlite3_exec(database, "PRAGMA synchronous=NORMAL; SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                         nullptr);
            // The game's own connection is the last to close and folds what is left.
            sqlite3_db_config(database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        // Passive: the game's writes go on meanwhile, and the next one starts the log afresh once it is all folded.
        int logged = 0;
        int folded = 0;
        const int code = sqlite3_wal_checkpoint_v2(
            database, nullptr, truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE, &logged, &folded);
        if (code != SQLITE_OK && code != SQLITE_BUSY)
        {
            Log::Error("Could not fold the log of {} into it: {}", _file.string(), sqlite3_errmsg(database));
        }
        else if (folded < logged)
        {
            // Writes went on meanwhile: fold again after a moment, until the log is all in and can start afresh.
            std::unique_lock lock(_mutex);
            _requested = _wake.wait_for(lock, RetryPause, [this] { return _stopping; }) ? _requested : true;
        }
    }
    sqlite3_close(database);
}
