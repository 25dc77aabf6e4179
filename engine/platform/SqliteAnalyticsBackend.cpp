#include "engine/platform/SqliteAnalyticsBackend.h"

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBackendParameter.h"
#include "engine/platform/SqliteFile.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace
{
constexpr const char* FailingCheckName = "error";

constexpr SqliteFile::Column EventColumns[] = {
    {"id", "INTEGER", false, true},
    {"time", "TEXT", true, false},
    {"name", "TEXT", true, false},
    {"parameters", "TEXT", false, false},
};
// The trigger keeps the newest 10,000 events: ids only grow, so each new event drops the one 10,000 before it (and,
// in a queue from before the trigger, everything older). Dropping in the same statement keeps it one commit.
constexpr SqliteFile::Layout QueueLayout{
    .FileName = "analytics.db",
    .Kind = "analytics queue",
    .FreshStart = "started an empty queue",
    .Table = "events",
    .Columns = EventColumns,
    // Incremental vacuum lets the queue hand pages back to the disk when it must make room.
    .CreateSql = "PRAGMA auto_vacuum = INCREMENTAL;"
                 "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " time TEXT NOT NULL, name TEXT NOT NULL, parameters TEXT);"
                 "CREATE TRIGGER IF NOT EXISTS events_keep_newest AFTER INSERT ON events"
                 " BEGIN DELETE FROM events WHERE id <= NEW.id - 10000; END;",
};

// Below this much free room on the disk the queue gives way to the saved progress: it drops the older half of its
// events, hands their pages back to the disk, and queues nothing more until there is room again.
constexpr std::uintmax_t StoreReserveBytes = 256 * 1024;
constexpr const char* MakeRoomSql =
    "DELETE FROM events WHERE id <= (SELECT (min(id) + max(id)) / 2 FROM events); PRAGMA incremental_vacuum;";

using Json = nlohmann::json;

// Text from the game may be any bytes; the queue keeps valid UTF-8 JSON, so bad sequences become U+FFFD.
std::string DumpJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Room for "2025-03-01T09:30:00.125Z" and more.
using Timestamp = std::array<char, 40>;

// The time now in UTC, written into text, which the result views: an event queued in play allocates nothing for it.
std::string_view UtcTimestamp(Timestamp& text)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
    const auto end = fmt::format_to_n(text.data() + length, text.size() - length, ".{:03}Z", milliseconds);
    return {text.data(), static_cast<std::size_t>(end.out - text.data())};
}

// " [name=value, ...]" from the stored JSON array; a value that is not such an array is shown as it is stored.
std::string FormatParameters(const std::string& stored)
{
    const Json parameters = Json::parse(stored, nullptr, false);
    bool wellFormed = parameters.is_array();
    std::string text;
    for (const Json& parameter : wellFormed ? parameters : Json::array())
    {
        if (!parameter.is_object() || !parameter.contains("name") || !parameter["name"].is_string() ||
            !parameter.contains("value") || !parameter["value"].is_primitive())
        {
            wellFormed = false;
            break;
        }
        text += fmt::format("{}{}={}", text.empty() ? "" : ", ", parameter["name"].get<std::string>(),
                            DumpJson(parameter["value"]));
    }
    if (!wellFormed)
    {
        return " (unreadable parameters: " + stored + ")";
    }
    return " [" + text + "]";
}

} // namespace

std::optional<SqliteAnalyticsBackend::CheckOutcome> SqliteAnalyticsBackend::ParseCheckOutcome(std::string_view text)
{
    if (text == FailingCheckName)
    {
        return CheckOutcome{.Fails = true};
    }
    if (auto status = ParseAnalyticsDependencyStatus(text))
    {
        return CheckOutcome{.Status = *status};
    }
    return std::nullopt;
}

std::string SqliteAnalyticsBackend::CheckOutcomeNames()
{
    std::string names;
    for (auto status :
         {AnalyticsDependencyStatus::Available, AnalyticsDependencyStatus::Missing, AnalyticsDependencyStatus::Disabled,
          AnalyticsDependencyStatus::UpdateRequired, AnalyticsDependencyStatus::Other})
    {
        names += std::string(NameOf(status)) + ", ";
    }
    return names + FailingCheckName;
}

