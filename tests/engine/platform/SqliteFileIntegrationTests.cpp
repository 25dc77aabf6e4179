// The saved-progress files under pressure: a full disk, many games starting at once, a read-only disk, files that a
// killed process left half done, and logs that SQLite would skip without a word.
#include "engine/core/Log.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "engine/platform/SqliteStore.h"

#include "ForkedChild.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Entries = std::vector<std::pair<std::string, int>>;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave the helper and the test would go on without its disk.
#define SKIP_WITHOUT_MOUNT(disk)                                                                                       \
    if (!(disk).Mounted())                                                                                             \
    {                                                                                                                  \
        GTEST_SKIP() << (disk).Why();                                                                                  \
    }

// Every name in the folder, sorted, for "nothing was added or moved".
std::vector<std::string> Listing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a folder that is missing or cannot be read gives an empty list instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        names.push_back(entry.path().filename().string());
    }
    // The order in which a folder yields its names is not defined, so two listings can be compared
    // only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// A store whose writes are still only in its write-ahead log: a process wrote them and was killed before closing.
void LeaveLogOfAKilledWriter(const std::filesystem::path& folder, const Entries& values)
{
    // The child keeps the store open and sleeps until it is killed. No destructor runs, so nothing
    // closes the store and folds the log into the file.
    auto [child, pipe] = ForkChild(
        [&](int toParent)
        {
            SqliteStore::OpenResult opened = SqliteStore::Open(folder);
            if (opened.Store == nullptr)
            {
                // Leaves without sending the byte, which the parent takes as a failed write.
                return 2;
            }
            for (const auto& [key, value] : values)
            {
                opened.Store->SetInt(key, value);
            }
            // Sent after the last SetInt has returned, so the parent cannot kill the child halfway
            // through the values.
            SendByte(toParent);
            for (;;)
            {
                ::pause();
            }
        });
    ASSERT_GT(child, 0);
    // The answer is kept and asserted only after the child is killed and reaped and the pipe
    // closed, because a failing ASSERT returns at once and would leave them behind.
    const bool wrote = ReceiveByte(pipe);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipe);
    ASSERT_TRUE(wrote);
    ASSERT_TRUE(std::filesystem::exists(folder / "prefs.db-wal"));
}

// A missing path or a loop of links counts as no folder instead of throwing, so callers can ask
// before they read the contents.
bool IsFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The names in the folder with the bytes of its regular files, to show that looking changed nothing. A FIFO is only
// named: reading it would wait. The index beside a log (-shm) is SQLite's scratch memory, which any reader may
// rebuild; it holds no data.
std::vector<std::string> Contents(const std::filesystem::path& folder)
{
    std::vector<std::string> contents;
    for (const std::string& name : Listing(folder))
    {
        if (name.ends_with("-shm"))
        {
            contents.push_back(name);
            continue;
        }
        std::error_code error;
        // symlink_status looks at the entry itself, so a link is named and not followed; following
        // one that loops would fail.
        const bool regular = std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / name, error));
        contents.push_back(name + ":" + (regular ? TestFiles::ReadBytes(folder / name) : std::string()));
    }
    return contents;
}
} // namespace

