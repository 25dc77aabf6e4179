/*
 * Checks an event queue kept in analytics.db: what LogEvent stores, what ListEvents reads back,
 * and what Open does with a file it cannot use. Most tests open a backend on a fresh temporary
 * folder, log through it and compare the listing with the times cut off. Opening may replace an
 * unusable file, while listing has to leave it alone, so the same set of bad files runs through
 * both. The last test covers the dependency check, whose result is chosen when the backend is
 * opened.
 */
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBackendParameter.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "tests/support/AllocationCount.h"

#include "TempFolder.h"
#include "TestFiles.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <regex>

namespace
{
// Opens the queue and records a test failure when that does not work. The result is then null, as
// EXPECT does not stop the test, so callers assert on the pointer before they use it.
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
    // A failed listing has been recorded above; the loop then runs over an empty list, so Value()
    // is not asked for and the caller compares against no lines.
    for (const std::string& line : listed.Ok() ? listed.Value() : std::vector<std::string>{})
    {
        EXPECT_TRUE(std::regex_search(line, timeThenSpace)) << line;
        lines.push_back(std::regex_replace(line, timeThenSpace, ""));
    }
    return lines;
}

// The layout the backend accepts as its own. The trimming test builds a queue from it by hand, and
// a layout that Open refused would be moved aside with its rows.
const std::string EventsTable = "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL,"
                                " name TEXT NOT NULL, parameters TEXT);";

// Files in the queue's place that are not a usable queue; each writes analytics.db into the folder.
using UnusableFile = TestFiles::Content;
const UnusableFile UnusableFiles[] = {
    {"random bytes",
     [](const std::filesystem::path& file)
     {
         // One page's worth of a single byte value, so the file does not begin with the header
         // every SQLite database has.
         TestFiles::WriteBytes(file, std::string(4096, '\x5a'));
     }},
    {"another table of that name",
     [](const std::filesystem::path& file)
     {
         // A sound database with a table of the right name but without the time, name and
         // parameters columns, so checking for the name alone would not be enough.
         TestFiles::RunSql(file, "CREATE TABLE events(x INTEGER); INSERT INTO events VALUES(7);");
     }},
    {"other tables only",
     [](const std::filesystem::path& file)
     {
         TestFiles::RunSql(file, "CREATE TABLE scores(x INTEGER); INSERT INTO scores VALUES(7);");
     }},
    {"damaged pages",
     [](const std::filesystem::path& file)
     {
         // 500 names of 46 characters make 23000 bytes, far more than one page of SQLite's usual
         // 4096 holds, so there are pages after the first to damage.
         TestFiles::RunSql(file, EventsTable +
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                                     "INSERT INTO events(time, name) SELECT 'then', printf('event_%040d', i) FROM n;");
         TestFiles::ScrambleAfterFirstPage(file);
     }},
};