Result<std::unique_ptr<SqliteAnalyticsBackend>> SqliteAnalyticsBackend::Open(const std::filesystem::path& dataFolder,
                                                                             CheckOutcome checkOutcome)
{
    using OpenResult = Result<std::unique_ptr<SqliteAnalyticsBackend>>;
    Result<std::unique_ptr<SqliteFile>> file = SqliteFile::Open(dataFolder, QueueLayout);
    if (!file)
    {
        return OpenResult::Failure(file.Error());
    }
    std::unique_ptr<SqliteAnalyticsBackend> backend(new SqliteAnalyticsBackend(std::move(file.Value()), checkOutcome));
    sqlite3* database = backend->_file->Database();
    if (sqlite3_prepare_v3(database, "INSERT INTO events(time, name, parameters) VALUES(?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &backend->_insert, nullptr) != SQLITE_OK)
    {
        return OpenResult::Failure("Cannot open the analytics queue " + backend->_file->Path().string() + ": " +
                                   backend->_file->LastError());
    }
    return backend;
}

Result<std::unique_ptr<SqliteAnalyticsBackend>> SqliteAnalyticsBackend::Open(const std::filesystem::path& dataFolder)
{
    return Open(dataFolder, CheckOutcome{});
}

SqliteAnalyticsBackend::SqliteAnalyticsBackend(std::unique_ptr<SqliteFile> file, CheckOutcome checkOutcome)
    : _file(std::move(file)), _folder(_file->Path().parent_path()), _checkOutcome(checkOutcome)
{
}

SqliteAnalyticsBackend::~SqliteAnalyticsBackend()
{
    // Before the file closes its connection.
    sqlite3_finalize(_insert);
}

std::future<AnalyticsDependencyStatus> SqliteAnalyticsBackend::CheckAndFixDependencies()
{
    std::promise<AnalyticsDependencyStatus> check;
    if (_checkOutcome.Fails)
    {
        check.set_exception(std::make_exception_ptr(
            std::runtime_error("the analytics dependency check was asked to fail (--analytics-status error)")));
    }
    else
    {
        check.set_value(_checkOutcome.Status);
    }
    return check.get_future();
}

void SqliteAnalyticsBackend::LogEvent(const std::string& name)
{
    Insert(name, nullptr);
}

void SqliteAnalyticsBackend::LogEvent(const std::string& name, std::span<const AnalyticsBackendParameter> parameters)
{
    Json stored = Json::array();
    for (const AnalyticsBackendParameter& parameter : parameters)
    {
        Json value;
        std::visit([&value](const auto& held) { value = held; }, parameter.Value());
        stored.push_back({{"name", parameter.Name()}, {"value", value}});
    }
    const std::string text = DumpJson(stored);
    Insert(name, &text);
}

void SqliteAnalyticsBackend::Insert(const std::string& name, const std::string* parametersJson)
{
    sqlite3* database = _file->Database();
    std::error_code spaceError;
    const std::filesystem::space_info space = std::filesystem::space(_folder, spaceError);
    if (!spaceError && space.available < StoreReserveBytes)
    {
        if (!_givingWay)
        {
            Log::Error("The disk of {} is nearly full: the analytics queue drops its older events and queues no more "
                       "until there is room, to leave it to the saved progress",
                       _file->Path().string());
            _givingWay = true;
            // The log of the dropping is cut back at once, with the file's freed pages.
            sqlite3_exec(database, MakeRoomSql, nullptr, nullptr, nullptr);
            _file->RequestCheckpoint(true);
        }
        return;
    }
    _givingWay = false;
    Timestamp timeText;
    const std::string_view time = UtcTimestamp(timeText);
    // SQLITE_STATIC is safe: the bindings are cleared before these strings go away.
    int code = sqlite3_bind_text(_insert, 1, time.data(), static_cast<int>(time.size()), SQLITE_STATIC);
    if (code == SQLITE_OK)
    {
        code = sqlite3_bind_text(_insert, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    }
    if (code == SQLITE_OK)
    {
        code = parametersJson != nullptr ? sqlite3_bind_text(_insert, 3, parametersJson->data(),
                                                             static_cast<int>(parametersJson->size()), SQLITE_STATIC)
                                         : sqlite3_bind_null(_insert, 3);
    }
    if (code == SQLITE_OK)
    {
        // Outside a transaction the statement commits on its own before step returns.
        code = sqlite3_step(_insert);
        code = code == SQLITE_DONE ? SQLITE_OK : code;
    }
    sqlite3_reset(_insert);
    sqlite3_clear_bindings(_insert);
    if (code != SQLITE_OK)
    {
        Log::Error("Could not queue the analytics event {} in {}: {}", name, _file->Path().string(),
                   _file->LastError());
    }
}

Result<std::vector<std::string>> SqliteAnalyticsBackend::ListEvents(const std::filesystem::path& dataFolder)
{
    using ListResult = Result<std::vector<std::string>>;
    Result<std::unique_ptr<SqliteFile>> file = SqliteFile::Inspect(dataFolder, QueueLayout);
    if (!file)
    {
        return ListResult::Failure(file.Error());
    }
    std::vector<std::string> lines;
    if (!file.Value())
    {
        return lines;
    }
    const SqliteFile& queue = *file.Value();
    const std::optional<std::string> error =
        queue.ForEachRow("SELECT time, name, parameters FROM events ORDER BY id",
                         [&](sqlite3_stmt* row)
                         {
                             std::string line =
                                 fmt::format("{} {}", SqliteFile::ColumnText(row, 0), SqliteFile::ColumnText(row, 1));
                             if (sqlite3_column_type(row, 2) != SQLITE_NULL)
                             {
                                 line += FormatParameters(std::string(SqliteFile::ColumnText(row, 2)));
                             }
                             lines.push_back(std::move(line));
                         });
    if (error)
    {
        return ListResult::Failure("Cannot read the analytics queue " + queue.Path().string() + ": " + *error);
    }
    return lines;
}
