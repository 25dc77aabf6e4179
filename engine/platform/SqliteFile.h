#pragma once

#include "engine/core/Result.h"
#include "engine/platform/SqliteCheckpointer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite file of the data folder that holds one table of this game (the store, the analytics queue), checked at
// open to be sound, this game's own and writable; a damaged or foreign file is moved aside for a fresh one. Commits
// append to a write-ahead log without a sync: a killed process loses nothing committed, a power cut may lose the
// latest commits. A thread of the file's own folds the log back in, so no caller waits for the disk.
class SqliteFile
{
public:
    // One column as the table is made.
    struct Column
    {
        const char* Name;
        const char* Type; // as declared, upper case
        bool NotNull;
        bool PrimaryKey;
    };

    // What the file holds and how it is named to the user. Layouts are constants: they must outlive every use.
    struct Layout
    {
        const char* FileName;   // "prefs.db"
        const char* Kind;       // "store file", in messages
        const char* FreshStart; // what replacing a bad file means to the user: "started with default values"
        const char* Table;
        std::span<const Column> Columns;
        const char* CreateSql; // makes the table, and whatever belongs with it, where missing
    };

    // Room the disk must have for a file to open for writing: below it the game cannot keep what it writes.
    static constexpr std::uintmax_t MinimumFreeBytes = 64 * 1024;

    // Opens dataFolder/<FileName> for the game's own use, creating the folder and the file when missing. A new file
    // appears whole, with its table, so that a file of this game is never seen half made. A damaged file (a file cut
    // short, a write-ahead log that does not belong to it, a FIFO in its place), or one that holds another program's
    // tables, is moved with its side files to <FileName>.damaged-<UTC time>, reported in one error line, and replaced
    // by a fresh file. Fails, with one line for the user, when the folder or the file cannot be used, when the disk is
    // full, or when the file cannot be written: every later write would fail and lose what it was given. A failure
    // leaves no file behind that the call made.
    static Result<std::unique_ptr<SqliteFile>> Open(const std::filesystem::path& dataFolder, const Layout& layout);

    // Opens dataFolder/<FileName> to look at it without changing it: nothing is created, moved or written, also on a
    // read-only disk or when a killed process left a log to replay (it is replayed in a private copy). Never waits on
    // a FIFO. Fails, with one line for the user, when the file is damaged or another program's (it is left as it is)
    // or cannot be read. nullptr when there is nothing to read: no folder or file yet, or a file with no table yet.
    static Result<std::unique_ptr<SqliteFile>> Inspect(const std::filesystem::path& dataFolder, const Layout& layout);

    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // The connection, for the owner's statements; they must be finalized before this object goes.
    sqlite3* Database() const { return _database; }
    const std::filesystem::path& Path() const { return _path; }
    // The connection's latest error, for log lines.
    const char* LastError() const;
    // Has the write-ahead log folded into the file and synced soon, off the caller's thread; truncateLog also cuts
    // the log back to nothing, once the caller pauses its writes.
    void RequestCheckpoint(bool truncateLog = false);
    // Called whenever a transaction of a file opened after this call commits, from inside SQLite, before the commit
    // is written: what copies the data folder elsewhere (the browser's IndexedDB) must do so once the caller's
    // statement has returned. Null for none.
    static void SetCommitListener(void (*listener)());

    // Runs the query and hands each row to onRow; the connection's error when the query fails.
    std::optional<std::string> ForEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) const;
    // A text column of the current row; empty for NULL.
    static std::string_view ColumnText(sqlite3_stmt* statement, int column);

private:
    struct Failure
    {
        std::string Text;
        bool Unusable;           // damaged or another program's: to be moved aside, as opposed to access refused
        bool Unwritable = false; // sound, but the process may not write it
    };

    explicit SqliteFile(std::filesystem::path path) : _path(std::move(path)) {}

    // forWriting: the layout check runs in a write transaction that also makes the table where it is missing.
    std::optional<Failure> Connect(const std::string& name, int openFlags, const Layout& layout, bool forWriting);
    // A private copy in a temporary folder, for a file that cannot be read where it is without writing.
    std::optional<Failure> ConnectToCopy(const Layout& layout);
    static std::optional<Failure> CheckPathLength(const std::filesystem::path& path);
    // Before SQLite opens anything: the path, the types of the file and its side files, the file's size.
    static std::optional<Failure> CheckFiles(const std::filesystem::path& path);
    std::optional<Failure> CheckIntegrity();
    std::optional<Failure> CheckLayout(const Layout& layout, bool forWriting);
    std::optional<Failure> CheckTable(const Layout& layout);
    std::optional<std::string> Configure();
    Failure FailureOf(int code) const;
    static int OnCommit(void* self, sqlite3* database, const char* name, int logPages);

    std::filesystem::path _path;
    sqlite3* _database = nullptr;
    bool _hasTable = false;
    // A private copy that Inspect reads when the file itself cannot be read without writing; removed with this.
    std::filesystem::path _copyFolder;
    std::unique_ptr<SqliteCheckpointer> _checkpointer;
};
