#include "engine/core/Log.h"
#include "engine/platform/SqliteStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Forks a child that runs `work` with the write end of a pipe and then ends with the status `work` returns; the
// parent gets the child's id and the read end.
template <typename Work>
std::pair<pid_t, int> ForkChild(Work work)
{
    int ends[2];
    if (::pipe(ends) != 0)
    {
        return {-1, -1};
    }
    pid_t child = ::fork();
    if (child == 0)
    {
        ::close(ends[0]);
        // _exit: the child must not run the test framework's or the parent's clean-up.
        ::_exit(work(ends[1]));
    }
    ::close(ends[1]);
    return {child, ends[0]};
}

bool SendByte(int pipe)
{
    char byte = 1;
    return ::write(pipe, &byte, 1) == 1;
}

bool ReceiveByte(int pipe)
{
    char byte = 0;
    return ::read(pipe, &byte, 1) == 1;
}
} // namespace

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
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The child never closed its connection, so its writes are still only in the write-ahead log.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "prefs.db-wal"));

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
            SendByte(toParent);
            for (int write = 0; write < Writes; ++write)
            {
                result.Store->SetInt("CHILD_" + std::to_string(write), write);
            }
            return capture.Errors().empty() ? 0 : 1;
        });
    ASSERT_GT(child, 0);
    bool ready = ReceiveByte(pipe);
    ::close(pipe);

    LogCapture capture;
    SqliteStore::OpenResult result = SqliteStore::Open(folder.Path());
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
        ASSERT_EQ(result.Store->GetInt("CHILD_" + std::to_string(write), -1), write);
        ASSERT_EQ(result.Store->GetInt("PARENT_" + std::to_string(write), -1), write);
    }
}
