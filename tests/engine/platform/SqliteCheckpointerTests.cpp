// The store never makes the game's thread wait for the disk: its commits do not sync, its checkpoints run on a
// thread of their own, and opening a store that is already there syncs nothing either.
#include "engine/core/Log.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "engine/platform/SqliteStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// An SQLite file layer in front of the system's own that counts the syncs asked for on one thread, and in all.
class SyncCounter
{
public:
    SyncCounter() : _real(sqlite3_vfs_find(nullptr)), _vfs(*_real)
    {
        Current() = this;
        _vfs.zName = "sync-counter";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.xOpen = &Open;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~SyncCounter()
    {
        sqlite3_vfs_register(_real, 1);
        sqlite3_vfs_unregister(&_vfs);
        Current() = nullptr;
    }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;

    // Syncs asked for on the thread that made this counter since the last call.
    int TakeOwnThreadSyncs() { return _ownThread.exchange(0); }
    int AllSyncs() const { return _all; }

private:
    struct File
    {
        sqlite3_file Base;
        sqlite3_file* Real;
    };

    static SyncCounter*& Current()
    {
        static SyncCounter* current = nullptr;
        return current;
    }
    static sqlite3_file* RealOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->Real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        SyncCounter& counter = *Current();
        File* wrapped = reinterpret_cast<File*>(file);
        wrapped->Real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        const int code = counter._real->xOpen(counter._real, name, wrapped->Real, flags, outFlags);
        wrapped->Base.pMethods = wrapped->Real->pMethods != nullptr ? &Methods() : nullptr;
        static_cast<void>(vfs);
        return code;
    }

    static const sqlite3_io_methods& Methods();

    sqlite3_vfs* _real;
    sqlite3_vfs _vfs;
    std::thread::id _thread = std::this_thread::get_id();
    std::atomic<int> _ownThread{0};
    std::atomic<int> _all{0};
};

const sqlite3_io_methods& SyncCounter::Methods()
{
    static const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* file)
        {
            const int code = RealOf(file)->pMethods->xClose(RealOf(file));
            file->pMethods = nullptr;
            return code;
        },
        [](sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
        { return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset); },
        [](sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
        { return RealOf(file)->pMethods->xWrite(RealOf(file), buffer, amount, offset); },
        [](sqlite3_file* file, sqlite3_int64 size) { return RealOf(file)->pMethods->xTruncate(RealOf(file), size); },
        [](sqlite3_file* file, int flags)
        {
            SyncCounter& counter = *Current();
            ++counter._all;
            if (std::this_thread::get_id() == counter._thread)
            {
                ++counter._ownThread;
            }
            return RealOf(file)->pMethods->xSync(RealOf(file), flags);
        },
        [](sqlite3_file* file, sqlite3_int64* size) { return RealOf(file)->pMethods->xFileSize(RealOf(file), size); },
        [](sqlite3_file* file, int lock) { return RealOf(file)->pMethods->xLock(RealOf(file), lock); },
        [](sqlite3_file* file, int lock) { return RealOf(file)->pMethods->xUnlock(RealOf(file), lock); },
        [](sqlite3_file* file, int* reserved)
        { return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), reserved); },
        [](sqlite3_file* file, int operation, void* argument)
        { return RealOf(file)->pMethods->xFileControl(RealOf(file), operation, argument); },
        [](sqlite3_file* file) { return RealOf(file)->pMethods->xSectorSize(RealOf(file)); },
        [](sqlite3_file* file) { return RealOf(file)->pMethods->xDeviceCharacteristics(RealOf(file)); },
        [](sqlite3_file* file, int page, int size, int extend, void volatile** memory)
        { return RealOf(file)->pMethods->xShmMap(RealOf(file), page, size, extend, memory); },
        [](sqlite3_file* file, int offset, int count, int flags)
        { return RealOf(file)->pMethods->xShmLock(RealOf(file), offset, count, flags); },
        [](sqlite3_file* file) { RealOf(file)->pMethods->xShmBarrier(RealOf(file)); },
        [](sqlite3_file* file, int deleteFlag) { return RealOf(file)->pMethods->xShmUnmap(RealOf(file), deleteFlag); },
        [](sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
        { return RealOf(file)->pMethods->xFetch(RealOf(file), offset, amount, pointer); },
        [](sqlite3_file* file, sqlite3_int64 offset, void* pointer)
        { return RealOf(file)->pMethods->xUnfetch(RealOf(file), offset, pointer); },
    };
    return methods;
}
} // namespace

TEST(SqliteCheckpointerTests, CommitsAndReopeningNeverSyncOnTheGamesThreadWhileTheLogStaysSmall)
{
    TempFolder folder;
    {
        // The first start makes the files: that may sync, once per run of a new player.
        SqliteStore::OpenResult first = SqliteStore::Open(folder.Path());
        ASSERT_NE(first.Store, nullptr) << first.Error;
        ASSERT_TRUE(SqliteAnalyticsBackend::Open(folder.Path()));
    }
    SyncCounter counter;
    SqliteStore::OpenResult store = SqliteStore::Open(folder.Path());
    ASSERT_NE(store.Store, nullptr) << store.Error;
    EXPECT_EQ(counter.TakeOwnThreadSyncs(), 0) << "opening an existing store";
    auto backend = SqliteAnalyticsBackend::Open(folder.Path());
    ASSERT_TRUE(backend) << backend.Error();
    EXPECT_EQ(counter.TakeOwnThreadSyncs(), 0) << "opening an existing queue";

    for (int level = 0; level < 300; ++level)
    {
        const PersistentStore::Entry completion[] = {{"COINS", level * 10}, {"LEVEL", level + 1}};
        ASSERT_TRUE(store.Store->SetInts(completion));
        backend.Value()->LogEvent("level_completed_" + std::to_string(level));
    }
    store.Store->Save();
    EXPECT_EQ(counter.TakeOwnThreadSyncs(), 0) << "commits and Save";

    // The checkpoint thread syncs instead, and keeps the log from growing without end.
    for (int wait = 0; wait < 500 && counter.AllSyncs() == 0; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(counter.AllSyncs(), 0);
    // A burst of writes outruns the folding for a moment; once it has caught up, the next write starts the log
    // afresh, cut back to its limit.
    std::error_code error;
    const std::filesystem::path log = folder.Path() / "prefs.db-wal";
    std::uintmax_t size = 0;
    for (int wait = 0; wait < 500; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A new value each time: writing the value already stored adds nothing to the log.
        store.Store->SetInt("COINS", 3000 + wait);
        size = std::filesystem::file_size(log, error);
        if (size <= 64 * 1024 + 2 * (4096 + 24))
        {
            break;
        }
    }
    EXPECT_LE(size, 64 * 1024 + 2 * (4096 + 24));
    EXPECT_EQ(counter.TakeOwnThreadSyncs(), 0);
}
