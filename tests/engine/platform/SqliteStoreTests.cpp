/*
 * Exercises the store within one process, mostly by opening it on a temporary folder, closing it
 * and looking at what a second opening, a raw SQL query or the file bytes show. Captured log lines
 * are part of the contract: many tests require none, others exactly one. The table of unusable
 * files is shared by two tests with opposite expectations: opening moves such a file aside and
 * starts afresh, while listing reports it and leaves it untouched. Stores are closed by scope, by
 * reset or as temporaries, so where an object ends matters to what a test proves.
 */
#include "engine/core/Log.h"
#include "engine/platform/SqliteStore.h"

#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <regex>
#include <sys/resource.h>
#include <thread>

namespace
{
using Entries = std::vector<std::pair<std::string, int>>;

// The layout the store accepts. The cases that build on it are unusable only because of what is
// done to the file afterwards, not because of their columns.
const std::string PrefsTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

// Files in the store's place that are not a usable store; each writes prefs.db into the folder.
using UnusableFile = TestFiles::Content;
const UnusableFile UnusableFiles[] = {
    {"random bytes",
     [](const std::filesystem::path& file)
     {
         TestFiles::WriteBytes(file, TestFiles::RandomBytes(8192));
     }},
    {"wrong columns",
     [](const std::filesystem::path& file)
     {
         // The table name matches but the columns do not, so checking for a table called prefs is
         // not enough to accept a file.
         TestFiles::RunSql(file, "CREATE TABLE prefs(name TEXT, amount REAL); INSERT INTO prefs VALUES('COINS', 5);");
     }},
    {"no primary key",
     [](const std::filesystem::path& file)
     {
         // Names and types are right here, but without the primary key the table could hold the
         // same key twice.
         TestFiles::RunSql(file, "CREATE TABLE prefs(key TEXT NOT NULL, value INTEGER NOT NULL);"
                                 "INSERT INTO prefs VALUES('COINS', 5);");
     }},
    {"an extra column",
     [](const std::filesystem::path& file)
     {
         // All the expected columns are present, so only a check that also refuses additional ones
         // rejects this file.
         TestFiles::RunSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, note TEXT);"
                                 "INSERT INTO prefs VALUES('COINS', 5, 'x');");
     }},
    {"another program's tables",
     [](const std::filesystem::path& file)
     {
         TestFiles::RunSql(file,
                           "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 5);");
     }},
    {"damaged pages",
     [](const std::filesystem::path& file)
     {
         // Each key is KEY_ plus 40 digits, 44 characters, so 500 rows hold 22,000 characters of
         // key text. That is far more than one page at SQLite's default of 4096 bytes, which
         // leaves pages after the first to scramble.
         TestFiles::RunSql(file, PrefsTable +
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                                     "INSERT INTO prefs SELECT printf('KEY_%040d', i), i FROM n;");
         // The first page holds the file header and the schema, so the file still presents itself
         // as a proper store and the damage shows only when later pages are read.
         TestFiles::ScrambleAfterFirstPage(file);
     }},
    // A store that was there and now reads as empty: SQLite alone would take it for a new file.
    {"cut to 0 bytes",
     [](const std::filesystem::path& file)
     {
         TestFiles::WriteBytes(file, "");
     }},
    {"cut to 1 byte",
     [](const std::filesystem::path& file)
     {
         // A proper store is built first and then cut, leaving a file that is neither empty nor
         // long enough for a database header.
         TestFiles::RunSql(file, PrefsTable + "INSERT INTO prefs VALUES('COINS', 5);");
         std::filesystem::resize_file(file, 1);
     }},
};

// Opens a store that is expected to work and hands its ownership to the caller. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value, so after a failed open the
// caller receives null.
std::unique_ptr<SqliteStore> OpenStore(const std::filesystem::path& folder)
{
    SqliteStore::OpenResult result = SqliteStore::Open(folder);
    EXPECT_NE(result.Store, nullptr) << result.Error;
    EXPECT_EQ(result.Error, "");
    return std::move(result.Store);
}
} // namespace

