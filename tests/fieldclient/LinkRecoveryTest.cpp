/*
 * Tests how the field client regains its local database after the file vanishes under an open
 * connection. The fixture opens the database in a temporary directory, and losing the link means
 * renaming that file away. A recording host logs the screen calls made during recovery, while
 * scripted boxes collect the warnings. Tests time the file's return through a hook that runs
 * inside an attempt, so a recovery can be caught halfway. Telling a lost link from other errors is
 * checked without the fixture.
 */
#include "vtx/fieldclient/LinkRecovery.h"

#include "FreshSettingsKey.h"
#include "NoDetectionDialog.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class RecordingHost final : public ScreenHost {
public:
    QStringList events;
    std::function<void()> onHide; // runs as each attempt starts
    void hideScreen(const QString& tab) override {
        events << QStringLiteral("hide ") + tab;
        // Tests that set no hook leave it empty, and calling an empty std::function would throw.
        if (onHide)
            onHide();
    }
    void showMenuPanel() override { events << QStringLiteral("menu"); }
    void reopenScreen(const QString& tab) override { events << QStringLiteral("reopen ") + tab; }
};

class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connections.OtevritLokalniDB());
        // Recovery hides and reopens the tab named here, so this name is expected in the host's
        // events.
        recovery.AktualniZalozka = QStringLiteral("TabNoveHlas");
    }
    QString file() const { return QDir(data.path()).filePath(QStringLiteral("Vortanex.db")); }
    // Takes the working copy away as a pulled drive would, keeping its content to bring back.
    void loseLink() { ASSERT_TRUE(QFile::rename(file(), file() + QStringLiteral(".away"))); }
    // With nothing to bring back the rename just fails, so a repeated call does no harm.
    void restoreLink() { QFile::rename(file() + QStringLiteral(".away"), file()); }

    // Members are destroyed in reverse order, so the directory outlives the connections opened in
    // it, and recovery goes before the connections and host it was given.
    QTemporaryDir data;
    test::NoDetectionDialog chooser;
    test::ScriptedMessageBoxes boxes;
    DatabaseConnections connections{{freshProgramKey(), {}, {}, data.path()}, chooser};
    RecordingHost host;
    LinkRecovery recovery{connections, host};
};

TEST_F(Recovery, LinkBackReopensTheScreenWithoutAWord) {
    loseLink();
    restoreLink();
    connections.NxDbMain()->exec(QStringLiteral("SELECT 1")).finish();
    recovery.recover();
    EXPECT_EQ(host.events, QStringList({"hide TabNoveHlas", "menu", "reopen TabNoveHlas"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(recovery.ObnovaSpojeni);
}

TEST_F(Recovery, LinkStillDownWarnsAndTriesAgainUntilItIsBack) {
    loseLink();
    int attempts = 0;
    // Attempts 1 and 2 find the file missing and warn once each. The third hide brings it back
    // before that attempt reconnects, hence two boxes for three attempts.
    host.onHide = [&] {
        if (++attempts == 3)
            restoreLink();
    };
    recovery.TimerKontrolaSpojeniTimer();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nepodařilo se obnovit spojení na lokální DB KivoVTX!\n"
                                                    "Nyní dojde k dalšímu pokusu o obnovení spojení."));
    EXPECT_EQ(host.events.last(), QStringLiteral("reopen TabNoveHlas"));
    EXPECT_TRUE(connections.lokalniSpojeniZije());
    EXPECT_FALSE(recovery.ObnovaSpojeni);
}

TEST_F(Recovery, NoSecondRecoveryWhileOneRuns) {
    loseLink();
    // Both calls arrive while the outer recovery is still inside hideScreen. If either started a
    // recovery of its own, the list below would hold a second hide.
    host.onHide = [&] {
        recovery.recover();                   // an error raised by a screen during the recovery
        recovery.TimerKontrolaSpojeniTimer(); // the timer firing while a box is open
        restoreLink();
    };
    recovery.recover();
    EXPECT_EQ(host.events, QStringList({"hide TabNoveHlas", "menu", "reopen TabNoveHlas"}));
}

TEST(LostLocalLink, RecognisedByErrorCodeOrMessage) {
    EXPECT_TRUE(LinkRecovery::isLostLocalLink(Error(ErrorCode::LinkLost, QStringLiteral("gone"))));
    EXPECT_TRUE(LinkRecovery::isLostLocalLink(std::runtime_error("LostComLocalDB")));
    // The code decides for an Error: with Sql, the marker text in the message does not make it a
    // lost link.
    EXPECT_FALSE(LinkRecovery::isLostLocalLink(Error(ErrorCode::Sql, QStringLiteral("LostComLocalDB x"))));
}

} // namespace