TEST(SqliteAnalyticsBackendTests, EventsAreListedOldestFirstWithTheirParametersAfterReopening)
{
    TempFolder folder;
    {
        // The inner block closes the backend before the listing, so what is compared comes from
        // the file and not from an open connection.
        auto backend = OpenBackend(folder.Path());
        ASSERT_NE(backend, nullptr);
        backend->LogEvent("level_started_1");
        // Covers what the listing could lose: quotes inside a text, the decimal point of a whole
        // floating value (1.0, not 1), and a name used twice, where both values stay in the order
        // given.
        const AnalyticsBackendParameter parameters[] = {
            AnalyticsBackendParameter::Text("text", "say \"hi\""), AnalyticsBackendParameter::Integer("count", 1000),
            AnalyticsBackendParameter::Floating("ratio", 10.5),    AnalyticsBackendParameter::Floating("whole", 1.0),
            AnalyticsBackendParameter::Integer("count", -3),
        };
        backend->LogEvent("with_parameters", parameters);
        // An empty list is kept apart from no list at all: it is listed as [] while the plain call
        // above shows the name alone.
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

TEST(SqliteAnalyticsBackendTests, QueueingAnEventWithoutParametersAllocatesNothing)
{
    // A level's completion is queued in the middle of play; SQLite's own memory is not the heap counted here.
    TempFolder folder;
    auto backend = OpenBackend(folder.Path());
    ASSERT_NE(backend, nullptr);
    const std::string name = "level_completed_12";
    // The first call stays outside the count, so anything set up once does not matter. It also
    // makes the total 21 with the 20 from the loop. The name is built beforehand, as making the
    // string could itself allocate.
    backend->LogEvent(name);
    const long before = AllocationCount::Now();
    for (int i = 0; i < 20; ++i)
    {
        backend->LogEvent(name);
    }
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_EQ(ListedWithoutTime(folder.Path()).size(), 21u);
}

TEST(SqliteAnalyticsBackendTests, NamesAndValuesAreStoredAsTheyAreNeverRunAsSql)
{
    TempFolder folder;
    auto backend = OpenBackend(folder.Path());
    ASSERT_NE(backend, nullptr);
    // Pasted into an INSERT, this would close the value and the statement, drop the table and
    // comment out the rest. It is tried as event name, parameter name and value; the event logged
    // after it shows that the table is still there.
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

TEST(SqliteAnalyticsBackendTests, ADamagedOrForeignQueueIsMovedAsideAndAFreshOneStarted)
{
    const std::regex damagedName(R"(analytics\.db\.damaged-\d{8}T\d{6}Z)");
    for (const UnusableFile& testCase : UnusableFiles)
    {
        SCOPED_TRACE(testCase.Name);
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "analytics.db";
        testCase.Write(file);
        // Taken before Open, to show later that the file was renamed with its bytes untouched and
        // not repaired or rewritten first.
        const std::string original = TestFiles::ReadBytes(file);

        LogCapture capture;
        auto backend = OpenBackend(folder.Path());
        ASSERT_NE(backend, nullptr);
        const std::vector<std::string> damaged = folder.EntriesStartingWith("analytics.db.damaged-");
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(std::regex_match(damaged[0], damagedName)) << damaged[0];
        EXPECT_TRUE(TestFiles::ReadBytes(folder.Path() / damaged[0]) == original) << "the moved copy was changed";
        ASSERT_EQ(capture.Errors().size(), 1u);
        const std::string line = capture.Errors()[0];
        // With a start position of 0, rfind can match only at the beginning, so this checks that
        // the line starts with the text.
        EXPECT_EQ(line.rfind("The analytics queue " + file.string() + " ", 0), 0u) << line;
        EXPECT_NE(line.find((folder.Path() / damaged[0]).string()), std::string::npos) << line;

        // The run's events go into the fresh queue, and listing it works.
        backend->LogEvent("level_started_0");
        // Closed before the listing and the second open below, so both work on the queue as a
        // finished run leaves it.
        backend.reset();
        EXPECT_EQ(ListedWithoutTime(folder.Path()), std::vector<std::string>{"level_started_0"});
        // The error about the moved file is still captured; without clearing it the check for a
        // sound queue would fail.
        capture.Clear();
        EXPECT_NE(OpenBackend(folder.Path()), nullptr);
        EXPECT_TRUE(capture.Errors().empty()) << "the fresh queue is sound";
    }
}

TEST(SqliteAnalyticsBackendTests, ListingADamagedOrForeignQueueReportsItAndChangesNothing)
{
    for (const UnusableFile& testCase : UnusableFiles)
    {
        SCOPED_TRACE(testCase.Name);
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "analytics.db";
        testCase.Write(file);
        const std::string original = TestFiles::ReadBytes(file);

        auto listed = SqliteAnalyticsBackend::ListEvents(folder.Path());
        ASSERT_FALSE(listed.Ok());
        EXPECT_EQ(listed.Error().rfind("The analytics queue " + file.string() + " ", 0), 0u) << listed.Error();
        EXPECT_NE(listed.Error().find("left it as it is"), std::string::npos) << listed.Error();
        // Compared within EXPECT_TRUE, so that a mismatch prints the short message and not two
        // whole binary files.
        EXPECT_TRUE(TestFiles::ReadBytes(file) == original) << "the file was changed";
        EXPECT_TRUE(folder.EntriesStartingWith("analytics.db.damaged-").empty()) << "the file was moved";
    }
}

TEST(SqliteAnalyticsBackendTests, TheQueueKeepsTheNewestTenThousandEvents)
{
    // columns: events queued before, whether they were queued before the queue was trimmed at all, the oldest event
    // kept once one more is logged
    struct Case
    {
        int Before;
        bool Untrimmed;
        int OldestKept;
    };
    // With the new event, 9999 becomes 10000 and nothing goes; 10000 becomes 10001 and old_1 goes;
    // 12000 becomes 12001, so 2001 events go and old_2002 is the oldest left.
    const Case cases[] = {{9999, false, 1}, {10000, false, 2}, {12000, true, 2002}};
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.Before);
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "analytics.db";
        if (item.Untrimmed)
        {
            // Made without the backend, so nothing of its own for trimming is in the file, and the
            // surplus has to go once the backend opens it and logs.
            TestFiles::RunSql(file, "PRAGMA journal_mode=WAL;" + EventsTable);
        }
        else
        {
            // The returned backend is destroyed at the end of this statement, so the file is set
            // up and closed before the rows are added.
            OpenBackend(folder.Path());
        }
        TestFiles::RunSql(
            file, fmt::format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {})"
                              "INSERT INTO events(time, name) SELECT '2025-03-01T09:30:00.000Z', 'old_' || i FROM n;",
                              item.Before));
        // Makes sure that adding the rows trimmed none of them; otherwise the oldest event kept
        // would say nothing about opening and logging.
        ASSERT_EQ(TestFiles::QueryInt(file, "SELECT count(*) FROM events"), item.Before);

        auto backend = OpenBackend(folder.Path());
        ASSERT_NE(backend, nullptr);
        backend->LogEvent("newest");
        const std::vector<std::string> listed = ListedWithoutTime(folder.Path());
        ASSERT_EQ(listed.size(), 10000u);
        EXPECT_EQ(listed.front(), "old_" + std::to_string(item.OldestKept));
        EXPECT_EQ(listed.back(), "newest");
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
    // The status in the "error" row is not compared, because that check throws instead of
    // returning one.
    const Case cases[] = {
        {"available", AnalyticsDependencyStatus::Available, false},
        {"missing", AnalyticsDependencyStatus::Missing, false},
        {"disabled", AnalyticsDependencyStatus::Disabled, false},
        {"update-required", AnalyticsDependencyStatus::UpdateRequired, false},
        {"other", AnalyticsDependencyStatus::Other, false},
        {"error", AnalyticsDependencyStatus::Available, true},
    };
    // One folder serves all the outcomes: the outcome belongs to the opened backend and is not
    // kept in the queue. The last check opens this folder after the "error" case and still gets
    // Available.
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
        // A wait of zero seconds must find the result there already, so a caller that polls the
        // future gets it on the first look.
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
    // The text has to match exactly: a capital letter, a longer word that contains a valid one, or
    // a trailing space is refused, and so is an empty text.
    for (const char* bad : {"", "Available", "unavailable", "error "})
    {
        EXPECT_FALSE(SqliteAnalyticsBackend::ParseCheckOutcome(bad).has_value()) << '"' << bad << '"';
    }
    EXPECT_EQ(OpenBackend(folder.Path())->CheckAndFixDependencies().get(), AnalyticsDependencyStatus::Available)
        << "available unless asked otherwise";
}
} // namespace
