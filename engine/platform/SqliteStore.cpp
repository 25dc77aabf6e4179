/*
 * Keeps integer values by text key in a one-table SQLite file, using three statements prepared
 * once at open and reused for every call. Reads go through Find, which turns a missing key and a
 * failed read alike into an empty optional. Writes go through SetInts, as a single self-committing
 * statement or as one transaction for a batch, and its result decides the failure text kept for
 * the user. The shared statements must be reset after each use and finalized before the file
 * object closes the connection. Listing entries uses a separate read-only path without a store
 * object.
 */
#include "engine/platform/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/platform/SqliteFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace
{
// Must describe the same columns as CreateSql below; change the two together.
constexpr SqliteFile::Column PrefsColumns[] = {{"key", "TEXT", true, true}, {"value", "INTEGER", true, false}};
constexpr SqliteFile::Layout PrefsLayout{
    .FileName = "prefs.db",
    .Kind = "store file",
    .FreshStart = "started with default values",
    .Table = "prefs",
    .Columns = PrefsColumns,
    .CreateSql = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);",
};

// Kept statements are reset after every use: a statement left mid-way holds a read of the file open, which keeps
// other connections' checkpoints from finishing.
struct ResetOnExit
{
    sqlite3_stmt* Statement;
    ~ResetOnExit()
    {
        sqlite3_reset(Statement);
        sqlite3_clear_bindings(Statement);
    }
};