TEST(SqliteFileIntegrationTests, OnAFullDiskTheQueueGivesWayAndAFailedWriteKeepsNothingOfIt)
{
    SmallDisk disk(1024 * 1024);
    SKIP_WITHOUT_MOUNT(disk);
    const std::filesystem::path data = disk.Path() / "data";
    LogCapture capture;
    SqliteStore::OpenResult store = SqliteStore::Open(data);
    ASSERT_NE(store.Store, nullptr) << store.Error;
    auto backend = SqliteAnalyticsBackend::Open(data);
    ASSERT_TRUE(backend) << backend.Error();
    // Far more events than the disk can hold: the queue must stop growing before the store runs out of room.
    const std::string parameters(200, 'p');
    // Each name has at least 215 characters, so 6000 of them come to about 1.29 million bytes,
    // more than the whole disk of 1048576.
    for (int event = 0; event < 6000; ++event)
    {
        backend.Value()->LogEvent("level_started_" + parameters + std::to_string(event));
        // Writes to the store are mixed in while the queue grows, and each must succeed. The last
        // is at event 5800, which leaves COINS at 5800 and LEVEL at 580 for the checks further
        // down.
        if (event % 200 == 0)
        {
            const PersistentStore::Entry completion[] = {{"COINS", event}, {"LEVEL", event / 10}};
            ASSERT_TRUE(store.Store->SetInts(completion)) << "event " << event << ": " << disk.FreeBytes() << " free";
        }
    }
    EXPECT_EQ(store.Store->SaveFailure(), "");

    backend.Value().reset();

    // Nothing left at all: a write larger than the room the log already has fails as a whole, and says why.
    disk.Fill();
    const PersistentStore::Entry completion[] = {{"COINS", 99999}, {"LEVEL", 9999}, {"BEST_SCORE", 500}};
    std::vector<std::string> keys;
    // The keys alone make up more than 100000 bytes of text, so the write cannot fit into a little
    // room left over in the log.
    for (int key = 0; key < 10000; ++key)
    {
        keys.push_back("FILLER_" + std::to_string(key));
    }
    // The three real entries stand in front of the filler, so a write that stopped partway would
    // show up as changed COINS or a new BEST_SCORE.
    std::vector<PersistentStore::Entry> large(std::begin(completion), std::end(completion));
    for (const std::string& key : keys)
    {
        large.push_back({key, 1});
    }
    EXPECT_FALSE(store.Store->SetInts(large));
    EXPECT_EQ(store.Store->SaveFailure(), "the disk is full");
    // Still the values from event 5800: the failed write took nothing with it, not even for reads
    // through the same open store.
    EXPECT_EQ(store.Store->GetInt("COINS"), 5800);
    EXPECT_EQ(store.Store->GetInt("LEVEL"), 580);
    EXPECT_FALSE(store.Store->HasKey("BEST_SCORE"));
    EXPECT_FALSE(store.Store->HasKey("FILLER_0"));

    disk.Unfill();
    // The same store object goes on once there is room, without reopening, and a write that
    // succeeds clears the earlier failure.
    EXPECT_TRUE(store.Store->SetInts(completion));
    EXPECT_EQ(store.Store->SaveFailure(), "");
    store.Store.reset();
    auto listed = SqliteStore::ListEntries(data);
    ASSERT_TRUE(listed) << listed.Error();
    EXPECT_EQ(listed.Value(), (Entries{{"BEST_SCORE", 500}, {"COINS", 99999}, {"LEVEL", 9999}}));
}

TEST(SqliteFileIntegrationTests, StartingOnAFullDiskFailsInOneLineAndLeavesNoFileBehind)
{
    SmallDisk disk(512 * 1024);
    SKIP_WITHOUT_MOUNT(disk);
    const std::filesystem::path data = disk.Path() / "data";
    // Made before the disk is filled, so that it is the files that find no room. The check at the
    // end also needs the folder, as Listing gives an empty list for a missing one.
    std::filesystem::create_directories(data);
    disk.Fill();
    SqliteStore::OpenResult store = SqliteStore::Open(data);
    EXPECT_EQ(store.Store, nullptr);
    EXPECT_NE(store.Error.find("the disk is full"), std::string::npos) << store.Error;
    EXPECT_EQ(store.Error.find('\n'), std::string::npos);
    auto backend = SqliteAnalyticsBackend::Open(data);
    EXPECT_FALSE(backend);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Listing(data).empty()) << Listing(data).front();
}

