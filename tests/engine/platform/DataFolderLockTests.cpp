/*
 * Checks that a data folder has one holder at a time across processes. A forked child takes the
 * lock and sleeps, the parent is refused, and once the child is killed the parent gets the lock.
 */
#include "engine/platform/DataFolderLock.h"

#include "ForkedChild.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

TEST(DataFolderLockTests, OneHolderAtATimeAndTheLockGoesWithAProcessThatDies)
{
    TempFolder folder;
    auto [child, pipe] = ForkChild(
        [&](int toParent)
        {
            Result<DataFolderLock> lock = DataFolderLock::Acquire(folder.Path());
            // Sent only after Acquire has returned, so the parent cannot try first and win the
            // lock.
            SendByte(toParent);
            for (;;)
            {
                ::pause();
            }
            // Never reached, but it gives the lambda the int that ForkChild passes to _exit.
            return lock ? 0 : 1;
        });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(ReceiveByte(pipe));
    ::close(pipe);

    Result<DataFolderLock> second = DataFolderLock::Acquire(folder.Path());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.Error(), "The game is already running with the data folder " + folder.Path().string());

    // However the holder ends, the system lets go of its lock.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has returned, so the child is gone before this attempt.
    Result<DataFolderLock> after = DataFolderLock::Acquire(folder.Path());
    EXPECT_TRUE(after) << after.Error();
    EXPECT_TRUE(folder.EntriesStartingWith("").empty()) << "locking leaves nothing in the folder";
}

TEST(DataFolderLockTests, AFolderThatCannotBeOpenedIsOneLine)
{
    TempFolder folder;
    Result<DataFolderLock> lock = DataFolderLock::Acquire(folder.Path() / "missing");
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.Error(),
              "Cannot lock the data folder " + (folder.Path() / "missing").string() + ": No such file or directory");
}
