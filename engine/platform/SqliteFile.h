#pragma once

#include "engine/core/Result.h"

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
// open to be sound, this game's own and writable; a damaged or foreign file is moved aside for a fresh one.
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

    // Opens dataFolder/<FileName> for the game's own use, creating the folder and the file when missing, in WAL
    // mode. A damaged file, or one that holds another program's tables, is moved with its side files to
    // <FileName>.damaged-<UTC time>, reported in one error line, and replaced by a fresh file. Fails, with one line
    // for the user, when the folder or the file cannot be used, or when the file cannot be written: every later write
    // would fail and lose what it was given.
    static Result<std::unique_ptr<SqliteFile>> Open(const std::filesystem::path& dataFolder, const Layout& layout);

    // Opens dataFolder/<FileName> read-only, to look at it without changing it: nothing is created or moved. Fails,
    // with one line for the user, when the file is damaged or another program's (it is left as it is) or cannot be
    // read. nullptr when there is nothing to read: no file yet, or one that has no table yet.
    static Result<std::unique_ptr<SqliteFile>> Inspect(const std::filesystem::path& dataFolder, const Layout& layout);

    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // The connection, for the owner's statements; they must be finalized before this object goes.
    sqlite3* Database() const { return _database; }
    const std::filesystem::path& Path() const { return _path; }
    // The connection's latest error, for log lines.
    const char* LastError() const;

    // Runs the query and hands each row to onRow; the connection's error when the query fails.
    std::optional<std::string> ForEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) const;
    // A text column of the current row; empty for NULL.
    static std::string_view ColumnText(sqlite3_stmt* statement, int column);

private:
    struct Failure
    {
        std::string Text;
        bool Unusable; // damaged or another program's: to be moved aside, as opposed to the system refusing access
    };

    explicit SqliteFile(std::filesystem::path path) : _path(std::move(path)) {}

    std::optional<Failure> Connect(int openFlags, const Layout& layout);
    std::optional<Failure> CheckIntegrity();
    std::optional<Failure> CheckLayout(const Layout& layout);
    std::optional<std::string> CheckWritable();
    std::optional<std::string> Configure(const Layout& layout);
    Failure FailureOf(int code) const;

    std::filesystem::path _path;
    sqlite3* _database = nullptr;
    bool _hasTable = false;
};
