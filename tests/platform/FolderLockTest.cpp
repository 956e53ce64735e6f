// The advisory lock on a folder: one holder at a time, across processes, released by the holder's end.

#include "vtx/platform/FolderLock.h"

#include "vtx/platform/Error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtx;

namespace {

// Whether a child process gets the lock; the child ends without running anything of the test program.
bool childGetsLock(const QString& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        FolderLock lock(folder);
        ::_exit(lock.tryLock() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(FolderLock, OneHolderAtATimeAndNothingWrittenIntoTheFolder) {
    QTemporaryDir folder;
    {
        FolderLock first(folder.path());
        ASSERT_TRUE(first.tryLock());
        EXPECT_TRUE(first.tryLock());
        FolderLock second(folder.path());
        EXPECT_FALSE(second.tryLock());
        EXPECT_FALSE(childGetsLock(folder.path()));
        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    EXPECT_TRUE(childGetsLock(folder.path()));
}

TEST(FolderLock, ReleasedWhenTheHolderEndsWithoutUnlocking) {
    QTemporaryDir folder;
    const pid_t holder = ::fork();
    if (holder == 0) {
        auto* lock = new FolderLock(folder.path());
        ::_exit(lock->tryLock() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FolderLock lock(folder.path());
    EXPECT_TRUE(lock.tryLock());
}

TEST(FolderLock, AMissingFolderIsAnError) {
    QTemporaryDir folder;
    FolderLock lock(folder.filePath(QStringLiteral("missing")));
    EXPECT_THROW(lock.tryLock(), Error);
}
