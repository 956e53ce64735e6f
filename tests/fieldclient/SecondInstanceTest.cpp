#include "vtx/testsupport/FileModes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Two real KivoVTX processes on the test's own home: the second ends at once and leaves the first running.
TEST(KivoVTX, SecondInstanceEndsAtOnceWhileTheFirstRuns) {
    const QString lock = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                             .filePath(QStringLiteral("Qorv-AppMutex.lock"));
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(VTX_KIVOVTX), {});
    ASSERT_TRUE(first.waitForStarted());
    for (int i = 0; i < 100 && !QFile::exists(lock); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(lock)) << "the first instance never took the lock";

    QProcess second;
    second.start(QStringLiteral(VTX_KIVOVTX), {});
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

// Without a display: the usage, and the exit code of success, before anything starts.
TEST(KivoVTX, HelpPrintsTheUsageAndEndsWithSuccess) {
    QProcess help;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    help.setProcessEnvironment(environment);
    help.start(QStringLiteral(VTX_KIVOVTX), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(10000));
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().startsWith("Usage: KivoVTX ")) << "usage";
}

// The umask a running process has, from the kernel's status of it; -1 when it cannot be read.
int umaskOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // /proc files tell no size, so they are read whole rather than up to their end.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Umask:"))
            return line.mid(6).trimmed().toInt(nullptr, 8);
    return -1;
}

// The process whose id the lock file names (its first line); 0 when there is none.
qint64 lockHolder(const QString& lock) {
    QFile file(lock);
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
}

// Whatever KivoVTX creates is its user's only, also the files whose mode it leaves to the umask.
TEST(KivoVTX, RunsWithAnOwnerOnlyUmaskAndAPrivateLock) {
    const QString lock = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                             .filePath(QStringLiteral("Qorv-AppMutex.lock"));
    const vtx::test::PermissiveUmask umask;
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(VTX_KIVOVTX), {});
    ASSERT_TRUE(first.waitForStarted());
    for (int i = 0; i < 100 && lockHolder(lock) != first.processId(); ++i)
        QThread::msleep(100);
    ASSERT_EQ(lockHolder(lock), first.processId()) << "the instance never took the lock";
    EXPECT_EQ(umaskOf(first.processId()), 077);
    EXPECT_EQ(vtx::test::fileMode(lock), 0600);
    first.kill();
    first.waitForFinished();
}

} // namespace
