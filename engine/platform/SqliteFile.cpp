#include "engine/platform/SqliteFile.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <string_view>
#include <system_error>

namespace
{
using OpenResult = Result<std::unique_ptr<SqliteFile>>;

constexpr int BusyTimeoutMilliseconds = 5000;
constexpr const char* SideFileSuffixes[] = {"-wal", "-shm"};

bool IsDamageCode(int code)
{
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL"
std::string Describe(std::span<const SqliteFile::Column> columns)
{
    std::string text;
    for (const SqliteFile::Column& column : columns)
    {
        text += fmt::format("{}{} {}{}{}", text.empty() ? "" : ", ", column.Name, column.Type,
                            column.PrimaryKey ? " PRIMARY KEY" : "", column.NotNull ? " NOT NULL" : "");
    }
    return text;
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

// A name for the moved file that takes nothing already there, so an earlier copy is never overwritten.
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
// replayed into the fresh file that takes the file's place.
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

OpenResult SqliteFile::Open(const std::filesystem::path& dataFolder, const Layout& layout)
{
    std::string folderError = DataFolder::Prepare(dataFolder);
    if (!folderError.empty())
    {
        return OpenResult::Failure(folderError);
    }
    const std::filesystem::path path = dataFolder / layout.FileName;
    constexpr int Flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::unique_ptr<SqliteFile> file(new SqliteFile(path));
    std::optional<Failure> failure = file->Connect(Flags, layout);
    if (failure && failure->Unusable)
    {
        // The connection must be closed before its file moves.
        file.reset();
        const std::filesystem::path aside = FreeDamagedName(path);
        if (std::error_code moveError = MoveAside(path, aside))
        {
            return OpenResult::Failure(fmt::format("The {} {} {} and could not be moved aside to {}: {}", layout.Kind,
                                                   path.string(), failure->Text, aside.string(), moveError.message()));
        }
        Log::Error("The {} {} {}; moved it to {} and {}", layout.Kind, path.string(), failure->Text, aside.string(),
                   layout.FreshStart);
        file.reset(new SqliteFile(path));
        failure = file->Connect(Flags, layout);
    }
    if (failure)
    {
        return OpenResult::Failure(fmt::format("Cannot open the {} {}: {}", layout.Kind, path.string(), failure->Text));
    }
    if (std::optional<std::string> error = file->CheckWritable())
    {
        return OpenResult::Failure(fmt::format("Cannot write the {} {}: {}", layout.Kind, path.string(), *error));
    }
    if (std::optional<std::string> error = file->Configure(layout))
    {
        return OpenResult::Failure(fmt::format("Cannot open the {} {}: {}", layout.Kind, path.string(), *error));
    }
    return file;
}

OpenResult SqliteFile::Inspect(const std::filesystem::path& dataFolder, const Layout& layout)
{
    const std::filesystem::path path = dataFolder / layout.FileName;
    std::error_code existsError;
    if (!std::filesystem::exists(path, existsError))
    {
        if (existsError)
        {
            return OpenResult::Failure(
                fmt::format("Cannot read the {} {}: {}", layout.Kind, path.string(), existsError.message()));
        }
        return std::unique_ptr<SqliteFile>();
    }
    std::unique_ptr<SqliteFile> file(new SqliteFile(path));
    if (std::optional<Failure> failure = file->Connect(SQLITE_OPEN_READONLY, layout))
    {
        if (failure->Unusable)
        {
            return OpenResult::Failure(
                fmt::format("The {} {} {}; left it as it is (the game moves it aside when it next starts)", layout.Kind,
                            path.string(), failure->Text));
        }
        return OpenResult::Failure(fmt::format("Cannot read the {} {}: {}", layout.Kind, path.string(), failure->Text));
    }
    if (!file->_hasTable)
    {
        return std::unique_ptr<SqliteFile>();
    }
    return file;
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(_database);
}

const char* SqliteFile::LastError() const
{
    return sqlite3_errmsg(_database);
}

std::optional<std::string> SqliteFile::ForEachRow(const char* sql,
                                                  const std::function<void(sqlite3_stmt*)>& onRow) const
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(_database, sql, -1, &statement, nullptr);
    while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW)
    {
        onRow(statement);
        code = SQLITE_OK;
    }
    // The message goes with the statement.
    std::optional<std::string> error;
    if (code != SQLITE_DONE)
    {
        error = LastError();
    }
    sqlite3_finalize(statement);
    return error;
}

std::string_view SqliteFile::ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

std::optional<SqliteFile::Failure> SqliteFile::Connect(int openFlags, const Layout& layout)
{
    // The handle is made even when opening fails; the destructor closes it.
    int code = sqlite3_open_v2(_path.c_str(), &_database, openFlags, nullptr);
    if (code != SQLITE_OK)
    {
        return FailureOf(code);
    }
    sqlite3_extended_result_codes(_database, 1);
    sqlite3_busy_timeout(_database, BusyTimeoutMilliseconds);
    // The checks only read, and closing must not fold a log into the file or delete it, so a file that fails them is
    // moved aside with its side files as they were found.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (std::optional<Failure> failure = CheckIntegrity())
    {
        return failure;
    }
    return CheckLayout(layout);
}

std::optional<SqliteFile::Failure> SqliteFile::CheckIntegrity()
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
        failure = Failure{"is damaged (integrity check: " + verdict + ")", true};
    }
    sqlite3_finalize(statement);
    return failure;
}

