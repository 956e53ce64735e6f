// Scripts started detached in their folder: found whatever the letter case, run themselves when executable,
// else through /bin/sh, not waited for, and false only when no process started.

#include "vtx/platform/DetachedStart.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

void writeScript(const QString& path, const QByteArray& text, bool executable) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// What the script wrote into the file, once it is there (the start does not wait for it).
QByteArray awaitFile(const QString& path) {
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(20)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            if (text.endsWith('\n'))
                return text;
        }
    }
    return {};
}

TEST(DetachedStart, FindsTheFileWhateverTheCase) {
    QTemporaryDir dir;
    writeScript(dir.filePath(QStringLiteral("VORTANEX.bat")), "", false);
    EXPECT_EQ(findFileIgnoringCase(dir.path(), QStringLiteral("vortanex.BAT")),
              dir.filePath(QStringLiteral("VORTANEX.bat")));
    EXPECT_EQ(findFileIgnoringCase(dir.path(), QStringLiteral("other.bat")), std::nullopt);
}

struct ScriptCase {
    const char* text;
    bool executable;
    const char* wrote;
};

TEST(DetachedStart, RunsAScriptInItsFolderWithoutWaiting) {
    const ScriptCase cases[] = {
        {"#!/bin/sh\nsleep 2\npwd > ran.txt\n", true, "itself"},
        {"sleep 2\npwd > ran.txt\n", false, "through /bin/sh"},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.wrote);
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("vortanex.BAT"));
        writeScript(script, c.text, c.executable);
        QDeadlineTimer quick(1500);
        ASSERT_TRUE(startScriptDetached(script));
        EXPECT_FALSE(quick.hasExpired()) << "not waited for";
        EXPECT_EQ(awaitFile(dir.filePath(QStringLiteral("ran.txt"))),
                  QDir(dir.path()).canonicalPath().toUtf8() + '\n');
    }
}

TEST(DetachedStart, AScriptWhoseProgramCannotRunIsNotStarted) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("vortanex.bat"));
    writeScript(script, "#!/no/such/interpreter\n", true);
    EXPECT_FALSE(startScriptDetached(script));
}

} // namespace