int BindKey(sqlite3_stmt* statement, std::string_view key)
{
    // SQLITE_STATIC is safe: the binding is cleared before the key can go away.
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// The store only ever writes 32-bit values, but another tool may have stored a wider one: it reads as the nearest
// limit rather than as its low 32 bits.
int NearestInt(sqlite3_int64 stored)
{
    // For example 3000000000 becomes 2147483647, while 5 stays 5, so a result that differs from
    // the input marks a value out of range.
    return static_cast<int>(
        std::clamp<sqlite3_int64>(stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void ReportOutOfRange(const std::filesystem::path& file, std::string_view key, sqlite3_int64 stored)
{
    Log::Error("The store file {} holds {} under \"{}\", outside the 32-bit range; reading it as {}", file.string(),
               stored, key, NearestInt(stored));
}
} // namespace

SqliteStore::OpenResult SqliteStore::Open(const std::filesystem::path& dataFolder)
{
    Result<std::unique_ptr<SqliteFile>> file = SqliteFile::Open(dataFolder, PrefsLayout);
    if (!file)
    {
        return {nullptr, file.Error()};
    }
    // From here the store owns the file, so the early return below also finalizes whatever was
    // prepared and closes the connection.
    std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(file.Value())));
    if (std::string error = store->PrepareStatements(); !error.empty())
    {
        return {nullptr, "Cannot open the store file " + store->_file->Path().string() + ": " + error};
    }
    return {std::move(store), {}};
}

Result<std::vector<std::pair<std::string, int>>> SqliteStore::ListEntries(const std::filesystem::path& dataFolder)
{
    using ListResult = Result<std::vector<std::pair<std::string, int>>>;
    Result<std::unique_ptr<SqliteFile>> file = SqliteFile::Inspect(dataFolder, PrefsLayout);
    if (!file)
    {
        return ListResult::Failure(file.Error());
    }
    std::vector<std::pair<std::string, int>> entries;
    if (!file.Value())
    {
        // A null file with no error means there is nothing to read yet, which counts as an empty
        // list and not as a failure.
        return entries;
    }
    const SqliteFile& inspected = *file.Value();
    const std::optional<std::string> error =
        inspected.ForEachRow("SELECT key, value FROM prefs ORDER BY key",
                             [&](sqlite3_stmt* row)
                             {
                                 // Copied because SQLite's text is valid only until the query
                                 // moves to its next row.
                                 std::string key(SqliteFile::ColumnText(row, 0));
                                 const sqlite3_int64 stored = sqlite3_column_int64(row, 1);
                                 if (stored != NearestInt(stored))
                                 {
                                     ReportOutOfRange(inspected.Path(), key, stored);
                                 }
                                 entries.emplace_back(std::move(key), NearestInt(stored));
                             });
    if (error)
    {
        return ListResult::Failure("Cannot read the store file " + inspected.Path().string() + ": " + *error);
    }
    return entries;
}

SqliteStore::SqliteStore(std::unique_ptr<SqliteFile> file) : _file(std::move(file)) {}

SqliteStore::~SqliteStore()
{
    // Before the file closes its connection.
    sqlite3_finalize(_select);
    // Finalizing a null statement does nothing, so this also holds when preparation stopped part
    // way.
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
}

std::string SqliteStore::PrepareStatements()
{
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_select, "SELECT value FROM prefs WHERE key = ?1"},
        {&_upsert,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& [statement, sql] : statements)
    {
        // The persistent flag tells SQLite that the statement will be kept for long and reused
        // many times.
        if (sqlite3_prepare_v3(_file->Database(), sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
        {
            return _file->LastError();
        }
    }
    return {};
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) const
{
    // A failed read is logged by Find and then gives the default too, just like a missing key.
    return Find(key, "read").value_or(defaultValue);
}

bool SqliteStore::HasKey(const std::string& key) const
{
    return Find(key, "look up").has_value();
}

std::optional<int> SqliteStore::Find(const std::string& key, const char* action) const
{
    ResetOnExit reset{_select};
    int code = BindKey(_select, key);
    if (code == SQLITE_OK)
    {
        code = sqlite3_step(_select);
    }
    if (code == SQLITE_ROW)
    {
        const sqlite3_int64 stored = sqlite3_column_int64(_select, 0);
        // The insert comes second, so only out-of-range keys enter the set, and it succeeds only
        // the first time for a key.
        if (stored != NearestInt(stored) && _reportedOutOfRange.insert(key).second)
        {
            ReportOutOfRange(_file->Path(), key, stored);
        }
        return NearestInt(stored);
    }
    if (code != SQLITE_DONE)
    {
        LogFailure(action, key);
    }
    return std::nullopt;
}

void SqliteStore::SetInt(const std::string& key, int value)
{
    const Entry entry{key, value};
    SetInts({&entry, 1});
}

bool SqliteStore::SetInts(std::span<const Entry> entries)
{
    sqlite3* database = _file->Database();
    // A batch takes the write lock up front and commits once, so its entries are saved together or
    // not at all. A single entry needs no explicit transaction.
    int code = entries.size() > 1 ? sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    // Names the first key in the log if BEGIN itself fails, before the loop has tried one.
    std::string_view failedKey = entries.empty() ? std::string_view() : entries.front().Key;
    for (std::size_t i = 0; code == SQLITE_OK && i < entries.size(); ++i)
    {
        ResetOnExit reset{_upsert};
        failedKey = entries[i].Key;
        code = BindKey(_upsert, entries[i].Key);
        if (code == SQLITE_OK)
        {
            code = sqlite3_bind_int(_upsert, 2, entries[i].Value);
        }
        if (code == SQLITE_OK)
        {
            // Outside a transaction the statement commits on its own before step returns.
            code = sqlite3_step(_upsert);
            code = code == SQLITE_DONE ? SQLITE_OK : code;
        }
    }
    // Autocommit is off only while the transaction begun above is open, so single and empty calls
    // skip the COMMIT.
    if (code == SQLITE_OK && sqlite3_get_autocommit(database) == 0)
    {
        code = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
    {
        _saveFailure.clear();
        return true;
    }
    // Logged before the rollback, which would replace the connection's latest error.
    LogFailure("save", failedKey);
    // The low byte holds the primary code even when SQLite returns an extended one: 778, a failed
    // write, gives 10, an I/O error.
    _saveFailure = (code & 0xff) == SQLITE_FULL ? "the disk is full" : "the store file cannot be written";
    // SQLite may already have rolled back by itself after some errors, such as a full disk; a
    // failed COMMIT can leave the transaction open.
    if (sqlite3_get_autocommit(database) == 0)
    {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return false;
}

void SqliteStore::DeleteKey(const std::string& key)
{
    ResetOnExit reset{_delete};
    int code = BindKey(_delete, key);
    if (code == SQLITE_OK)
    {
        code = sqlite3_step(_delete);
    }
    // Deleting a key that does not exist also ends in SQLITE_DONE, so it is not logged as a
    // failure.
    if (code != SQLITE_DONE)
    {
        LogFailure("delete", key);
    }
}

void SqliteStore::Save()
{
    // Values are already committed by now; this only requests the checkpoint and does not wait for
    // it.
    _file->RequestCheckpoint();
}

void SqliteStore::LogFailure(const char* action, std::string_view key) const
{
    Log::Error("Could not {} \"{}\" in the store file {}: {}", action, key, _file->Path().string(), _file->LastError());
}