TEST(SqliteFileIntegrationTests, GamesStartingTogetherOnANewFolderNeverMoveEachOthersFilesAside)
{
    constexpr int Games = 40;
    for (int round = 0; round < 3; ++round)
    {
        TempFolder folder;
        const std::filesystem::path data = folder.Path() / "data";
        // Every child waits at the barrier until all are forked, then opens both files at once.
        int barrier[2];
        ASSERT_EQ(::pipe(barrier), 0);
        std::vector<pid_t> children;
        for (int game = 0; game < Games; ++game)
        {
            const pid_t child = ::fork();
            if (child == 0)
            {
                ::close(barrier[1]);
                char byte;
                // No byte is ever sent: read returns 0 once every write end of the pipe is closed.
                // Each child therefore closes its inherited copy first, or none of them would get
                // past this point.
                if (::read(barrier[0], &byte, 1) != 0)
                {
                    ::_exit(3);
                }
                LogCapture capture;
                SqliteStore::OpenResult store = SqliteStore::Open(data);
                auto backend = SqliteAnalyticsBackend::Open(data);
                // The exit code tells the parent what happened: 3 for the barrier, 2 for a store
                // or queue that did not open, 1 for a logged error. _exit skips destructors and
                // the test framework's own ending, which belong to the parent.
                if (store.Store == nullptr || !backend)
                {
                    ::_exit(2);
                }
                // Every game writes a key of its own, so the 40 entries counted at the end show
                // that no game wrote to a file that another then replaced.
                store.Store->SetInt("GAME_" + std::to_string(game), game);
                ::_exit(capture.Errors().empty() ? 0 : 1);
            }
            children.push_back(child);
        }
        ::close(barrier[0]);
        ::close(barrier[1]); // everyone starts
        int failed = 0;
        for (pid_t child : children)
        {
            int status = 0;
            ::waitpid(child, &status, 0);
            // A child ended by a signal counts as failed too, since its exit code means nothing
            // then.
            failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        EXPECT_EQ(failed, 0) << "round " << round;
        // Only the data folder itself may carry the name; anything else starting with it would be
        // a leftover beside it.
        EXPECT_TRUE(folder.EntriesStartingWith("data").size() == 1);
        for (const std::string& name : Listing(data))
        {
            EXPECT_EQ(name.find(".damaged-"), std::string::npos) << "round " << round << ": " << name;
            EXPECT_EQ(name.find(".new-"), std::string::npos) << "round " << round << ": " << name;
        }
        auto listed = SqliteStore::ListEntries(data);
        ASSERT_TRUE(listed) << listed.Error();
        EXPECT_EQ(listed.Value().size(), static_cast<std::size_t>(Games)) << "round " << round;
    }
}

TEST(SqliteFileIntegrationTests, LookingReadsWhatCanBeReadReportsTheRestInOneLineAndChangesNothing)
{
    // columns: how the folder is made, what the listing holds (or, when empty, a part of its one-line error)
    struct Case
    {
        const char* Name;
        void (*Make)(const std::filesystem::path& data);
        Entries Listed;
        // Null means that the listing must succeed. This field decides and not an empty Listed,
        // because a missing folder also lists nothing yet is no error.
        const char* Says;
    };
    const Case cases[] = {
        {"no folder yet", [](const std::filesystem::path&) {}, {}, nullptr},
        {"a log left by a killed game",
         [](const std::filesystem::path& data) {
             LeaveLogOfAKilledWriter(data, {{"COINS", 30}, {"LEVEL", 3}});
         },
         {{"COINS", 30}, {"LEVEL", 3}},
         nullptr},
        {"a rollback journal left by a killed program",
         [](const std::filesystem::path& data)
         {
             std::filesystem::create_directories(data);
             const std::filesystem::path file = data / "prefs.db";
             TestFiles::RunSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                                     "INSERT INTO prefs VALUES('COINS', 7);");
             // A transaction that spills changed pages into the file, then dies before it commits.
             auto [child, pipe] = ForkChild(
                 [&](int toParent)
                 {
                     sqlite3* database = nullptr;
                     sqlite3_open(file.c_str(), &database);
                     // With a cache of one page, 3000 rows with keys of 64 characters cannot wait
                     // in memory, so uncommitted pages reach prefs.db while the journal keeps the
                     // old ones. A reader has to answer 7 and not 1000, and may not roll the file
                     // back in place, as its bytes are compared afterwards.
                     sqlite3_exec(database,
                                  "PRAGMA cache_size = 1; BEGIN; UPDATE prefs SET value = 1000;"
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                                  "INSERT INTO prefs SELECT printf('KEY_%060d', i), i FROM n;",
                                  nullptr, nullptr, nullptr);
                     SendByte(toParent);
                     for (;;)
                     {
                         ::pause();
                     }
                     return 0;
                 });
             ReceiveByte(pipe);
             ::kill(child, SIGKILL);
             ::waitpid(child, nullptr, 0);
             ::close(pipe);
             ASSERT_TRUE(std::filesystem::exists(data / "prefs.db-journal"));
         },
         {{"COINS", 7}},
         nullptr},
        {"a FIFO in place of the store",
         [](const std::filesystem::path& data)
         {
             std::filesystem::create_directories(data);
             ::mkfifo((data / "prefs.db").c_str(), 0644);
         },
         {},
         "a FIFO"},
        {"a FIFO in place of its log",
         [](const std::filesystem::path& data)
         {
             LeaveLogOfAKilledWriter(data, {{"COINS", 1}});
             // The store file stays sound and only its log is swapped, so the error has to name
             // the side file and not the store.
             std::filesystem::remove(data / "prefs.db-wal");
             ::mkfifo((data / "prefs.db-wal").c_str(), 0644);
         },
         {},
         "a FIFO in place of its side file prefs.db-wal"},
        {"a loop of links",
         [](const std::filesystem::path& data)
         {
             // Each link points at the other, so following either one never arrives. The first may
             // be made before its target exists, as a link's target is not checked.
             std::filesystem::create_directory_symlink(data.string() + "-other", data);
             std::filesystem::create_directory_symlink(data, data.string() + "-other");
         },
         {},
         "Too many levels of symbolic links"},
    };
    // A FIFO must never make the listing wait: a hang ends the test.
    ::alarm(60);
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.Name);
        TempFolder folder;
        const std::filesystem::path data = folder.Path() / "data";
        testCase.Make(data);
        // Contents does not descend into folders, so this covers what lies beside the data folder
        // and the next line what lies in it. Both are taken after Make, whose own files are
        // expected.
        const std::vector<std::string> before = Contents(folder.Path());
        const std::vector<std::string> beforeData = IsFolder(data) ? Contents(data) : std::vector<std::string>();
        auto listed = SqliteStore::ListEntries(data);
        if (testCase.Says == nullptr)
        {
            ASSERT_TRUE(listed) << listed.Error();
            EXPECT_EQ(listed.Value(), testCase.Listed);
        }
        else
        {
            ASSERT_FALSE(listed);
            EXPECT_NE(listed.Error().find(testCase.Says), std::string::npos) << listed.Error();
            EXPECT_EQ(listed.Error().find('\n'), std::string::npos) << listed.Error();
        }
        // The faults concern the store's file or the folder, so the events have to be listed
        // wherever the store can be. In the other cases either result will do, but the call still
        // must not wait or change a file.
        EXPECT_TRUE(SqliteAnalyticsBackend::ListEvents(data) || testCase.Says != nullptr);
        EXPECT_EQ(Contents(folder.Path()), before) << "nothing is created beside the data folder";
        if (IsFolder(data))
        {
            EXPECT_EQ(Contents(data), beforeData) << "nothing in the folder changes";
        }
    }
    ::alarm(0);
}

