#include "engine/platform/SqliteAnalyticsBackend.h"

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBackendParameter.h"
#include "engine/platform/DataFolder.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace
{
constexpr const char* FileName = "analytics.db";
constexpr const char* FailingCheckName = "error";
constexpr int BusyTimeoutMilliseconds = 5000;

using Json = nlohmann::json;

// Text from the game may be any bytes; the queue keeps valid UTF-8 JSON, so bad sequences become U+FFFD.
std::string DumpJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string UtcTimestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", text, milliseconds);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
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

// Closes the connection however ListEvents leaves.
struct Connection
{
    sqlite3* Database = nullptr;
    sqlite3_stmt* Statement = nullptr;
    ~Connection()
    {
        sqlite3_finalize(Statement);
        sqlite3_close(Database);
    }
    std::string Error() const { return Database != nullptr ? sqlite3_errmsg(Database) : "out of memory"; }
};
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
    std::string folderError = DataFolder::Prepare(dataFolder);
    if (!folderError.empty())
    {
        return Result<std::unique_ptr<SqliteAnalyticsBackend>>::Failure(folderError);
    }
    std::unique_ptr<SqliteAnalyticsBackend> backend(new SqliteAnalyticsBackend(dataFolder / FileName, checkOutcome));
    std::string error = backend->Connect();
    if (!error.empty())
    {
        return Result<std::unique_ptr<SqliteAnalyticsBackend>>::Failure("Cannot open the analytics queue " +
                                                                        backend->_filePath.string() + ": " + error);
    }
    return backend;
}

Result<std::unique_ptr<SqliteAnalyticsBackend>> SqliteAnalyticsBackend::Open(const std::filesystem::path& dataFolder)
{
    return Open(dataFolder, CheckOutcome{});
}

SqliteAnalyticsBackend::SqliteAnalyticsBackend(std::filesystem::path filePath, CheckOutcome checkOutcome)
    : _filePath(std::move(filePath)), _checkOutcome(checkOutcome)
{
}

SqliteAnalyticsBackend::~SqliteAnalyticsBackend()
{
    sqlite3_finalize(_insert);
    sqlite3_close(_database);
}

std::string SqliteAnalyticsBackend::Connect()
{
    // The handle is made even when opening fails; the destructor closes it.
    int code = sqlite3_open_v2(_filePath.c_str(), &_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool isNew = false;
    if (code == SQLITE_OK)
    {
        sqlite3_busy_timeout(_database, BusyTimeoutMilliseconds);
        // Only a new, empty file is made into a queue: any other file is left exactly as it was found.
        sqlite3_stmt* count = nullptr;
        code = sqlite3_prepare_v2(_database, "SELECT count(*) FROM sqlite_master", -1, &count, nullptr);
        if (code == SQLITE_OK && (code = sqlite3_step(count)) == SQLITE_ROW)
        {
            isNew = sqlite3_column_int(count, 0) == 0;
            code = SQLITE_OK;
        }
        sqlite3_finalize(count);
    }
    if (code == SQLITE_OK && isNew)
    {
        // In WAL mode a committed event survives a crash of the process, and `pinroll analytics` can read the queue
        // while the game writes to it.
        code = sqlite3_exec(_database,
                            "PRAGMA journal_mode=WAL;"
                            "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                            " time TEXT NOT NULL, name TEXT NOT NULL, parameters TEXT);",
                            nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
    {
        // Fails when the file has no such table or one with other columns: it is not an analytics queue.
        code = sqlite3_prepare_v3(_database, "INSERT INTO events(time, name, parameters) VALUES(?1, ?2, ?3)", -1,
                                  SQLITE_PREPARE_PERSISTENT, &_insert, nullptr);
    }
    if (code == SQLITE_OK)
    {
        // Per connection: leaves the sync of the file to checkpoints.
        code = sqlite3_exec(_database, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK)
    {
        return _database != nullptr ? sqlite3_errmsg(_database) : sqlite3_errstr(code);
    }
    return {};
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
    const std::string time = UtcTimestamp();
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
    }
    if (code != SQLITE_DONE)
    {
        Log::Error("Could not queue the analytics event {} in {}: {}", name, _filePath.string(),
                   sqlite3_errmsg(_database));
    }
    sqlite3_reset(_insert);
    sqlite3_clear_bindings(_insert);
}

Result<std::vector<std::string>> SqliteAnalyticsBackend::ListEvents(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path file = dataFolder / FileName;
    std::error_code existsError;
    if (!std::filesystem::exists(file, existsError))
    {
        if (existsError)
        {
            return Result<std::vector<std::string>>::Failure("Cannot read the analytics queue " + file.string() + ": " +
                                                             existsError.message());
        }
        return std::vector<std::string>{};
    }
    Connection connection;
    int code = sqlite3_open_v2(file.c_str(), &connection.Database, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK)
    {
        sqlite3_busy_timeout(connection.Database, BusyTimeoutMilliseconds);
        code = sqlite3_prepare_v2(connection.Database, "SELECT time, name, parameters FROM events ORDER BY id", -1,
                                  &connection.Statement, nullptr);
    }
    std::vector<std::string> lines;
    while (code == SQLITE_OK || code == SQLITE_ROW)
    {
        code = sqlite3_step(connection.Statement);
        if (code == SQLITE_ROW)
        {
            std::string line = ColumnText(connection.Statement, 0) + " " + ColumnText(connection.Statement, 1);
            if (sqlite3_column_type(connection.Statement, 2) != SQLITE_NULL)
            {
                line += FormatParameters(ColumnText(connection.Statement, 2));
            }
            lines.push_back(std::move(line));
        }
    }
    if (code != SQLITE_DONE)
    {
        return Result<std::vector<std::string>>::Failure("Cannot read the analytics queue " + file.string() + ": " +
                                                         connection.Error());
    }
    return lines;
}