TEST(SqliteStoreTests, ValuesSurviveClosingAndReopening)
{
    TempFolder folder;
    // Keys full of SQL reach the table as plain text.
    const std::string trickyKey = "COINS'); DROP TABLE prefs; --";
    {
        // The scope closes this store before the second one opens, so the values read below come
        // from the file and not from memory.
        auto store = OpenStore(folder.Path());
        store->SetInt("COINS", 10);
        // A second write to the same key replaces the first: 25 is expected after reopening, not
        // 10.
        store->SetInt("COINS", 25);
        store->SetInt("LEVEL", INT_MAX);
        store->SetInt("BEST_SCORE", INT_MIN);
        store->SetInt(trickyKey, -7);
        // The empty string is an ordinary key, not an error or a missing one.
        store->SetInt("", 3);
    }
    auto store = OpenStore(folder.Path());
    EXPECT_EQ(store->GetInt("COINS"), 25);
    EXPECT_EQ(store->GetInt("LEVEL"), INT_MAX);
    EXPECT_EQ(store->GetInt("BEST_SCORE"), INT_MIN);
    EXPECT_EQ(store->GetInt(trickyKey), -7);
    EXPECT_EQ(store->GetInt(""), 3);
    // Keys are exact and case-sensitive.
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("coins"), 0);
}

TEST(SqliteStoreTests, MissingAndDeletedKeysReadAsTheDefault)
{
    TempFolder folder;
    LogCapture capture;
    {
        auto store = OpenStore(folder.Path());
        EXPECT_FALSE(store->HasKey("APP_LAUNCHES"));
        EXPECT_EQ(store->GetInt("APP_LAUNCHES"), 0);
        EXPECT_EQ(store->GetInt("APP_LAUNCHES", 42), 42);

        // A stored 0 differs from a missing key: HasKey turns true and the default of 42 is no
        // longer returned.
        store->SetInt("APP_LAUNCHES", 0);
        EXPECT_TRUE(store->HasKey("APP_LAUNCHES"));
        EXPECT_EQ(store->GetInt("APP_LAUNCHES", 42), 0);

        store->SetInt("LEVEL", 4);
        store->DeleteKey("APP_LAUNCHES");
        // Deleting a key that does not exist must pass quietly; the check for captured errors at
        // the end covers it.
        store->DeleteKey("NEVER_WRITTEN");
    }
    auto store = OpenStore(folder.Path());
    EXPECT_FALSE(store->HasKey("APP_LAUNCHES"));
    EXPECT_EQ(store->GetInt("APP_LAUNCHES", 42), 42);
    EXPECT_EQ(store->GetInt("LEVEL"), 4);
    EXPECT_TRUE(capture.Errors().empty());
}

TEST(SqliteStoreTests, SaveFoldsTheLogIntoTheDatabaseFile)
{
    TempFolder folder;
    // Stays open through the whole test, so the fold observed below cannot come from closing the
    // store.
    auto store = OpenStore(folder.Path());
    store->SetInt("COINS", 60);
    store->Save();

    // The database file alone, without its write-ahead log, must soon hold what was written before Save: the fold
    // runs on the file's own thread, so Save does not wait for it.
    TempFolder copy;
    int folded = -1;
    // Polls up to 500 times with 10 ms between tries, so a slow machine gets at least 5 seconds,
    // while the loop ends as soon as the copy answers 60.
    for (int attempt = 0; attempt < 500 && folded != 60; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // SQLite looks for a log beside the database under the same name. Copying only prefs.db to
        // another folder keeps the log out of reach, so the query sees just what the file itself
        // holds.
        std::filesystem::copy_file(folder.Path() / "prefs.db", copy.Path() / "prefs.db",
                                   std::filesystem::copy_options::overwrite_existing);
        folded = TestFiles::QueryInt(copy.Path() / "prefs.db", "SELECT value FROM prefs WHERE key = 'COINS'");
    }
    EXPECT_EQ(folded, 60);
}

TEST(SqliteStoreTests, TwoStoresOnOneFolderSeeEachOthersWrites)
{
    TempFolder folder;
    LogCapture capture;
    auto first = OpenStore(folder.Path());
    auto second = OpenStore(folder.Path());
    for (int round = 0; round < 50; ++round)
    {
        // The value changes every round, so a store that answered from something it had read
        // earlier would return the previous round's number and fail.
        first->SetInt("FIRST", round);
        second->SetInt("SECOND", round);
        ASSERT_EQ(second->GetInt("FIRST"), round);
        ASSERT_EQ(first->GetInt("SECOND"), round);
    }
    first->Save();
    // Deletions have to cross over as well, including after the other store has called Save.
    second->DeleteKey("FIRST");
    EXPECT_FALSE(first->HasKey("FIRST"));
    EXPECT_TRUE(capture.Errors().empty());
}

