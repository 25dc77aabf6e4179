#include "engine/platform/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <string_view>
#include <system_error>

namespace
{
constexpr const char* FileName = "prefs.db";
constexpr int BusyTimeoutMilliseconds = 5000;
constexpr const char* SideFileSuffixes[] = {"-wal", "-shm"};

bool IsDamageCode(int code)
{
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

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

int BindKey(sqlite3_stmt* statement, const std::string& key)
{
    // SQLITE_STATIC is safe: the binding is cleared before the key can go away.
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

std::string UtcTimestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool AnyExists(const std::filesystem::path& file)
{
    std::error_code error;
    bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    for (const char* suffix : SideFileSuffixes)
    {
        exists = exists || std::filesystem::exists(std::filesystem::symlink_status(file.string() + suffix, error));
    }
    return exists;
}

// A name for the damaged file that takes nothing already there, so an earlier damaged copy is never overwritten.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file)
{
    std::string base = file.string() + ".damaged-" + UtcTimestamp();
    std::filesystem::path candidate = base;
    for (int attempt = 2; AnyExists(candidate); ++attempt)
    {
        candidate = base + "-" + std::to_string(attempt);
    }
    return candidate;
}

// Moves the file and its side files to `target`. The side files go first: a write-ahead log left behind would be
// replayed into the fresh store that takes the file's place.
std::error_code MoveAside(const std::filesystem::path& file, const std::filesystem::path& target)
{
    std::error_code error;
    for (const char* suffix : SideFileSuffixes)
    {
        std::filesystem::path side = file.string() + suffix;
        if (std::filesystem::exists(std::filesystem::symlink_status(side, error)))
        {
            std::filesystem::rename(side, target.string() + suffix, error);
            if (error)
            {
                return error;
            }
        }
    }
    std::filesystem::rename(file, target, error);
    return error;
}
} // namespace

SqliteStore::OpenResult SqliteStore::Open(const std::filesystem::path& dataFolder)
{
    std::string folderError = DataFolder::Prepare(dataFolder);
    if (!folderError.empty())
    {
        return {nullptr, folderError};
    }
    std::filesystem::path file = dataFolder / FileName;
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    std::optional<Failure> failure = store->Connect();
    if (failure && failure->Damaged)
    {
        // The connection must be closed before its file moves.
        store.reset();
        std::filesystem::path damaged = FreeDamagedName(file);
        if (std::error_code moveError = MoveAside(file, damaged))
        {
            return {nullptr, "The store file " + file.string() + " is damaged (" + failure->Message +
                                 ") and could not be moved aside to " + damaged.string() + ": " + moveError.message()};
        }
        Log::Error("The store file {} is damaged ({}); moved it to {} and started with default values", file.string(),
                   failure->Message, damaged.string());
        store.reset(new SqliteStore(file));
        failure = store->Connect();
    }
    if (failure)
    {
        return {nullptr, "Cannot open the store file " + file.string() + ": " + failure->Message};
    }
    return {std::move(store), {}};
}

SqliteStore::~SqliteStore()
{
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close(_database);
}

std::optional<SqliteStore::Failure> SqliteStore::Connect()
{
    // The handle is made even when opening fails; the destructor closes it.
    int code = sqlite3_open_v2(_filePath.c_str(), &_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK)
    {
        return FailureOf(code);
    }
    sqlite3_extended_result_codes(_database, 1);
    sqlite3_busy_timeout(_database, BusyTimeoutMilliseconds);
    // Both checks only read, and closing must not fold a log into the file or delete it, so a damaged file and its
    // side files are moved aside as they were found.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (auto failure = CheckIntegrity())
    {
        return failure;
    }
    if (auto failure = CheckTable())
    {
        return failure;
    }
    // A healthy store folds its log into the file when the last connection closes, leaving a single file behind.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Configure();
}

std::optional<SqliteStore::Failure> SqliteStore::CheckIntegrity()
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(_database, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (code != SQLITE_OK)
    {
        return FailureOf(code);
    }
    code = sqlite3_step(statement);
    std::optional<Failure> failure;
    if (code != SQLITE_ROW)
    {
        failure = FailureOf(code);
    }
    else if (std::string verdict(ColumnText(statement, 0)); verdict != "ok")
    {
        // The report spans several lines; the log line names only its start.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        constexpr std::size_t Shown = 160;
        if (verdict.size() > Shown)
        {
            verdict = verdict.substr(0, Shown) + "...";
        }
        failure = Failure{"integrity check: " + verdict, true};
    }
    sqlite3_finalize(statement);
    return failure;
}

std::optional<SqliteStore::Failure> SqliteStore::CheckTable()
{
    // Exactly the columns that Configure creates: name, declared type, NOT NULL, position in the primary key.
    struct Column
    {
        const char* Name;
        const char* Type;
        int NotNull;
        int PrimaryKey;
    };
    constexpr Column expected[] = {{"key", "TEXT", 1, 1}, {"value", "INTEGER", 1, 0}};

    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(
        _database, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
        &statement, nullptr);
    if (code != SQLITE_OK)
    {
        return FailureOf(code);
    }
    std::size_t count = 0;
    bool matches = true;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
    {
        if (count < std::size(expected))
        {
            const Column& column = expected[count];
            matches = matches && ColumnText(statement, 0) == column.Name && ColumnText(statement, 1) == column.Type &&
                      sqlite3_column_int(statement, 2) == column.NotNull &&
                      sqlite3_column_int(statement, 3) == column.PrimaryKey;
        }
        ++count;
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE)
    {
        return FailureOf(code);
    }
    // No table at all is a new file: Configure creates it.
    if (count != 0 && (count != std::size(expected) || !matches))
    {
        return Failure{
            "the prefs table does not have the columns key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL", true};
    }
    return std::nullopt;
}

std::optional<SqliteStore::Failure> SqliteStore::Configure()
{
    // In WAL mode a committed write survives a crash of the process; synchronous=NORMAL leaves the sync of the
    // database file to checkpoints (Save).
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
    int code = sqlite3_exec(_database, setup, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
    {
        return FailureOf(code);
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_select, "SELECT value FROM prefs WHERE key = ?1"},
        {&_upsert,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& [statement, sql] : statements)
    {
        code = sqlite3_prepare_v3(_database, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK)
        {
            return FailureOf(code);
        }
    }
    return std::nullopt;
}

SqliteStore::Failure SqliteStore::FailureOf(int code) const
{
    const char* message = _database != nullptr ? sqlite3_errmsg(_database) : sqlite3_errstr(code);
    return {message, IsDamageCode(code)};
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) const
{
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
        return sqlite3_column_int(_select, 0);
    }
    if (code != SQLITE_DONE)
    {
        LogFailure(action, key);
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, int>> SqliteStore::Entries() const
{
    std::vector<std::pair<std::string, int>> entries;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(_database, "SELECT key, value FROM prefs ORDER BY key", -1, &statement, nullptr);
    while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW)
    {
        entries.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                             sqlite3_column_int(statement, 1));
        code = SQLITE_OK;
    }
    if (code != SQLITE_DONE)
    {
        Log::Error("Could not list the keys of the store file {}: {}", _filePath.string(), sqlite3_errmsg(_database));
    }
    sqlite3_finalize(statement);
    return entries;
}

void SqliteStore::SetInt(const std::string& key, int value)
{
    ResetOnExit reset{_upsert};
    int code = BindKey(_upsert, key);
    if (code == SQLITE_OK)
    {
        code = sqlite3_bind_int(_upsert, 2, value);
    }
    if (code == SQLITE_OK)
    {
        // Outside a transaction the statement commits on its own before step returns.
        code = sqlite3_step(_upsert);
    }
    if (code != SQLITE_DONE)
    {
        LogFailure("save", key);
    }
}

void SqliteStore::DeleteKey(const std::string& key)
{
    ResetOnExit reset{_delete};
    int code = BindKey(_delete, key);
    if (code == SQLITE_OK)
    {
        code = sqlite3_step(_delete);
    }
    if (code != SQLITE_DONE)
    {
        LogFailure("delete", key);
    }
}

void SqliteStore::Save()
{
    int code = sqlite3_wal_checkpoint_v2(_database, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (code != SQLITE_OK)
    {
        Log::Error("Could not save the store file {} to disk: {}", _filePath.string(), sqlite3_errmsg(_database));
    }
}

void SqliteStore::LogFailure(const char* action, const std::string& key) const
{
    Log::Error("Could not {} \"{}\" in the store file {}: {}", action, key, _filePath.string(),
               sqlite3_errmsg(_database));
}
