#pragma once

#include "engine/core/Result.h"
#include "engine/platform/AnalyticsApp.h"
#include "engine/platform/AnalyticsBackendSdk.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SqliteFile;
struct sqlite3_stmt;

// The analytics backend on the desktop: nothing is uploaded; every event is queued as one row (UTC time, name,
// parameters as JSON text) in the SQLite file analytics.db in the data folder, committed before LogEvent returns.
// The queue keeps the newest 10,000 events: each event beyond that drops the oldest. When the disk runs short of room
// the queue gives way to the saved progress: it drops its older events and queues no new ones until there is room
// again. `pinroll analytics` lists the queue through ListEvents.
class SqliteAnalyticsBackend final : public AnalyticsBackendSdk
{
public:
    // How the dependency check ends. The desktop has nothing to fetch, so it reports Available unless a test or the
    // --analytics-status option asks for another status or for a check that ends in an error.
    struct CheckOutcome
    {
        AnalyticsDependencyStatus Status = AnalyticsDependencyStatus::Available;
        bool Fails = false; // the check ends in an error instead of a status
    };

    // A status name ("available", "missing", "disabled", "update-required", "other") or "error"; nothing for any
    // other text.
    static std::optional<CheckOutcome> ParseCheckOutcome(std::string_view text);
    // The accepted texts, comma-separated, for the option's help and its error message.
    static std::string CheckOutcomeNames();

    // Opens or creates dataFolder/analytics.db, creating the folder when missing. A file that is damaged or not an
    // analytics queue is moved aside (never deleted) to analytics.db.damaged-<UTC time>, reported in one error line,
    // and replaced by an empty queue. Fails, with one line for the user, when the folder or the file cannot be used
    // or the file cannot be written.
    static Result<std::unique_ptr<SqliteAnalyticsBackend>> Open(const std::filesystem::path& dataFolder,
                                                                CheckOutcome checkOutcome);
    // The same with a dependency check that reports "available".
    static Result<std::unique_ptr<SqliteAnalyticsBackend>> Open(const std::filesystem::path& dataFolder);

    // The queued events of dataFolder/analytics.db, oldest first, one line each:
    //   2025-03-01T09:30:00.125Z level_started_1
    //   2025-03-01T09:31:12.500Z test_event_name [test_string_parameter="test_value", test_long_parameter=1000]
    // (an event logged with an empty parameter list ends in " []"). No file yet means no events. Changes nothing: a
    // damaged file, or one that is not a queue, is reported and left where it is.
    static Result<std::vector<std::string>> ListEvents(const std::filesystem::path& dataFolder);

    ~SqliteAnalyticsBackend() override;
    SqliteAnalyticsBackend(const SqliteAnalyticsBackend&) = delete;
    SqliteAnalyticsBackend& operator=(const SqliteAnalyticsBackend&) = delete;

    // Ready at once, with the configured outcome.
    std::future<AnalyticsDependencyStatus> CheckAndFixDependencies() override;
    const AnalyticsApp& DefaultApp() const override { return _app; }
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, std::span<const AnalyticsBackendParameter> parameters) override;

private:
    SqliteAnalyticsBackend(std::unique_ptr<SqliteFile> file, CheckOutcome checkOutcome);

    // parametersJson null: logged without parameters.
    void Insert(const std::string& name, const std::string* parametersJson);

    std::unique_ptr<SqliteFile> _file;
    // The folder of the file, whose free room every event checks.
    std::filesystem::path _folder;
    CheckOutcome _checkOutcome;
    AnalyticsApp _app{"default"};
    sqlite3_stmt* _insert = nullptr;
    // Set while the disk is short of room and the queue has made way (reported once per stretch).
    bool _givingWay = false;
};
