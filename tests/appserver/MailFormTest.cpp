/*
 * Tests the mail settings dialog and the scheduler's mail job against a started server, a scratch
 * SQLite database and a local SMTP peer. SetUp fills the database, writes the ini file and starts
 * the server; the tests then drive the widgets and check what reached the database, the peer or
 * the recorded message boxes. Dialogs run modally, so a test schedules its answer with a zero
 * timer before the click that opens the dialog. The form works on the server's own settings
 * dataset, which is why some edits outlive the form.
 */
#include "AppServerTestSupport.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/appserver/TDBDateTimePicker.h"
#include "vtx/appserver/TfrmMail.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/SmtpPeer.h"
#include "vtx/testsupport/TableRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vtx;
using namespace vtx::appserver;

namespace {

const db::TableDef& central(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

// The mail settings form of a window-mode server on a central database with two users and mail settings.
class MailForm : public ::testing::Test {
protected:
    // The order matters: FormCreate comes last because it starts the server from the ini file and
    // the tables prepared above it. No VtxAppServ row is inserted here, yet the tests count on the
    // server having one after its start.
    void SetUp() override {
        auto db = scratch.connect();
        test::createCentralTables(*db,
                                  {"VtxAppServ", "Param", "Eparam", "Mail", "Uis", "Message", "MsgTarget"});
        db::insertRecord(*db, central("Param"), {{"AdrKod", "200027"}, {"DenniTestHlasKdy", QTime(6, 30)}});
        db::insertRecord(*db, central("Uis"),
                         {{"KODUIS", 7}, {"JMENOUIS", "novak"}, {"CELEJMENO", "Jan Novák"}});
        db::insertRecord(*db, central("Uis"),
                         {{"KODUIS", 8}, {"JMENOUIS", "dvorak"}, {"CELEJMENO", "Petr Dvořák"}});
        db::insertRecord(
            *db, central("Eparam"),
            {{"SMTPhost", "127.0.0.1"}, {"SMTPport", peer.port()}, {"SMTPmail", "server@plant.cz"}});
        test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
        ASSERT_TRUE(server.FormCreate());
    }

    db::Database& db() { return *server.nxDbMain(); }
    std::string rows(const char* table, const QStringList& fields) {
        return test::rowsText(test::tableRows(db(), central(table), fields));
    }
    void queue(const QString& subject, const QVariant& send) {
        db::insertRecord(db(), central("Mail"),
                         {{"Subject", subject}, {"Recipients", subject + "@plant.cz"}});
        db().exec(QStringLiteral("UPDATE \"Mail\" SET \"Send\" = ? WHERE \"Subject\" = ?"),
                  {db().dialect().toStorage(*central("Mail").field(QStringLiteral("Send")), send), subject});
    }
    // Answers the address box of the test mail once it is up.
    static void answerAddress(const QString& address) {
        // The zero timer fires in the event loop of the input box, so this must be called before
        // the click that opens it. The ASSERT inside leaves just the lambda, not the test.
        QTimer::singleShot(0, [address] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), QStringLiteral("adresa"));
            EXPECT_EQ(input->labelText(), QStringLiteral("Zadejte mail příjemce"));
            EXPECT_EQ(input->textValue(), QStringLiteral("@"));
            input->setTextValue(address);
            input->accept();
        });
    }

    // Declaration order is construction order: the journal needs the folder's path, and the server
    // needs the folder, the scratch database and the journal. Destruction runs backwards, so the
    // server goes before what it refers to.
    test::SmtpPeer peer;
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    QTemporaryDir folder;
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    AppServer server{{RunMode::Window, folder.path(), {}, {}, scratch.folder()}, journal, nullptr};
    test::ScriptedMessageBoxes boxes;
};

// The scheduler's mail job sends the queue of the connected database and tells the settings row's user.
TEST_F(MailForm, TheMailJobSendsTheQueueAndTellsTheSettingsRowsUser) {
    // The receiver has to be posted before the job runs; user 8 is then the one who gets the
    // message about the failed mail.
    server.tblVtxAppServ()->edit();
    server.tblVtxAppServ()->setValue(QStringLiteral("MessageUIS1"), 8);
    server.postSettingsRow();
    queue(QStringLiteral("refused"), false);
    queue(QStringLiteral("novak"), false);

    // The job reports success although one of its two mails is refused by the peer: the refused
    // row 1 stays queued, row 2 is sent and deleted, and one message goes to user 8.
    EXPECT_TRUE(server.jobs().run(Job::SendMailQueue));

    ASSERT_EQ(peer.received().size(), 1);
    EXPECT_EQ(peer.received()[0]["to"].toString(), QStringLiteral("novak@plant.cz"));
    EXPECT_EQ(rows("Mail", {"ID", "Subject"}), "1|refused");
    EXPECT_EQ(rows("MsgTarget", {"MsgRcp", "MsgAut"}), "8|VtxAppServ");
}

