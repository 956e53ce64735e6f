/*
 * Checks where the journal file lies, when it takes text and which bytes it holds. Single lines
 * are dropped while the journal is closed, whereas a group opens the file for itself and leaves it
 * closed again. A failed open goes to a callback instead of an exception, and stamps have a fixed
 * day-first form.
 */
#include "vtx/appserver/EventLog.h"

#include "AppServerTestSupport.h"
#include "vtx/platform/CodePage.h"

#include <QDir>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

TEST(EventLog, LivesInConfigDirOrElseInTheProgramFolder) {
    QTemporaryDir program, config;
    EXPECT_EQ(EventLog::EventLogPath(program.path()),
              QDir(program.path()).filePath(QStringLiteral("VtxAppServ.txt")));
    // Takes effect when constructed, so the check above still sees the program folder.
    const test::ConfigDirSetting setting(config.path());
    EXPECT_EQ(EventLog::EventLogPath(program.path()),
              QDir(config.path()).filePath(QStringLiteral("VtxAppServ.txt")));
}

TEST(EventLog, NewJournalStartsWithItsPathAndTakesLinesOnlyWhileOpen) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("VtxAppServ.txt"));
    EventLog journal(path);
    journal.WriteEventLog(QStringLiteral("lost"));
    ASSERT_TRUE(journal.OpenEventLog());
    journal.WriteEventLog(QStringLiteral("Mail (denní test) 1x denně enabled"));
    journal.CloseEventLog();
    journal.WriteEventLog(QStringLiteral("lost too"));
    journal.writeGroup({QStringLiteral("Import neproběhl v pořádku!"), QStringLiteral("důvod")});
    EXPECT_FALSE(journal.isOpen());
    // The file was opened twice, once by OpenEventLog and once by writeGroup, yet the path header
    // stands there once: it belongs to a new file.
    EXPECT_EQ(test::readFile(path),
              toCp1250(QStringLiteral("Soubor %1\r\n\r\nMail (denní test) 1x denně enabled\r\n"
                                      "Import neproběhl v pořádku!\r\ndůvod\r\n")
                           .arg(path)));
}

TEST(EventLog, FailureToOpenIsReportedAndWritesNothing) {
    QTemporaryDir dir;
    EventLog journal(QDir(dir.path()).filePath(QStringLiteral("missing/VtxAppServ.txt")));
    QStringList reported;
    journal.onOpenFailure = [&reported](const QString& error) { reported << error; };
    EXPECT_FALSE(journal.OpenEventLog());
    journal.writeGroup({QStringLiteral("x")});
    // One report comes from OpenEventLog and the second from writeGroup, which tries to open the
    // journal itself.
    EXPECT_EQ(reported.size(), 2);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("missing/VtxAppServ.txt")));
}

TEST(EventLog, StampsHaveOneFixedForm) {
    const QDateTime moment(QDate(2027, 2, 1), QTime(6, 5, 4));
    EXPECT_EQ(journalDateTime(moment), QStringLiteral("01.02.2027 06:05:04"));
    EXPECT_EQ(journalTime(QTime(18, 0, 9)), QStringLiteral("18:00:09"));
}

} // namespace