std::optional<SqliteFile::Failure> SqliteFile::CheckLayout(const Layout& layout)
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(_database,
                                  "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid",
                                  -1, &statement, nullptr);
    if (code == SQLITE_OK)
    {
        code = sqlite3_bind_text(statement, 1, layout.Table, -1, SQLITE_STATIC);
    }
    std::size_t count = 0;
    bool matches = true;
    while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW)
    {
        if (count < layout.Columns.size())
        {
            const Column& column = layout.Columns[count];
            matches = matches && ColumnText(statement, 0) == column.Name && ColumnText(statement, 1) == column.Type &&
                      (sqlite3_column_int(statement, 2) != 0) == column.NotNull &&
                      (sqlite3_column_int(statement, 3) != 0) == column.PrimaryKey;
        }
        ++count;
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE)
    {
        return FailureOf(code);
    }
    if (count != 0)
    {
        _hasTable = true;
        if (count != layout.Columns.size() || !matches)
        {
            return Failure{fmt::format("is not this game's (its {} table does not have the columns {})", layout.Table,
                                       Describe(layout.Columns)),
                           true};
        }
        return std::nullopt;
    }
    // Without the table, only a new file that holds nothing at all is this game's to fill.
    code = sqlite3_prepare_v2(_database, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
    int objects = 0;
    if (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW)
    {
        objects = sqlite3_column_int(statement, 0);
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_OK)
    {
        return FailureOf(code);
    }
    if (objects != 0)
    {
        return Failure{fmt::format("is not this game's (it holds other tables and no {} table)", layout.Table), true};
    }
    return std::nullopt;
}

std::optional<std::string> SqliteFile::CheckWritable()
{
    // A file the process may not write (its mode, a read-only mount) still opens, read-only, and would then fail every
    // later write. A write that is rolled back tells, and leaves the file as it was.
    std::optional<std::string> error;
    if (sqlite3_exec(_database, "BEGIN IMMEDIATE; PRAGMA user_version = 0;", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        error = sqlite3_errmsg(_database);
    }
    if (sqlite3_get_autocommit(_database) == 0)
    {
        sqlite3_exec(_database, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return error;
}

std::optional<std::string> SqliteFile::Configure(const Layout& layout)
{
    // A sound file folds its log into itself when the last connection closes, leaving a single file behind.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // In WAL mode a committed write survives a crash of the process, and readers and the writer do not block each
    // other; synchronous=NORMAL leaves the sync of the file to checkpoints.
    int code =
        sqlite3_exec(_database, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
    {
        code = sqlite3_exec(_database, layout.CreateSql, nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK)
    {
        return sqlite3_errmsg(_database);
    }
    return std::nullopt;
}

SqliteFile::Failure SqliteFile::FailureOf(int code) const
{
    const char* message = _database != nullptr ? sqlite3_errmsg(_database) : sqlite3_errstr(code);
    if (IsDamageCode(code))
    {
        return {fmt::format("is damaged ({})", message), true};
    }
    return {message, false};
}
