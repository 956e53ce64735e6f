/*
 * Plays the first and the second program instance within one process: the holder acquires a named
 * lock, a second object is refused, and sendToFirst delivers a text to the holder's
 * messageReceived signal. Further tests check release on destruction, file modes in the runtime
 * folder and a socket path that cannot be used. The tests use different lock names, so they do not
 * disturb one another.
 */
#include "vtx/platform/SingleInstance.h"

#include "vtx/testsupport/FileModes.h"

#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

QString runtimeFile(const QString& name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(name);
}

// A Qt message handler is a plain function pointer and cannot capture, so the texts go to this
// shared list.
QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        warnings << message;
}

} // namespace

TEST(SingleInstance, SecondHolderIsRefusedAndItsMessageReachesTheFirst) {
    SingleInstance first(QStringLiteral("TestMutex"));
    ASSERT_TRUE(first.acquire());
    SingleInstance second(QStringLiteral("TestMutex"));
    EXPECT_FALSE(second.acquire());

    QString received;
    QEventLoop loop;
    QObject::connect(&first, &SingleInstance::messageReceived, &loop, [&](const QString& m) {
        received = m;
        loop.quit();
    });
    // Ends the wait after five seconds; received then stays empty and the comparison fails instead
    // of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    ASSERT_TRUE(
        SingleInstance::sendToFirst(QStringLiteral("TestMutex"), QStringLiteral("VtxAppServShowMainForm")));
    loop.exec();
    EXPECT_EQ(received, QStringLiteral("VtxAppServShowMainForm"));
}

TEST(SingleInstance, LockIsFreeAgainOnceTheHolderIsGone) {
    {
        SingleInstance holder(QStringLiteral("TestMutex2"));
        ASSERT_TRUE(holder.acquire());
    }
    SingleInstance next(QStringLiteral("TestMutex2"));
    EXPECT_TRUE(next.acquire());
    EXPECT_FALSE(SingleInstance::sendToFirst(QStringLiteral("NobodyHoldsThis"), QStringLiteral("x"), 200));
}

// The lock and the socket live in the user's runtime folder, which no other user can enter, and are the
// owner's only themselves.
TEST(SingleInstance, LockAndSocketAreTheOwnersOnlyInTheRuntimeFolder) {
    const test::PermissiveUmask umask;
    SingleInstance holder(QStringLiteral("TestMutex3"));
    ASSERT_TRUE(holder.acquire());
    EXPECT_EQ(test::fileMode(runtimeFile(QStringLiteral("Qorv-TestMutex3.lock"))), 0600);
    const int socketMode = test::fileMode(runtimeFile(QStringLiteral("Qorv-TestMutex3.socket")));
    EXPECT_NE(socketMode, -1);
    // No bit for group or others may be set: 0700 passes, while 0755 would leave 055.
    EXPECT_EQ(socketMode & 077, 0);
    EXPECT_EQ(QDir(QDir::tempPath())
                  .entryList({QStringLiteral("Qorv-TestMutex3*")}, QDir::System | QDir::AllEntries),
              QStringList());
}

TEST(SingleInstance, SocketThatCannotBeListenedOnIsReportedAndTheLockHolds) {
    const QString socket = runtimeFile(QStringLiteral("Qorv-TestMutex4.socket"));
    // A non-empty folder takes the socket's place, which neither unlink nor rmdir can clear.
    ASSERT_TRUE(QDir().mkpath(socket + QStringLiteral("/taken")));
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    SingleInstance holder(QStringLiteral("TestMutex4"));
    const bool acquired = holder.acquire();
    // Restored before the assertions, since a failing ASSERT_EQ leaves the function at once.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(acquired);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("single instance TestMutex4: cannot listen on %1: ").arg(socket)))
        << warnings[0].toStdString();
}
