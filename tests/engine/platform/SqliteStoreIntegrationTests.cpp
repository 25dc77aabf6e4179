/*
 * Runs the store against real files with a second process involved: one killed while its store is
 * open, one writing at the same time, and one opening files it may only read. Each test forks a
 * child that reports through a pipe, and the parent reaps it before asserting on its result. The
 * child cannot fail the parent's test directly, so it answers with exit codes or text, and the
 * parent checks those and then the files.
 */
#include "engine/core/Log.h"
#include "engine/platform/SqliteAnalyticsBackend.h"
#include "engine/platform/SqliteStore.h"

#include "ForkedChild.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SqliteStoreIntegrationTests, WritesSurviveAKillRightAfterSetIntReturns)
{
    TempFolder folder;
    auto [child, pipe] = ForkChild(
        [&](int toParent)
        {
            SqliteStore::OpenResult result = SqliteStore::Open(folder.Path());
            if (result.Store == nullptr)
            {
                return 2;
            }
            result.Store->SetInt("COINS", 125);
            result.Store->SetInt("LEVEL", 7);
            // Sent only after both SetInt calls have returned, so the kill that follows the
            // parent's read tests finished writes, not ones in progress.
            SendByte(toParent);
            // Wait for the kill with the store still open: nothing gets a chance to close or flush it.
            for (;;)
            {
                ::pause();
            }
        });
    ASSERT_GT(child, 0);
    bool wrote = ReceiveByte(pipe);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe);
    ASSERT_TRUE(wrote) << "the child could not open the store";
    // A child that failed to open returns 2 instead, so this proves it was still running with its
    // store open when SIGKILL arrived.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The child never closed its connection, so its writes are still only in the write-ahead log.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "prefs.db-wal"));

    // Created before the reopening, so an error logged while the leftover log is read back would
    // be caught too.
    LogCapture capture;
    SqliteStore::OpenResult result = SqliteStore::Open(folder.Path());
    ASSERT_NE(result.Store, nullptr) << result.Error;
    EXPECT_EQ(result.Store->GetInt("COINS"), 125);
    EXPECT_EQ(result.Store->GetInt("LEVEL"), 7);
    EXPECT_TRUE(capture.Errors().empty());
}

TEST(SqliteStoreIntegrationTests, TwoProcessesWriteToOneFolderAtOnce)
{
    constexpr int Writes = 300;
    TempFolder folder;
    auto [child, pipe] = ForkChild(
        [&](int toParent)
        {
            LogCapture capture;
            SqliteStore::OpenResult result = SqliteStore::Open(folder.Path());
            if (result.Store == nullptr)
            {
                return 2;
            }
            // Sent after the open but before the loop, so the parent starts its own writes while
            // the child is busy with its 300.
            SendByte(toParent);
            for (int write = 0; write < Writes; ++write)
            {
                result.Store->SetInt("CHILD_" + std::to_string(write), write);
            }
            // The capture lives in the child's own memory after the fork, so only the exit code
            // can carry its verdict: 0 for no errors, 1 for logged errors, 2 for a failed open.
            return capture.Errors().empty() ? 0 : 1;
        });
    ASSERT_GT(child, 0);
    bool ready = ReceiveByte(pipe);
    ::close(pipe);

    LogCapture capture;
    SqliteStore::OpenResult result = SqliteStore::Open(folder.Path());
    // A failed open skips the loop instead of ending the test here, because the child still has to
    // be reaped first.
    for (int write = 0; result.Store != nullptr && write < Writes; ++write)
    {
        result.Store->SetInt("PARENT_" + std::to_string(write), write);
    }
    // Wait for the child before any check can end the test and remove the folder under it.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(ready) << "the child could not open the store";
    ASSERT_NE(result.Store, nullptr) << result.Error;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child logged errors";
    EXPECT_TRUE(capture.Errors().empty());
    for (int write = 0; write < Writes; ++write)
    {
        // The default of -1 lies outside the written values 0 to 299. With the usual default of 0,
        // a lost CHILD_0 would pass unnoticed.
        ASSERT_EQ(result.Store->GetInt("CHILD_" + std::to_string(write), -1), write);
        ASSERT_EQ(result.Store->GetInt("PARENT_" + std::to_string(write), -1), write);
    }
}

TEST(SqliteStoreIntegrationTests, AFileThatCannotBeWrittenIsAnOpenErrorNotASilentLoss)
{
    TempFolder folder;
    const std::filesystem::path store = folder.Path() / "prefs.db";
    const std::filesystem::path queue = folder.Path() / "analytics.db";
    {
        // The scope ends the store before the modes change and the bytes are recorded.
        SqliteStore::OpenResult opened = SqliteStore::Open(folder.Path());
        ASSERT_NE(opened.Store, nullptr) << opened.Error;
        opened.Store->SetInt("COINS", 40);
        ASSERT_TRUE(SqliteAnalyticsBackend::Open(folder.Path()).Ok());
    }
    // The folder stays writable, only the two files are not.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    for (const std::filesystem::path& file : {store, queue})
    {
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    }
    const std::string storeBytes = TestFiles::ReadBytes(store);
    const std::string queueBytes = TestFiles::ReadBytes(queue);

    // Root writes whatever the file modes say, so the opening runs in a child that has given up root.
    auto [child, pipe] = ForkChild(
        [&](int toParent)
        {
            // The group goes first, because a process that has given up its root user may no
            // longer change its group. A test run without root skips both calls.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            {
                return 2;
            }
            SqliteStore::OpenResult opened = SqliteStore::Open(folder.Path());
            auto backend = SqliteAnalyticsBackend::Open(folder.Path());
            // One line for each opening, store first. A successful opening would leave its line
            // empty and fail the exact comparison below.
            SendText(toParent, opened.Error + "\n" + (backend.Ok() ? "" : backend.Error()) + "\n");
            return 0;
        });
    ASSERT_GT(child, 0);
    const std::string errors = ReceiveText(pipe);
    ::close(pipe);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not give up root";

    EXPECT_EQ(errors, "Cannot write the store file " + store.string() + ": attempt to write a readonly database\n" +
                          "Cannot write the analytics queue " + queue.string() +
                          ": attempt to write a readonly database\n");
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files.
    EXPECT_TRUE(TestFiles::ReadBytes(store) == storeBytes);
    EXPECT_TRUE(TestFiles::ReadBytes(queue) == queueBytes);
    // Being unwritable must not be treated as damage: the writable folder would have allowed a
    // move.
    EXPECT_TRUE(folder.EntriesStartingWith("prefs.db.damaged-").empty());
    EXPECT_TRUE(folder.EntriesStartingWith("analytics.db.damaged-").empty());
}