TEST(SqliteStoreTests, WriteWaitsForAnotherConnectionsTransaction)
{
    TempFolder folder;
    LogCapture capture;
    auto store = OpenStore(folder.Path());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Path() / "prefs.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and the transaction stays open, so the SetInt
    // below meets a locked database.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('OTHER', 1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The other connection commits a moment later from another thread while SetInt is waiting for its lock.
    std::thread committer(
        [other]
        {
            // Long enough for SetInt to start while the lock is held. A store that gave up at the
            // first busy answer would log an error and lose COINS.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
    store->SetInt("COINS", 5);
    // The thread uses the other connection, so it must finish before that connection is closed.
    committer.join();
    sqlite3_close(other);

    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
    EXPECT_EQ(store->GetInt("COINS"), 5);
    EXPECT_EQ(store->GetInt("OTHER"), 1);
}

TEST(SqliteStoreTests, FailedWriteIsLoggedOnceAndTheStoreGoesOn)
{
    TempFolder folder;
    auto store = OpenStore(folder.Path());
    // This write puts the log file in place, so its size can be taken below, and leaves a value
    // that must outlive the failure.
    store->SetInt("COINS", 1);

    // The log file may not grow for a moment, as on a full disk; the write fails instead of the process dying.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // The limit equals the log's present size, so appending even one byte fails. Only the soft
    // limit is lowered; the hard one stays, which lets the process raise the soft limit again
    // without special rights.
    full.rlim_cur = std::filesystem::file_size(folder.Path() / "prefs.db-wal");
    ::setrlimit(RLIMIT_FSIZE, &full);
    LogCapture capture;
    // The limit applies to every file the process writes, so it surrounds just this one call and
    // is lifted before any check can print.
    store->SetInt("LEVEL", 2);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Could not save \"LEVEL\" in the store file " +
                                       (folder.Path() / "prefs.db").string() + ": disk I/O error");
    capture.Clear();
    // The failed write must leave nothing behind, neither in the file nor as a value the store
    // still believes in, and COINS must keep its earlier 1.
    EXPECT_FALSE(store->HasKey("LEVEL"));
    EXPECT_EQ(store->GetInt("COINS"), 1);
    // The same store object is used again without reopening, so one failure must not leave it
    // stuck in a broken transaction.
    store->SetInt("LEVEL", 3);
    EXPECT_EQ(store->GetInt("LEVEL"), 3);
    EXPECT_TRUE(capture.Errors().empty());
}

TEST(SqliteStoreTests, DamagedOrForeignFilesAreMovedAsideAndDefaultsRead)
{
    // Eight digits, a T, six digits and a Z: a time stamp to the second. The whole name has to
    // match, so a suffix added to avoid a clash would fail here, where each case has a folder of
    // its own.
    const std::regex damagedName(R"(prefs\.db\.damaged-\d{8}T\d{6}Z)");
    for (const UnusableFile& testCase : UnusableFiles)
    {
        SCOPED_TRACE(testCase.Name);
        TempFolder folder;
        std::filesystem::path file = folder.Path() / "prefs.db";
        testCase.Write(file);
        // Taken before the opening, so the comparison shows that the file was moved with its
        // contents intact, not repaired or rewritten.
        std::string original = TestFiles::ReadBytes(file);

        LogCapture capture;
        auto store = OpenStore(folder.Path());
        ASSERT_NE(store, nullptr);

        std::vector<std::string> damaged = folder.EntriesStartingWith("prefs.db.damaged-");
        // The prefix would also match a moved -wal or -shm file, so a count of 1 means that the
        // database file alone was set aside.
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(std::regex_match(damaged[0], damagedName)) << damaged[0];
        EXPECT_EQ(TestFiles::ReadBytes(folder.Path() / damaged[0]), original);

        // The report is one line that names both the original path and the new one, so a reader of
        // the log can find the saved copy.
        ASSERT_EQ(capture.Errors().size(), 1u);
        std::string line = capture.Errors()[0];
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find((folder.Path() / damaged[0]).string()), std::string::npos) << line;

        EXPECT_FALSE(store->HasKey("COINS"));
        EXPECT_EQ(store->GetInt("COINS"), 0);
        store->SetInt("COINS", 9);
        // Closes the store so that the next opening reads the file afresh.
        store.reset();

        // The fresh store is healthy: reopening it reports nothing and keeps the new value.
        capture.Clear();
        EXPECT_EQ(OpenStore(folder.Path())->GetInt("COINS"), 9);
        EXPECT_TRUE(capture.Errors().empty());
    }
}