TEST(SqliteFileIntegrationTests, LookingWorksOnAReadOnlyDiskAndWhileAGameHasTheFilesOpen)
{
    SmallDisk disk(4 * 1024 * 1024);
    SKIP_WITHOUT_MOUNT(disk);
    const std::filesystem::path data = disk.Path() / "data";
    {
        SqliteStore::OpenResult store = SqliteStore::Open(data);
        ASSERT_NE(store.Store, nullptr) << store.Error;
        store.Store->SetInt("COINS", 12);
        auto backend = SqliteAnalyticsBackend::Open(data);
        ASSERT_TRUE(backend);
        backend.Value()->LogEvent("level_started_0");
        // The game still runs: both are read through their logs.
        auto listed = SqliteStore::ListEntries(data);
        ASSERT_TRUE(listed) << listed.Error();
        EXPECT_EQ(listed.Value(), (Entries{{"COINS", 12}}));
        auto events = SqliteAnalyticsBackend::ListEvents(data);
        ASSERT_TRUE(events) << events.Error();
        EXPECT_EQ(events.Value().size(), 1u);
    }
    // Done before the disk turns read-only, as the writer needs to write. COINS comes from the
    // closed store and LEVEL is only in the log, so the listing below is complete only if both are
    // read.
    LeaveLogOfAKilledWriter(data, {{"LEVEL", 5}});
    disk.MakeReadOnly();
    const std::vector<std::string> before = Contents(data);
    auto listed = SqliteStore::ListEntries(data);
    ASSERT_TRUE(listed) << listed.Error();
    EXPECT_EQ(listed.Value(), (Entries{{"COINS", 12}, {"LEVEL", 5}}));
    auto events = SqliteAnalyticsBackend::ListEvents(data);
    ASSERT_TRUE(events) << events.Error();
    EXPECT_EQ(events.Value().size(), 1u);
    // The log is still there beside the file: reading it on a disk that takes no writes must work
    // without folding it in.
    EXPECT_EQ(Contents(data), before);
}

