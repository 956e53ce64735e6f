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

} // namespace