TEST(SqliteStoreTests, DamagedFileMovesWithItsLogAndLosesNothing)
{
    TempFolder folder;
    std::filesystem::path file = folder.Path() / "prefs.db";
    // A store in WAL mode whose last rows are still only in its log.
    TestFiles::RunSql(file,
                      "PRAGMA journal_mode=WAL; CREATE TABLE prefs(name TEXT, amount INTEGER);"
                      "INSERT INTO prefs VALUES('COINS', 77);",
                      true);
    // Confirms the setup: without a leftover log the test would not show that the log moves along.
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / "prefs.db-wal"));
    // Read before the store opens, because opening and closing a database can fold its log in and
    // remove it.
    std::string log = TestFiles::ReadBytes(folder.Path() / "prefs.db-wal");

    LogCapture capture;
    auto store = OpenStore(folder.Path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(capture.Errors().size(), 1u);

    std::vector<std::string> damaged = folder.EntriesStartingWith("prefs.db.damaged-");
    // The database, its -shm and its -wal. The indexes below rely on name order: the bare name is
    // a prefix of the other two and comes first, then -shm before -wal.
    ASSERT_EQ(damaged.size(), 3u);
    std::filesystem::path moved = folder.Path() / damaged[0];
    EXPECT_EQ(damaged[1], damaged[0] + "-shm");
    EXPECT_EQ(damaged[2], damaged[0] + "-wal");
    EXPECT_EQ(TestFiles::ReadBytes(moved.string() + "-wal"), log);
    // SQLite finds a log by adding -wal to the database's name, so 77 can be read only if both
    // files were renamed to match.
    EXPECT_EQ(TestFiles::QueryInt(moved, "SELECT amount FROM prefs WHERE name = 'COINS'"), 77);
    // The new store starts empty and does not take over the 77 from the file set aside.
    EXPECT_EQ(store->GetInt("COINS"), 0);
}

TEST(SqliteStoreTests, AnEarlierDamagedCopyIsNeverOverwritten)
{
    TempFolder folder;
    // Two damaged files in a row, usually within the same second, so both would want the same name.
    std::vector<std::string> originals = {"first damaged copy" + TestFiles::RandomBytes(4096), "second damaged copy"};
    for (const std::string& bytes : originals)
    {
        TestFiles::WriteBytes(folder.Path() / "prefs.db", bytes);
        // The result is a temporary, so its store is closed at the end of this statement, before
        // the next round overwrites prefs.db.
        EXPECT_NE(SqliteStore::Open(folder.Path()).Store, nullptr);
    }
    std::vector<std::string> moved;
    for (const std::string& name : folder.EntriesStartingWith("prefs.db.damaged-"))
    {
        moved.push_back(TestFiles::ReadBytes(folder.Path() / name));
    }
    // Which copy got which name does not matter here. Sorting by content puts "first" before
    // "second", the order in which the originals are listed, so an overwritten copy shows up as a
    // missing element.
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, originals);
}

