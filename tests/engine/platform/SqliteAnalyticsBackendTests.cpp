#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBackendParameter.h"
#include "engine/platform/SqliteAnalyticsBackend.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace
{
std::unique_ptr<SqliteAnalyticsBackend>
OpenBackend(const std::filesystem::path& folder,
            SqliteAnalyticsBackend::CheckOutcome outcome = SqliteAnalyticsBackend::CheckOutcome{})
{
    auto opened = SqliteAnalyticsBackend::Open(folder, outcome);
    EXPECT_TRUE(opened.Ok()) << opened.Error();
    return opened.Ok() ? std::move(opened.Value()) : nullptr;
}

// The listed lines without their leading UTC time, which is checked for its form.
std::vector<std::string> ListedWithoutTime(const std::filesystem::path& folder)
{
    auto listed = SqliteAnalyticsBackend::ListEvents(folder);
    EXPECT_TRUE(listed.Ok()) << listed.Error();
    std::vector<std::string> lines;
    const std::regex timeThenSpace(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )");
    for (const std::string& line : listed.Ok() ? listed.Value() : std::vector<std::string>{})
    {
        EXPECT_TRUE(std::regex_search(line, timeThenSpace)) << line;
        lines.push_back(std::regex_replace(line, timeThenSpace, ""));
    }
    return lines;
}

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(SqliteAnalyticsBackendTests, EventsAreListedOldestFirstWithTheirParametersAfterReopening)
{
    TempFolder folder;
    {
        auto backend = OpenBackend(folder.Path());
        ASSERT_NE(backend, nullptr);
        backend->LogEvent("level_started_1");
        const AnalyticsBackendParameter parameters[] = {
            AnalyticsBackendParameter::Text("text", "say \"hi\""), AnalyticsBackendParameter::Integer("count", 1000),
            AnalyticsBackendParameter::Floating("ratio", 10.5),    AnalyticsBackendParameter::Floating("whole", 1.0),
            AnalyticsBackendParameter::Integer("count", -3),
        };
        backend->LogEvent("with_parameters", parameters);
        backend->LogEvent("with_no_parameters", std::span<const AnalyticsBackendParameter>());
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "analytics.db"));
    const std::vector<std::string> expected = {
        "level_started_1",
        R"(with_parameters [text="say \"hi\"", count=1000, ratio=10.5, whole=1.0, count=-3])",
        "with_no_parameters []",
    };
    EXPECT_EQ(ListedWithoutTime(folder.Path()), expected);
}

TEST(SqliteAnalyticsBackendTests, AnEventIsCommittedWhenLogEventReturns)
{
    TempFolder folder;
    auto backend = OpenBackend(folder.Path());
    ASSERT_NE(backend, nullptr);
    backend->LogEvent("level_failed_2");
    EXPECT_EQ(ListedWithoutTime(folder.Path()), std::vector<std::string>{"level_failed_2"})
        << "another connection reads it while the backend is open";
}

TEST(SqliteAnalyticsBackendTests, NamesAndValuesAreStoredAsTheyAreNeverRunAsSql)
{
    TempFolder folder;
    auto backend = OpenBackend(folder.Path());
    ASSERT_NE(backend, nullptr);
    const std::string hostile = "x', '', NULL); DROP TABLE events; --";
    const AnalyticsBackendParameter parameters[] = {AnalyticsBackendParameter::Text(hostile, hostile)};
    backend->LogEvent(hostile);
    backend->LogEvent(hostile, parameters);
    backend->LogEvent("after");
    const std::vector<std::string> expected = {hostile, hostile + " [" + hostile + "=\"" + hostile + "\"]", "after"};
    EXPECT_EQ(ListedWithoutTime(folder.Path()), expected);
}

TEST(SqliteAnalyticsBackendTests, WithoutAQueueFileThereAreNoEvents)
{
    TempFolder folder;
    auto listed = SqliteAnalyticsBackend::ListEvents(folder.Path());
    ASSERT_TRUE(listed.Ok()) << listed.Error();
    EXPECT_TRUE(listed.Value().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "analytics.db")) << "listing creates nothing";
}

TEST(SqliteAnalyticsBackendTests, AFileThatIsNotAQueueIsReportedAndLeftAsItIs)
{
    // columns: what the file holds, how it is made
    struct Case
    {
        const char* What;
        bool IsSqlite;
        std::string Content;
    };
    const Case cases[] = {
        {"random bytes", false, std::string(4096, '\x5a')},
        {"another table of that name", true, "CREATE TABLE events(x INTEGER); INSERT INTO events VALUES(7);"},
        {"other tables only", true, "CREATE TABLE scores(x INTEGER); INSERT INTO scores VALUES(7);"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.What);
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "analytics.db";
        if (item.IsSqlite)
        {
            sqlite3* database = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(database, item.Content.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(database);
        }
        else
        {
            std::ofstream(file, std::ios::binary) << item.Content;
        }
        const std::string before = ReadBytes(file);

        auto opened = SqliteAnalyticsBackend::Open(folder.Path());
        ASSERT_FALSE(opened.Ok());
        EXPECT_EQ(opened.Error().rfind("Cannot open the analytics queue " + file.string() + ": ", 0), 0u)
            << opened.Error();
        auto listed = SqliteAnalyticsBackend::ListEvents(folder.Path());
        ASSERT_FALSE(listed.Ok());
        EXPECT_EQ(listed.Error().rfind("Cannot read the analytics queue " + file.string() + ": ", 0), 0u)
            << listed.Error();
        EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
    }
}

TEST(SqliteAnalyticsBackendTests, TheDependencyCheckEndsAsTheStatusOptionSays)
{
    // columns: option text, the status the check reports (when it reports one), whether it ends in an error
    struct Case
    {
        const char* Text;
        AnalyticsDependencyStatus Status;
        bool Fails;
    };
    const Case cases[] = {
        {"available", AnalyticsDependencyStatus::Available, false},
        {"missing", AnalyticsDependencyStatus::Missing, false},
        {"disabled", AnalyticsDependencyStatus::Disabled, false},
        {"update-required", AnalyticsDependencyStatus::UpdateRequired, false},
        {"other", AnalyticsDependencyStatus::Other, false},
        {"error", AnalyticsDependencyStatus::Available, true},
    };
    TempFolder folder;
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.Text);
        auto outcome = SqliteAnalyticsBackend::ParseCheckOutcome(item.Text);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_NE(SqliteAnalyticsBackend::CheckOutcomeNames().find(item.Text), std::string::npos);
        auto backend = OpenBackend(folder.Path(), *outcome);
        ASSERT_NE(backend, nullptr);
        std::future<AnalyticsDependencyStatus> check = backend->CheckAndFixDependencies();
        ASSERT_EQ(check.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        if (item.Fails)
        {
            EXPECT_THROW(check.get(), std::runtime_error);
        }
        else
        {
            EXPECT_EQ(check.get(), item.Status);
        }
    }
    for (const char* bad : {"", "Available", "unavailable", "error "})
    {
        EXPECT_FALSE(SqliteAnalyticsBackend::ParseCheckOutcome(bad).has_value()) << '"' << bad << '"';
    }
    EXPECT_EQ(OpenBackend(folder.Path())->CheckAndFixDependencies().get(), AnalyticsDependencyStatus::Available)
        << "available unless asked otherwise";
}
} // namespace
