#include "engine/platform/SqliteFile.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/platform/SqliteCheckpointer.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace
{
using OpenResult = Result<std::unique_ptr<SqliteFile>>;

constexpr int BusyTimeoutMilliseconds = 5000;
constexpr const char* SideFileSuffixes[] = {"-wal", "-shm", "-journal"};
// The one place where the journal is chosen. The browser's SQLite has no write-ahead log; there every commit syncs.
#ifdef PINROLL_WEB
constexpr bool UsesWriteAheadLog = false;
constexpr const char* JournalSql = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL;";
constexpr const char* ClosingSql = "";
#else
constexpr bool UsesWriteAheadLog = true;
// The game's connection commits by appending to the log and never syncs (at NORMAL, SQLite would still sync the log's
// header each time the log starts afresh); the checkpoint thread's connection syncs the log before it folds it in
// and the file after, as NORMAL does, and so does the game's connection when it closes. The log is cut back to this
// many bytes whenever it starts afresh, so that it never takes much of the disk.
constexpr const char* JournalSql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; PRAGMA journal_size_limit=65536;";
constexpr const char* ClosingSql = "PRAGMA synchronous=NORMAL;";
#endif
constexpr int CheckpointPages = 16;
// SQLite's Unix layer refuses longer paths; its side files and a new file's temporary name add to the file's own.
constexpr std::size_t MaxPathLength = 512 - sizeof ".new-XXXXXX-journal";
constexpr std::size_t HeaderBytes = 100;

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

std::string FileTypeName(std::filesystem::file_type type)
{
    switch (type)
    {
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::socket:
        return "a socket";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "a device";
    default:
        return "not a regular file";
    }
}

// The path as an SQLite URI: '?', '#' and '%' would otherwise be read as its parts.
std::string UriPath(const std::filesystem::path& path)
{
    std::string text;
    for (const char c : path.string())
    {
        if (c == '?' || c == '#' || c == '%')
        {
            text += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
        else
        {
            text += c;
        }
    }
    return text;
}

std::uint32_t BigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// The write-ahead log's running checksum over `count` bytes (a multiple of 8), in the byte order the log names.
void AddLogChecksum(const unsigned char* bytes, std::size_t count, bool bigEndian, std::uint32_t& s0, std::uint32_t& s1)
{
    for (std::size_t i = 0; i + 8 <= count; i += 8)
    {
        std::uint32_t x0 = 0;
        std::uint32_t x1 = 0;
        if (bigEndian)
        {
            x0 = BigEndian32(bytes + i);
            x1 = BigEndian32(bytes + i + 4);
        }
        else
        {
            std::memcpy(&x0, bytes + i, 4);
            std::memcpy(&x1, bytes + i + 4, 4);
        }
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

// The bytes of a log file; empty when there is none (CheckFiles has turned away anything but a regular file).
std::string ReadLog(const std::filesystem::path& log)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(log, error))
    {
        return {};
    }
    std::ifstream stream(log, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// What SQLite would skip without a word: a log whose header is not a log's or names another page size than the
// file's (SQLite ignores it, then overwrites it), or a log whose frames of this generation fail their checksum before
// later commits (SQLite replays up to the bad frame and drops the rest). A torn last frame is normal after a crash
// and is not reported. Nothing when the log is sound, empty or absent.
std::optional<std::string> CheckLog(const std::filesystem::path& file)
{
    const std::string log = ReadLog(file.string() + "-wal");
    if (log.empty())
    {
        return std::nullopt;
    }
    constexpr std::size_t LogHeaderBytes = 32;
    constexpr std::size_t FrameHeaderBytes = 24;
    const auto* bytes = reinterpret_cast<const unsigned char*>(log.data());
    if (log.size() < LogHeaderBytes)
    {
        return fmt::format("is cut short ({} bytes, fewer than its {}-byte header)", log.size(), LogHeaderBytes);
    }
    const std::uint32_t magic = BigEndian32(bytes);
    const bool bigEndian = (magic & 1) != 0;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    AddLogChecksum(bytes, 24, bigEndian, s0, s1);
    if ((magic & ~1u) != 0x377f0682u || BigEndian32(bytes + 4) != 3007000u || s0 != BigEndian32(bytes + 24) ||
        s1 != BigEndian32(bytes + 28))
    {
        return std::string("is damaged (its header fails its check)");
    }
    const std::uint32_t pageSize = BigEndian32(bytes + 8);
    unsigned char fileHeader[HeaderBytes] = {};
    {
        std::ifstream stream(file, std::ios::binary);
        stream.read(reinterpret_cast<char*>(fileHeader), sizeof fileHeader);
    }
    const std::uint32_t filePageSize = (std::uint32_t{fileHeader[16]} << 8) | fileHeader[17];
    if (pageSize != (filePageSize == 1 ? 65536u : filePageSize))
    {
        return fmt::format("does not belong to it (pages of {} bytes in the log, of {} in the file)", pageSize,
                           filePageSize == 1 ? 65536u : filePageSize);
    }
    const std::size_t frameBytes = FrameHeaderBytes + pageSize;
    std::optional<std::size_t> badFrame;
    std::size_t commitsAfter = 0;
    for (std::size_t frame = 0; LogHeaderBytes + (frame + 1) * frameBytes <= log.size(); ++frame)
    {
        const unsigned char* header = bytes + LogHeaderBytes + frame * frameBytes;
        if (BigEndian32(header + 8) != BigEndian32(bytes + 16) || BigEndian32(header + 12) != BigEndian32(bytes + 20))
        {
            break; // a frame of an earlier generation: the log ends here
        }
        if (badFrame)
        {
            commitsAfter += BigEndian32(header + 4) != 0 ? 1 : 0;
            continue;
        }
        AddLogChecksum(header, 8, bigEndian, s0, s1);
        AddLogChecksum(header + FrameHeaderBytes, pageSize, bigEndian, s0, s1);
        if (s0 != BigEndian32(header + 16) || s1 != BigEndian32(header + 20))
        {
            badFrame = frame + 1;
        }
    }
    if (commitsAfter > 0)
    {
        return fmt::format("is damaged (frame {} fails its checksum, and the {} commits after it would be lost)",
                           *badFrame, commitsAfter);
    }
    return std::nullopt;
}

// Makes the file, with its table, under a name of its own and then gives it its name in one step, so that no one
// ever finds it empty or half made. Nothing when the file is already there.
std::optional<std::string> CreateWhole(const std::filesystem::path& path, const SqliteFile::Layout& layout)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
    {
        return std::nullopt;
    }
    std::string made = path.string() + ".new-XXXXXX";
    const int descriptor = ::mkstemp(made.data());
    if (descriptor < 0)
    {
        return std::generic_category().message(errno);
    }
    ::close(descriptor);
    std::optional<std::string> failure;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(made.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(database, JournalSql, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(database, layout.CreateSql, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        failure = sqlite3_errmsg(database);
    }
    // Closing folds the log into the file, and syncs it.
    sqlite3_exec(database, ClosingSql, nullptr, nullptr, nullptr);
    if (sqlite3_close(database) != SQLITE_OK && !failure)
    {
        failure = "it could not be closed";
    }
#ifdef PINROLL_WEB
    // The browser's file systems have no hard links; no other process shares a page's files.
    if (!failure && ::rename(made.c_str(), path.c_str()) != 0)
#else
    if (!failure && ::link(made.c_str(), path.c_str()) != 0 && errno != EEXIST)
#endif
    {
        failure = std::generic_category().message(errno);
    }
    ::unlink(made.c_str());
    for (const char* suffix : SideFileSuffixes)
    {
        ::unlink((made + suffix).c_str());
    }
    return failure;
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

std::error_code MoveSideFilesAside(const std::filesystem::path& file, const std::filesystem::path& target)
{
    std::error_code error;
    for (const char* suffix : SideFileSuffixes)
    {
        std::filesystem::path side = file.string() + suffix;
        std::error_code missing;
        if (std::filesystem::exists(std::filesystem::symlink_status(side, missing)))
        {
            std::filesystem::rename(side, target.string() + suffix, error);
            if (error)
            {
                return error;
            }
        }
    }
    return error;
}

// Moves the file and its side files to `target`. The side files go first: a write-ahead log left behind would be
// replayed into the fresh file that takes the file's place.
std::error_code MoveAside(const std::filesystem::path& file, const std::filesystem::path& target)
{
    std::error_code error = MoveSideFilesAside(file, target);
    if (!error)
    {
        std::filesystem::rename(file, target, error);
    }
    return error;
}

void (*CommitListener)() = nullptr;
} // namespace

OpenResult SqliteFile::Open(const std::filesystem::path& dataFolder, const Layout& layout)
{
    std::string folderError = DataFolder::Prepare(dataFolder);
    if (!folderError.empty())
    {
        return OpenResult::Failure(folderError);
    }
    const std::filesystem::path path = dataFolder / layout.FileName;
    std::error_code spaceError;
    const std::filesystem::space_info space = std::filesystem::space(dataFolder, spaceError);
    if (!spaceError && space.available < MinimumFreeBytes)
    {
        return OpenResult::Failure(fmt::format("Cannot open the {} {}: the disk is full ({} KB free, {} KB needed)",
                                               layout.Kind, path.string(), space.available / 1024,
                                               MinimumFreeBytes / 1024));
    }
    // Checked before anything is made, so that a path SQLite cannot take never leaves a temporary file behind.
    if (std::optional<Failure> tooLong = CheckPathLength(path))
    {
        return OpenResult::Failure(fmt::format("Cannot open the {} {}: {}", layout.Kind, path.string(), tooLong->Text));
    }
    std::unique_ptr<SqliteFile> file;
    std::optional<Failure> failure;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (std::optional<std::string> error = CreateWhole(path, layout))
        {
            return OpenResult::Failure(fmt::format("Cannot create the {} {}: {}", layout.Kind, path.string(), *error));
        }
        if (std::optional<std::string> logFault = CheckLog(path))
        {
            // The file itself holds everything up to the log's start; only the log goes.
            const std::filesystem::path aside = FreeDamagedName(path);
            if (std::error_code moveError = MoveSideFilesAside(path, aside))
            {
                return OpenResult::Failure(fmt::format("The {} {} has a write-ahead log that {}, and it could not be "
                                                       "moved aside to {}-wal: {}",
                                                       layout.Kind, path.string(), *logFault, aside.string(),
                                                       moveError.message()));
            }
            Log::Error("The {} {} has a write-ahead log that {}; moved the log to {}-wal and kept the file as it was "
                       "before it",
                       layout.Kind, path.string(), *logFault, aside.string());
        }
        file.reset(new SqliteFile(path));
        failure = file->Connect(path.string(), SQLITE_OPEN_READWRITE, layout, true);
        if (!failure || !failure->Unusable || attempt > 0)
        {
            break;
        }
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
    }
    if (failure)
    {
        return OpenResult::Failure(fmt::format("Cannot {} the {} {}: {}", failure->Unwritable ? "write" : "open",
                                               layout.Kind, path.string(), failure->Text));
    }
    if (std::optional<std::string> error = file->Configure())
    {
        return OpenResult::Failure(fmt::format("Cannot open the {} {}: {}", layout.Kind, path.string(), *error));
    }
    return file;
}

OpenResult SqliteFile::Inspect(const std::filesystem::path& dataFolder, const Layout& layout)
{
    const std::filesystem::path path = dataFolder / layout.FileName;
    std::error_code existsError;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, existsError)))
    {
        // A missing folder is no error: nothing was saved yet. A folder that cannot be searched, or a loop of
        // links, is.
        if (existsError && existsError != std::errc::no_such_file_or_directory &&
            existsError != std::errc::not_a_directory)
        {
            return OpenResult::Failure(
                fmt::format("Cannot read the {} {}: {}", layout.Kind, path.string(), existsError.message()));
        }
        return std::unique_ptr<SqliteFile>();
    }
    const auto fail = [&](const Failure& failure)
    {
        if (failure.Unusable)
        {
            return OpenResult::Failure(
                fmt::format("The {} {} {}; left it as it is (the game moves it aside when it next starts)", layout.Kind,
                            path.string(), failure.Text));
        }
        return OpenResult::Failure(fmt::format("Cannot read the {} {}: {}", layout.Kind, path.string(), failure.Text));
    };
    if (std::optional<std::string> logFault = CheckLog(path))
    {
        return fail(Failure{"has a write-ahead log that " + *logFault, true});
    }
    // Without a log beside it the file is whole and nobody writes it: read it as it is, so that no side file is
    // made. With one, read through it as the game would.
    const bool hasLog = std::filesystem::exists(path.string() + "-wal", existsError);
    const std::string name = "file:" + UriPath(path) + (hasLog ? "?mode=ro" : "?immutable=1");
    std::unique_ptr<SqliteFile> file(new SqliteFile(path));
    std::optional<Failure> failure = file->Connect(name, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, layout, false);
    // A rollback journal left by a killed process must be played back before the file reads true.
    if (std::filesystem::exists(path.string() + "-journal", existsError))
    {
        failure = Failure{"", false};
    }
    if (failure && !failure->Unusable)
    {
        // The log needs replaying, or the disk lets nobody make the index beside it: a private copy can be read.
        file.reset(new SqliteFile(path));
        std::optional<Failure> copyFailure = file->ConnectToCopy(layout);
        if (!copyFailure || copyFailure->Unusable)
        {
            failure = copyFailure;
        }
    }
    if (failure)
    {
        return fail(*failure);
    }
    if (!file->_hasTable)
    {
        return std::unique_ptr<SqliteFile>();
    }
    return file;
}

SqliteFile::~SqliteFile()
{
    // The checkpoints' connection closes first, so that closing this one folds what is left and removes the log,
    // with the syncs that folding takes.
    _checkpointer.reset();
    if (_database != nullptr)
    {
        sqlite3_exec(_database, ClosingSql, nullptr, nullptr, nullptr);
    }
    sqlite3_close(_database);
    if (!_copyFolder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(_copyFolder, error);
    }
}

const char* SqliteFile::LastError() const
{
    return sqlite3_errmsg(_database);
}

void SqliteFile::RequestCheckpoint(bool truncateLog)
{
    if (_checkpointer)
    {
        _checkpointer->Request(truncateLog);
    }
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

std::optional<SqliteFile::Failure> SqliteFile::CheckPathLength(const std::filesystem::path& path)
{
    if (std::filesystem::absolute(path).string().size() > MaxPathLength)
    {
        return Failure{fmt::format("its path has {} characters, and SQLite takes paths of at most {}",
                                   std::filesystem::absolute(path).string().size(), MaxPathLength),
                       false};
    }
    return std::nullopt;
}

std::optional<SqliteFile::Failure> SqliteFile::CheckFiles(const std::filesystem::path& path)
{
    if (std::optional<Failure> tooLong = CheckPathLength(path))
    {
        return tooLong;
    }
    // Opening a FIFO would wait for a writer for ever, so the type is checked before anything is opened.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
    {
        return Failure{error.message(), false};
    }
    if (status.type() == std::filesystem::file_type::directory)
    {
        return Failure{"it is a folder", false};
    }
    if (status.type() != std::filesystem::file_type::regular)
    {
        return Failure{"is " + FileTypeName(status.type()) + ", not a file", true};
    }
    for (const char* suffix : SideFileSuffixes)
    {
        const std::filesystem::file_status side = std::filesystem::status(path.string() + suffix, error);
        if (std::filesystem::exists(side) && side.type() != std::filesystem::file_type::regular)
        {
            return Failure{fmt::format("has {} in place of its side file {}{}", FileTypeName(side.type()),
                                       path.filename().string(), suffix),
                           true};
        }
    }
    // Every SQLite file starts with its header: a shorter one was cut, and SQLite would take it for a new file.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size < HeaderBytes)
    {
        return Failure{fmt::format("is cut short ({} bytes, fewer than the {}-byte header every store starts with)",
                                   size, HeaderBytes),
                       true};
    }
    return std::nullopt;
}

std::optional<SqliteFile::Failure> SqliteFile::Connect(const std::string& name, int openFlags, const Layout& layout,
                                                       bool forWriting)
{
    if (std::optional<Failure> failure = CheckFiles(_path))
    {
        return failure;
    }
    // The handle is made even when opening fails; the destructor closes it.
    int code = sqlite3_open_v2(name.c_str(), &_database, openFlags, nullptr);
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
    if (forWriting && sqlite3_db_readonly(_database, "main") == 1)
    {
        // A file the process may not write (its mode, a read-only mount) still opens, read-only, and would then fail
        // every later write.
        return Failure{sqlite3_errstr(SQLITE_READONLY), false, true};
    }
    return CheckLayout(layout, forWriting);
}

std::optional<SqliteFile::Failure> SqliteFile::ConnectToCopy(const Layout& layout)
{
    std::string folder = (std::filesystem::temp_directory_path() / "pinroll-inspect-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
    {
        return Failure{"it cannot be read here, and no copy could be made: " + std::generic_category().message(errno),
                       false};
    }
    _copyFolder = folder;
    const std::filesystem::path copy = _copyFolder / _path.filename();
    std::error_code error;
    std::filesystem::copy_file(_path, copy, error);
    for (const char* suffix : {"-wal", "-journal"})
    {
        if (!error && std::filesystem::exists(_path.string() + suffix))
        {
            std::filesystem::copy_file(_path.string() + suffix, copy.string() + suffix, error);
        }
    }
    if (error)
    {
        return Failure{"it cannot be read here, and no copy could be made: " + error.message(), false};
    }
    return Connect(copy.string(), SQLITE_OPEN_READWRITE, layout, false);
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

std::optional<SqliteFile::Failure> SqliteFile::CheckLayout(const Layout& layout, bool forWriting)
{
    // One transaction from the check to the making of the table: no other process can make or change the table in
    // between, so a file that another game has just made is never taken for another program's. Writing takes the
    // write lock at once, so two games starting together take turns.
    int code = sqlite3_exec(_database, forWriting ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    std::optional<Failure> failure = code == SQLITE_OK ? CheckTable(layout) : FailureOf(code);
    // Making what is missing also adds what a file from an earlier version lacks (the queue's trimming trigger).
    if (!failure && forWriting &&
        (code = sqlite3_exec(_database, layout.CreateSql, nullptr, nullptr, nullptr)) != SQLITE_OK)
    {
        failure = FailureOf(code);
    }
    if (!failure && (code = sqlite3_exec(_database, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
    {
        failure = FailureOf(code);
    }
    if (sqlite3_get_autocommit(_database) == 0)
    {
        sqlite3_exec(_database, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return failure;
}

std::optional<SqliteFile::Failure> SqliteFile::CheckTable(const Layout& layout)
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

std::optional<std::string> SqliteFile::Configure()
{
    // A sound file folds its log into itself when the last connection closes, leaving a single file behind.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_exec(_database, JournalSql, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        return sqlite3_errmsg(_database);
    }
    if (UsesWriteAheadLog)
    {
        _checkpointer = std::make_unique<SqliteCheckpointer>(_path);
        // In place of SQLite's own checkpoints, which would sync on the committing thread.
        sqlite3_wal_hook(_database, &SqliteFile::OnCommit, this);
    }
    if (CommitListener)
    {
        sqlite3_commit_hook(
            _database,
            [](void*)
            {
                CommitListener();
                return 0;
            },
            nullptr);
    }
    return std::nullopt;
}

int SqliteFile::OnCommit(void* self, sqlite3* /*database*/, const char* /*name*/, int logPages)
{
    if (logPages >= CheckpointPages)
    {
        static_cast<SqliteFile*>(self)->RequestCheckpoint();
    }
    return SQLITE_OK;
}

void SqliteFile::SetCommitListener(void (*listener)())
{
    CommitListener = listener;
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