TEST_F(MailForm, TheMainFormsMailButtonOpensItModally) {
    TfrmMain main(server);
    QString opened;
    // The click below does not return until the dialog closes, so the timer has to be armed first.
    // It reads the title and rejects the dialog, which lets the click return with the title filled
    // in.
    QTimer::singleShot(0, [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        opened = modal->windowTitle();
        qobject_cast<QDialog*>(modal)->reject();
    });
    main.btnSMTP->click();
    EXPECT_EQ(opened, QStringLiteral("Nastavení zasílání E-mailu"));
}

TEST_F(MailForm, ListsTheUnsentMailsAndDeletesOne) {
    queue(QStringLiteral("sent"), true);
    queue(QStringLiteral("waiting"), false);
    queue(QStringLiteral("empty"), QVariant()); // Send left empty by its writer: unsent, so listed
    TfrmMail form(server);
    // Changing to this tab opens the mail dataset, and changing back at the end closes it. Of the
    // three rows, the sent one (ID 1) is filtered out, which leaves "1 / 2".
    form.PageControl1->setCurrentWidget(form.TabSheet2);

    ASSERT_TRUE(form.tblMail()->isActive());
    EXPECT_EQ(form.grdMail->model()->rowCount(), 2);
    EXPECT_EQ(form.lblRecNo->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(form.memRecipients->toPlainText(), QStringLiteral("waiting@plant.cz"));
    form.navNext->click();
    EXPECT_EQ(form.memRecipients->toPlainText(), QStringLiteral("empty@plant.cz"));
    // The delete acts on the current row, moved by navNext to "empty" with ID 3. The database
    // keeps rows 1 and 2, and the grid, which hides the sent one, is left with a single row.
    form.navDelete->click();
    EXPECT_EQ(rows("Mail", {"ID", "Subject"}), "1|sent\n2|waiting");
    EXPECT_EQ(form.grdMail->model()->rowCount(), 1);

    form.PageControl1->setCurrentWidget(form.TabSheet1);
    EXPECT_FALSE(form.tblMail()->isActive());
}

TEST_F(MailForm, TheTestMailReachesTheServerAndWritesNothing) {
    TfrmMail form(server);
    answerAddress(QStringLiteral("Jan Novák <novak@plant.cz>"));
    form.btnTest->click();

    // The mail goes straight to the peer without passing through the queue, so both Mail and
    // Message must still be empty afterwards. The confirmation repeats the address as typed,
    // display name included.
    ASSERT_EQ(peer.received().size(), 1);
    EXPECT_EQ(peer.received()[0]["subject"].toString(), QStringLiteral("Testovací mail z Dezadurov"));
    EXPECT_EQ(peer.received()[0]["body"].toString().trimmed(), QStringLiteral("Testovací mail z Dezadurov"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Mail úspěšně odeslán na tyto adresy:\n\rJan Novák <novak@plant.cz>"));
    EXPECT_EQ(rows("Mail", {"ID"}), "");
    EXPECT_EQ(rows("Message", {"MsgID"}), "");
}

TEST_F(MailForm, TheTestMailUsesTheSettingsOnScreenAndTellsAFailure) {
    TfrmMail form(server);
    form.edtSMTPport->setText(QString::number(test::SmtpPeer::closedPort()));
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // make the form take the new value. Eparam still holds the peer's working port: had the stored
    // settings been used, the peer would have received a mail.
    emit form.edtSMTPport->textEdited(form.edtSMTPport->text());
    answerAddress(QStringLiteral("novak@plant.cz"));
    form.btnTest->click();

    EXPECT_TRUE(peer.received().isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Sending mail error: ")))
        << boxes.shown()[0].text.toStdString();
}

TEST_F(MailForm, OkStoresTheSettingsAndZpetDropsThem) {
    {
        TfrmMail form(server);
        EXPECT_EQ(form.edtSMTPhost->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(form.edtSMTPpassword->echoMode(), QLineEdit::Password);
        form.edtSMTPhost->setText(QStringLiteral("smtp.plant.cz"));
        emit form.edtSMTPhost->textEdited(form.edtSMTPhost->text());
        form.BitBtn2->click();
    }
    EXPECT_EQ(rows("Eparam", {"SMTPhost", "SMTPpassword"}), "127.0.0.1|null");
    {
        TfrmMail form(server);
        EXPECT_EQ(form.edtSMTPhost->text(), QStringLiteral("127.0.0.1"));
        form.edtSMTPpassword->setText(QStringLiteral("tajné-heslo"));
        emit form.edtSMTPpassword->textEdited(form.edtSMTPpassword->text());
        form.chkSMTPbezDiakritiky->setChecked(true);
        form.BitBtn1->click();
    }
    EXPECT_EQ(rows("Eparam", {"SMTPhost", "SMTPpassword", "SMTPbezDiakritiky"}),
              "127.0.0.1|tajné-heslo|true");
    // The journal is written in code page 1250, so it is decoded before the search. "heslo" is the
    // plain ASCII tail of the password just stored.
    EXPECT_FALSE(fromCp1250(test::readFile(journal.path())).contains(QStringLiteral("heslo")));
}

TEST_F(MailForm, TheReceiverAndTheMailSwitchEditTheSettingsRowWhichOkDoesNotPost) {
    TfrmMail form(server);
    // The box lists users by their number, so "7" selects Jan Novák, whose full name then appears
    // in the label.
    form.cxDBLookupComboBox2->setCurrentIndex(form.cxDBLookupComboBox2->findText(QStringLiteral("7")));
    EXPECT_EQ(form.lJmenoUIS->text(), QStringLiteral("Jan Novák"));
    form.cxDBCheckBox1->setChecked(true);
    form.BitBtn1->click();

    // OK leaves the server's dataset in Edit with both values pending, so the table still shows
    // nulls. They reach the database when the server posts the row.
    EXPECT_EQ(server.tblVtxAppServ()->state(), db::DatasetState::Edit);
    EXPECT_EQ(rows("VtxAppServ", {"MessageUIS1", "Mail"}), "null|null");
    server.postSettingsRow();
    EXPECT_EQ(rows("VtxAppServ", {"MessageUIS1", "Mail"}), "7|true");
}

TEST_F(MailForm, TheDailyTestMinuteIsStoredByOk) {
    TfrmMail form(server);
    EXPECT_EQ(form.dtpDenniTestHlasKdy->displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(form.dtpDenniTestHlasKdy->time(), QTime(6, 30));
    // The time picker belongs to the Param table, which OK does write, unlike the settings row.
    // The field shows hours and minutes, and the stored value has zero seconds.
    form.dtpDenniTestHlasKdy->setTime(QTime(7, 45));
    form.BitBtn1->click();
    EXPECT_EQ(rows("Param", {"DenniTestHlasKdy"}), "07:45:00.000");
}

} // namespace

namespace {

// A letter typed into a number field is refused there, so nothing the field cannot hold reaches the
// settings row; what is stored is the number the field shows.
TEST_F(MailForm, ANumberFieldTakesOnlyTheNumbersItsFieldHolds) {
    TfrmMain main(server);
    // This test uses real key and mouse events instead of setText and click, so the window is
    // shown first.
    main.show();
    QString port;
    QTimer::singleShot(0, [&port] {
        auto* form = qobject_cast<TfrmMail*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QLineEdit* edit = form->edtSMTPport;
        edit->selectAll();
        // The selected old port is replaced by the first key. The letters a and x are refused,
        // which leaves 6553; a further 6 would make 65536, one above the limit, so it is refused
        // too. Typed keys emit textEdited themselves, so no signal is sent by hand.
        QTest::keyClicks(edit, QStringLiteral("6a5x53"));
        port = edit->text();
        QTest::keyClicks(edit, QStringLiteral("6"));
        EXPECT_EQ(edit->text(), port) << "65535 is the most the port holds";
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(main.btnSMTP, Qt::LeftButton);
    EXPECT_EQ(port, QStringLiteral("6553"));
    EXPECT_EQ(rows("Eparam", {"SMTPport"}), "6553");
}

} // namespace