TEST(SqliteStoreTests, UnusableFolderOrFileIsAnOpenError)
{
    TempFolder folder;
    TestFiles::WriteBytes(folder.Path() / "regular-file", "not a folder");
    // The store file's place is taken by a folder: not damage, so nothing is moved.
    std::filesystem::create_directory(folder.Path() / "taken");
    std::filesystem::create_directory(folder.Path() / "taken" / "prefs.db");

    // Columns: data folder, text the error must contain.
    struct Case
    {
        std::filesystem::path Folder;
        std::string Expected;
    };
    // In the first case a regular file stands where a parent folder is needed, so the data folder
    // cannot be made. In the second the folder is fine, but prefs.db is itself a folder.
    const Case cases[] = {
        {folder.Path() / "regular-file" / "data",
         "Cannot create the data folder " + (folder.Path() / "regular-file" / "data").string()},
        {folder.Path() / "taken", "Cannot open the store file " + (folder.Path() / "taken" / "prefs.db").string()},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.Folder);
        LogCapture capture;
        SqliteStore::OpenResult result = SqliteStore::Open(testCase.Folder);
        EXPECT_EQ(result.Store, nullptr);
        EXPECT_NE(result.Error.find(testCase.Expected), std::string::npos) << result.Error;
        // The failure is handed back in the result and is not logged as well, so a caller that
        // prints it does not report it twice.
        EXPECT_TRUE(capture.Errors().empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken" / "prefs.db"));
}

TEST(SqliteStoreTests, AnEmptyFileIsANewStore)
{
    // columns: what is in prefs.db before the store opens it
    const TestFiles::Content cases[] = {
        {"a database without tables",
         [](const std::filesystem::path& file)
         {
             // Setting the version makes SQLite write a real header, so the file is a valid
             // database with no tables. That separates it from the file cut to 0 bytes, which
             // counts as damaged.
             TestFiles::RunSql(file, "PRAGMA user_version = 3;");
         }},
    };
    for (const TestFiles::Content& testCase : cases)
    {
        SCOPED_TRACE(testCase.Name);
        TempFolder folder;
        testCase.Write(folder.Path() / "prefs.db");
        LogCapture capture;
        // The store lives only for this statement, so the next line opens the file again and reads
        // what was saved.
        OpenStore(folder.Path())->SetInt("COINS", 4);
        EXPECT_EQ(OpenStore(folder.Path())->GetInt("COINS"), 4);
        EXPECT_TRUE(capture.Errors().empty());
        EXPECT_TRUE(folder.EntriesStartingWith("prefs.db.damaged-").empty());
    }
}

TEST(SqliteStoreTests, ValuesOutsideThe32BitRangeReadAsTheNearestLimitReportedOncePerKey)
{
    TempFolder folder;
    // Opened and closed at once just to have the store create its own table, which the SQL below
    // then fills.
    OpenStore(folder.Path());
    // Another tool wrote wider values than the store ever does.
    TestFiles::RunSql(folder.Path() / "prefs.db",
                      "INSERT INTO prefs VALUES('LEVEL', 9999999999), ('COINS', -9999999999),"
                      "('BEST_SCORE', 2147483647), ('APP_LAUNCHES', -2147483648);");
    // columns: key, value read, stored value that the one report line names (none when in range)
    struct Row
    {
        const char* Key;
        int Read;
        const char* Reported;
    };
    // The 32-bit range runs from -2147483648 to 2147483647. 9999999999 lies above it and reads as
    // 2147483647, and -9999999999 reads as -2147483648. The last two rows sit exactly on the
    // limits, which are in range and must not be reported.
    const Row rows[] = {
        {"LEVEL", INT_MAX, "9999999999"},
        {"COINS", INT_MIN, "-9999999999"},
        {"BEST_SCORE", INT_MAX, nullptr},
        {"APP_LAUNCHES", INT_MIN, nullptr},
    };
    LogCapture capture;
    auto store = OpenStore(folder.Path());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Key);
        capture.Clear();
        EXPECT_EQ(store->GetInt(row.Key), row.Read);
        // The second read must return the same value without adding another log line; the count of
        // 1 below checks that.
        EXPECT_EQ(store->GetInt(row.Key), row.Read);
        EXPECT_TRUE(store->HasKey(row.Key));
        if (row.Reported == nullptr)
        {
            EXPECT_TRUE(capture.Errors().empty());
            continue;
        }
        ASSERT_EQ(capture.Errors().size(), 1u) << "one line however often the key is read";
        const std::string line = capture.Errors()[0];
        // The spaces around the number matter: without them, 9999999999 would also be found inside
        // -9999999999 and a lost sign would go unnoticed.
        EXPECT_NE(line.find(std::string(" ") + row.Reported + " "), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("\"") + row.Key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(std::to_string(row.Read)), std::string::npos) << line;
    }

    capture.Clear();
    auto listed = SqliteStore::ListEntries(folder.Path());
    ASSERT_TRUE(listed) << listed.Error();
    // The rows were inserted as LEVEL, COINS, BEST_SCORE, APP_LAUNCHES, so this order shows that
    // the listing sorts by key. Wide values are limited just as GetInt limits them.
    EXPECT_EQ(listed.Value(),
              (Entries{{"APP_LAUNCHES", INT_MIN}, {"BEST_SCORE", INT_MAX}, {"COINS", INT_MIN}, {"LEVEL", INT_MAX}}));
    // The open store has already reported both keys, yet the listing reports them again: once per
    // key does not carry over from the store to a listing.
    EXPECT_EQ(capture.Errors().size(), 2u) << "the listing reports the two wide values too";
}