TEST(SqliteFileIntegrationTests, ALogThatIsDamagedOrNotTheFilesIsMovedAsideInOneLine)
{
    // columns: how the log is spoilt, a part of the line that reports it
    struct Case
    {
        const char* Name;
        void (*Spoil)(const std::filesystem::path& log);
        const char* Says;
    };
    const Case cases[] = {
        {"a frame's page damaged before later commits",
         [](const std::filesystem::path& log)
         {
             std::string bytes = TestFiles::ReadBytes(log);
             // A log starts with a header of 32 bytes, and each frame has 24 more before its page,
             // so offset 156 is byte 100 of the first page. SQLite takes a frame with a wrong
             // checksum as the end of the log, which would silently drop the commits after it.
             bytes[32 + 24 + 100] ^= 0x55; // inside the first frame's page
             TestFiles::WriteBytes(log, bytes);
         },
         "fails its checksum"},
        {"another file's log, of another page size",
         [](const std::filesystem::path& log)
         {
             // The log copied from here is well formed, so its own checksums show nothing wrong;
             // its page size of 8192 does not fit the store.
             TempFolder other;
             const std::filesystem::path file = other.Path() / "other.db";
             TestFiles::RunSql(file,
                               "PRAGMA page_size = 8192; PRAGMA journal_mode = WAL; CREATE TABLE t(x);"
                               "INSERT INTO t VALUES(1);",
                               true);
             std::filesystem::copy_file(file.string() + "-wal", log, std::filesystem::copy_options::overwrite_existing);
         },
         "does not belong to it"},
        {"a header that is not a log's",
         [](const std::filesystem::path& log)
         {
             std::string bytes = TestFiles::ReadBytes(log);
             // The first four bytes of a log are its magic number, and this changes the last of
             // them, so the file is no longer recognised as a log.
             bytes[3] ^= 0x10;
             TestFiles::WriteBytes(log, bytes);
         },
         "header"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.Name);
        TempFolder folder;
        {
            // Puts COINS 20 into the file itself, while the killed writer's 40 is only in the log.
            // The two values tell later which of them was read.
            SqliteStore::OpenResult store = SqliteStore::Open(folder.Path());
            ASSERT_NE(store.Store, nullptr);
            store.Store->SetInt("COINS", 20); // folded into the file when it closes
        }
        LeaveLogOfAKilledWriter(folder.Path(), {{"COINS", 40}, {"LEVEL", 4}, {"BEST_SCORE", 90}});
        const std::filesystem::path log = folder.Path() / "prefs.db-wal";
        testCase.Spoil(log);
        // Taken after the damage, since these are the bytes that must survive both the look and
        // the move. Looking comes first, because opening takes the log away.
        const std::string spoilt = TestFiles::ReadBytes(log);

        // Looking reports it and leaves it.
        auto listed = SqliteStore::ListEntries(folder.Path());
        ASSERT_FALSE(listed);
        EXPECT_NE(listed.Error().find(testCase.Says), std::string::npos) << listed.Error();
        EXPECT_EQ(TestFiles::ReadBytes(log), spoilt);

        // The game moves the log aside, says so once, and goes on from the file.
        LogCapture capture;
        SqliteStore::OpenResult store = SqliteStore::Open(folder.Path());
        ASSERT_NE(store.Store, nullptr) << store.Error;
        ASSERT_EQ(capture.Errors().size(), 1u);
        EXPECT_NE(capture.Errors()[0].find(testCase.Says), std::string::npos) << capture.Errors()[0];
        // The log goes with its index; the file stays.
        const std::vector<std::string> aside = folder.EntriesStartingWith("prefs.db.damaged-");
        ASSERT_EQ(aside.size(), 2u);
        EXPECT_TRUE(aside[0].ends_with("-shm")) << aside[0];
        EXPECT_TRUE(aside[1].ends_with("-wal")) << aside[1];
        EXPECT_EQ(TestFiles::ReadBytes(folder.Path() / aside[1]), spoilt);
        // The value from the file, not the 40 from the log: none of the log is used once it is
        // found spoilt.
        EXPECT_EQ(store.Store->GetInt("COINS"), 20);
    }
}
