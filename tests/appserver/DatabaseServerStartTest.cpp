/*
 * Calls the server start with a command that merely creates a marker file, so the test can compare
 * the returned value with what was really run. No database server is needed, because the running
 * state is supplied by a callback.
 */
#include "vtx/appserver/DatabaseServerStart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vtx::appserver;

namespace {

TEST(DatabaseServerStart, StartsTheCommandOnlyForAStoppedServerOfThisComputer) {
    // Each of the first four cases fails exactly one condition; the last meets them all.
    const struct {
        const char* name;
        bool withCommand;
        QString serverName;
        bool serverRunning;
        bool started;
    } cases[] = {
        {"NoCommand", false, "127.0.0.1", false, false},
        {"EmbeddedDatabase", true, "local server", false, false},
        {"OtherComputer", true, "data@192.0.2.7", false, false},
        {"AlreadyRunning", true, "127.0.0.1", true, false},
        {"StoppedHere", true, "data@127.0.0.1", false, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString marker = QDir(dir.path()).filePath(QStringLiteral("started"));
        const QString command = c.withCommand ? QStringLiteral("touch \"%1\"").arg(marker) : QString();
        const ServerConnection connection{0, c.serverName, QStringLiteral("Vortanex"), 5432};
        EXPECT_EQ(StartDatabaseServer(command, connection, [&c] { return c.serverRunning; }), c.started)
            << c.name;
        // The command may finish after the call returns, so the marker is awaited for up to 50
        // times 100 ms, five seconds.
        for (int i = 0; i < 50 && c.started && !QFile::exists(marker); ++i)
            QThread::msleep(100);
        EXPECT_EQ(QFile::exists(marker), c.started) << c.name;
    }
}

} // namespace