TEST(SqliteStoreListing, ListsEveryKeyInOrderWithoutCreatingAnything)
{
    TempFolder folder;
    // A folder without a store is a successful, empty listing, not an error.
    auto nothing = SqliteStore::ListEntries(folder.Path());
    ASSERT_TRUE(nothing) << nothing.Error();
    EXPECT_TRUE(nothing.Value().empty());
    EXPECT_TRUE(folder.EntriesStartingWith("prefs.db").empty()) << "listing creates no store";

    {
        auto store = OpenStore(folder.Path());
        store->SetInt("LEVEL", 4);
        store->SetInt("COINS", 250);
        // Listed while the game holds the store open, its writes still in the log.
        auto listed = SqliteStore::ListEntries(folder.Path());
        ASSERT_TRUE(listed) << listed.Error();
        EXPECT_EQ(listed.Value(), (Entries{{"COINS", 250}, {"LEVEL", 4}}));
    }
    // The scope above has closed the store, so the table can be dropped without another connection
    // in the way.
    TestFiles::RunSql(folder.Path() / "prefs.db", "DROP TABLE prefs;");
    auto empty = SqliteStore::ListEntries(folder.Path());
    ASSERT_TRUE(empty) << empty.Error();
    EXPECT_TRUE(empty.Value().empty()) << "a file without the table is a store with nothing in it yet";
}

TEST(SqliteStoreListing, ADamagedOrForeignFileIsReportedAndLeftAsItIs)
{
    // The same files that opening moves aside. Listing only reads, so here each one gives an error
    // and stays in place with its bytes unchanged.
    for (const UnusableFile& testCase : UnusableFiles)
    {
        SCOPED_TRACE(testCase.Name);
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "prefs.db";
        testCase.Write(file);
        const std::string original = TestFiles::ReadBytes(file);

        auto listed = SqliteStore::ListEntries(folder.Path());
        ASSERT_FALSE(listed);
        // Searching with rfind from position 0 can match only at the very start, so this checks
        // how the message begins.
        EXPECT_EQ(listed.Error().rfind("The store file " + file.string() + " ", 0), 0u) << listed.Error();
        EXPECT_NE(listed.Error().find("left it as it is"), std::string::npos) << listed.Error();
        EXPECT_EQ(listed.Error().find('\n'), std::string::npos) << listed.Error();
        EXPECT_TRUE(TestFiles::ReadBytes(file) == original) << "the file was changed";
        EXPECT_TRUE(folder.EntriesStartingWith("prefs.db.damaged-").empty()) << "the file was moved";
    }
}

TEST(SqliteStoreTests, AFolderPathTooLongForSqliteIsOneLineThatSaysSo)
{
    TempFolder folder;
    std::filesystem::path data = folder.Path();
    for (int part = 0; part < 3; ++part)
    {
        // Each part of 200 characters is short enough for a file name, so the folders themselves
        // can be created. Three parts with their separators add 603 characters, which takes the
        // full path past SQLite's limit.
        data /= std::string(200, 'd');
    }
    SqliteStore::OpenResult result = SqliteStore::Open(data);
    EXPECT_EQ(result.Store, nullptr);
    EXPECT_NE(result.Error.find("SQLite takes paths of at most"), std::string::npos) << result.Error;
    // is_empty throws for a path that does not exist, so this also shows that Open created the
    // data folder before it refused the store path.
    EXPECT_TRUE(std::filesystem::is_empty(data)) << "nothing is made in the folder";
    // Listing the same path succeeds, unlike opening it: with no store file there, the path's
    // length does not turn into an error.
    auto listed = SqliteStore::ListEntries(data);
    EXPECT_TRUE(listed) << "a folder with nothing saved yet lists nothing";
}
