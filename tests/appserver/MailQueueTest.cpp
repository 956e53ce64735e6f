/*
 * Tests the sending of the mail queue with SendMailQueue, on the database engines the suite is
 * instantiated for, against a local SMTP peer that records what it receives. A test stores the
 * settings, queues rows, calls run and then compares the peer's mails, the remaining rows, the
 * internal messages and the journal. Sent rows disappear; rows whose sending failed stay and get a
 * time stamp. The clock is set by hand, so stamps can be compared exactly. Plain tests at the end
 * cover the address parser and the text and file name helpers without a database.
 */
#include "vtx/appserver/MailQueue.h"

#include "AppServerTestSupport.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/MailAddresses.h"
#include "vtx/appserver/MailSettings.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/SmtpPeer.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/translations/MessageTable.h"

#include <QJsonArray>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

const db::TableDef& central(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

// Twelve rounds of all 256 byte values give 3072 bytes, with NUL, CR and LF among them. An
// attachment that was treated as text, cut at a zero byte or had its line ends changed would not
// compare equal.
QByteArray everyByte() {
    QByteArray bytes;
    for (int round = 0; round < 12; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(static_cast<char>(b));
    return bytes;
}

// Both texts hold accented letters that fit ISO-8859-2. The second line of the body mixes in
// letters such as Ä and ľ that the Czech stripping has to leave alone.
const QString kCzechSubject = QStringLiteral("Seznam nevyřízených hlášení");
const QString kCzechBody = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy.\nÄ ö ľ ô zůstávají.");

// The queue, the mail settings and the internal messages on a fresh central database, sent to a real SMTP
// server on 127.0.0.1.
class MailQueueRun : public test::EngineTest {
protected:
    // The base SetUp comes first because db() belongs to it, and the tables are created before the
    // datasets on them are built.
    void SetUp() override {
        EngineTest::SetUp();
        test::createCentralTables(db(), {"Mail", "Eparam", "Message", "MsgTarget"});
        Eparam = std::make_unique<db::Dataset>(db(), central("Eparam"));
        Message = std::make_unique<db::Dataset>(db(), central("Message"));
        MsgTarget = std::make_unique<db::Dataset>(db(), central("MsgTarget"));
        journal = std::make_unique<EventLog>(dir.filePath(QStringLiteral("VtxAppServ.txt")));
    }

    // Entries in more replace the defaults with the same key. Each call inserts another Eparam
    // row, so a test that changes the settings deletes the old row first or updates it.
    void settings(int port, const QVariantMap& more = {}) {
        QVariantMap values{{"SMTPhost", "127.0.0.1"},
                           {"SMTPport", port},
                           {"SMTPmail", "server@plant.cz"},
                           {"SMTPname", "Údržba Vortanex"}};
        values.insert(more);
        db::insertRecord(db(), central("Eparam"), values);
    }

    void queue(const QString& recipients, const QString& subject, const QString& body = {},
               const QString& attachment = {}, const QByteArray& file = {}) {
        db::insertRecord(db(), central("Mail"),
                         {{"Sender", "job@plant.cz"},
                          {"Recipients", recipients},
                          {"Subject", subject},
                          {"Body", body},
                          {"Attachment", attachment},
                          {"File", file}});
    }

    // MessageUIS1 is the user told about failures; without one, no internal message is written.
    // The attachment folder is worked out again on each call, so changing attachName between runs
    // takes effect.
    void run(std::optional<int> MessageUIS1 = std::nullopt) {
        SendMailQueue({db(), *Eparam, *Message, *MsgTarget, *journal, clock, attach(), MessageUIS1});
    }

    QString attach() const { return dir.filePath(attachName); }

    // DateTime is the telling column: null means no failed sending was recorded for the row, a
    // time means one was.
    std::string queueRows() {
        return test::rowsText(test::tableRows(db(), central("Mail"), {"ID", "Subject", "Send", "DateTime"}));
    }

    QString journalText() const { return fromCp1250(test::readFile(journal->path())); }

    // The folder is declared before the journal kept in it, so it is removed after the journal
    // object is gone.
    QTemporaryDir dir;
    QString attachName = QStringLiteral("Attach");
    // Time stands still unless a test advances it, which is why the expected stamps are the
    // literal 06:30.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(6, 30))};
    std::unique_ptr<db::Dataset> Eparam, Message, MsgTarget;
    std::unique_ptr<EventLog> journal;
};

TEST_P(MailQueueRun, DeliversEveryUnsentMailOverOneConnectionAndDeletesThem) {
    test::SmtpPeer peer;
    settings(peer.port());
    const QByteArray blob = everyByte();
    queue(QStringLiteral("Jan Novák <novak@plant.cz>, dvorak@plant.cz"), kCzechSubject, kCzechBody,
          QStringLiteral("Seznam.pdf"), blob);
    queue(QStringLiteral("\"Svoboda, Petr\" <svoboda@plant.cz>"), QStringLiteral("Druhý"),
          QStringLiteral("text"));
    // A writer that left Send empty: the row is unsent all the same.
    db().exec(QStringLiteral("UPDATE \"Mail\" SET \"Send\" = NULL WHERE \"Subject\" = ?"),
              {QStringLiteral("Druhý")});

    // One run takes both rows: the first with two recipients and a binary attachment, the second
    // with a comma inside a quoted name and an empty Send.
    run();

    const QList<QJsonObject> mails = peer.received();
    ASSERT_EQ(mails.size(), 2);
    const QJsonObject& first = mails[0];
    EXPECT_EQ(first["mail_from"].toString(), QStringLiteral("server@plant.cz"));
    EXPECT_EQ(first["from"].toString(), QStringLiteral("Údržba Vortanex <server@plant.cz>"));
    EXPECT_EQ(first["to"].toString(), QStringLiteral("Jan Novák <novak@plant.cz>, dvorak@plant.cz"));
    // The To header keeps the display names, while the envelope holds bare addresses, one per
    // recipient.
    EXPECT_EQ(first["rcpt_tos"].toArray(), QJsonArray({"novak@plant.cz", "dvorak@plant.cz"}));
    EXPECT_EQ(first["subject"].toString(), kCzechSubject);
    // The body is trimmed because line ends at its close are no part of what is compared.
    EXPECT_EQ(first["body"].toString().trimmed(), kCzechBody);
    EXPECT_EQ(first["body_charset"].toString(), QStringLiteral("iso-8859-2"));
    EXPECT_TRUE(first["auth_login"].isNull()) << "no AUTH without a user name or password";
    const QJsonArray attachments = first["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), QStringLiteral("Seznam.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["content"].toString().toLatin1()), blob);
    EXPECT_EQ(test::readFile(attach() + QStringLiteral("/Seznam.pdf")), blob) << "the attachment stays";

    EXPECT_EQ(mails[1]["to"].toString(), QStringLiteral("\"Svoboda, Petr\" <svoboda@plant.cz>"));
    EXPECT_EQ(mails[1]["subject"].toString(), QStringLiteral("Druhý"));
    // The client's port identifies the connection: a second connection would have come from a
    // different one.
    EXPECT_EQ(mails[1]["client_port"], first["client_port"]) << "one connection for the run";
    EXPECT_EQ(queueRows(), "");
}

TEST_P(MailQueueRun, StripsTheCzechLettersWhenAsked) {
    test::SmtpPeer peer;
    settings(peer.port(), {{"SMTPbezDiakritiky", true}});
    queue(QStringLiteral("novak@plant.cz"), kCzechSubject, kCzechBody);

    run();

    const QList<QJsonObject> mails = peer.received();
    ASSERT_EQ(mails.size(), 1);
    // Stripping covers both subject and body, but just the Czech letters: ř becomes r, while Ä ö ľ
    // ô in the body stay as they were.
    EXPECT_EQ(mails[0]["subject"].toString(), QStringLiteral("Seznam nevyrizenych hlaseni"));
    EXPECT_EQ(mails[0]["body"].toString().trimmed(),
              QStringLiteral("Prilis zlutoucky kun upel dabelske ody.\nÄ ö ľ ô zustavaji."));
}

TEST_P(MailQueueRun, ARefusedMailStaysQueuedAndIsToldOnceWhileTheNextIsSent) {
    test::SmtpPeer peer;
    settings(peer.port());
    queue(QStringLiteral("refused@plant.cz"), QStringLiteral("Nedoručitelný"));
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("Doručitelný"));

    // The first run fails on row 1, stamps it, journals it and tells user 7, then goes on to row
    // 2. The second run, on a later clock, finds the stamp and adds no message and no journal
    // line.
    run(7);
    clock.advance(60);
    run(7);

    ASSERT_EQ(peer.received().size(), 1);
    EXPECT_EQ(peer.received()[0]["subject"].toString(), QStringLiteral("Doručitelný"));
    // The stamp is still that of the first run, although the clock was moved on before the second.
    EXPECT_EQ(queueRows(), "1|Nedoručitelný|false|2026-03-02T06:30:00.000");
    const auto messages = test::tableRows(db(), central("Message"),
                                          {"MsgID", "MsgObject", "MsgText", "MsgCreateTime", "MsgAut"});
    ASSERT_EQ(messages.size(), 1) << "one message for the row, not one per run";
    EXPECT_EQ(messages[0][1].toString(), QStringLiteral("Chyba zaslání mailu z VtxAppServ !!!"));
    // The message text begins with the error, whose wording is not fixed here, and ends with a
    // separator and the mail's subject, so the reader can tell which mail failed.
    EXPECT_TRUE(messages[0][2].toString().endsWith(QStringLiteral("\n\r==========\n\rNedoručitelný")));
    EXPECT_TRUE(messages[0][4].isNull());
    // MsgID links the target row to its message, so the expected text takes it from the message
    // just read. The author stands in this row, while MsgAut of the message itself is null.
    EXPECT_EQ(
        test::rowsText(test::tableRows(db(), central("MsgTarget"),
                                       {"MsgID", "MsgRcp", "MsgCreateTime", "MsgAut", "MsgUIS", "IsRead"})),
        messages[0][0].toString().toStdString() + "|7|2026-03-02T06:30:00.000|VtxAppServ|0|null");
    EXPECT_EQ(journalText().count(QStringLiteral("Chyba zaslání mailu z VtxAppServ !!! ID 1: ")), 1);
}

TEST_P(MailQueueRun, WithoutAReceiverAFailedMailOnlyGetsItsTime) {
    test::SmtpPeer peer;
    settings(peer.port());
    queue(QStringLiteral("refused@plant.cz"), QStringLiteral("Nedoručitelný"));

    run(std::nullopt);

    // The stamp is set even when nobody is to be told, so the row is marked in the same way as
    // with a receiver.
    EXPECT_EQ(queueRows(), "1|Nedoručitelný|false|2026-03-02T06:30:00.000");
    EXPECT_TRUE(test::tableRows(db(), central("Message"), {"MsgID"}).isEmpty());
}

TEST_P(MailQueueRun, AnUnreachableServerLosesNothing) {
    settings(test::SmtpPeer::closedPort());
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("Čeká"), {}, QStringLiteral("a.txt"), "obsah");

    run(7);

    // A failed connection is treated like a refused mail: the row stays with its time, one journal
    // line names its ID, and user 7 gets one message.
    EXPECT_EQ(queueRows(), "1|Čeká|false|2026-03-02T06:30:00.000");
    EXPECT_TRUE(journalText().contains(QStringLiteral("Chyba zaslání mailu z VtxAppServ !!! ID 1: ")))
        << journalText().toStdString();
    EXPECT_EQ(test::tableRows(db(), central("MsgTarget"), {"MsgID"}).size(), 1);
}

TEST_P(MailQueueRun, LogsInWhenAUserOrPasswordIsSetAndNeverJournalsThePassword) {
    test::SmtpPeer peer({.user = QStringLiteral("mailer"), .password = QStringLiteral("tajné-heslo")});
    settings(peer.port(), {{"SMTPuserID", "mailer"}, {"SMTPpassword", "tajné-heslo"}});
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("S přihlášením"));
    run();
    ASSERT_EQ(peer.received().size(), 1);
    EXPECT_EQ(peer.received()[0]["auth_login"].toString(), QStringLiteral("mailer"));

    // Changing the table directly shows that a run reads the settings afresh: with the earlier
    // password the second mail would have gone out.
    db().exec(QStringLiteral("UPDATE \"Eparam\" SET \"SMTPpassword\" = ?"), {QStringLiteral("špatné-heslo")});
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("Špatné heslo"));
    run();
    EXPECT_EQ(peer.received().size(), 1);
    // The deleted first row's ID is not given out again, so the failed mail has ID 2.
    EXPECT_EQ(queueRows(), "2|Špatné heslo|false|2026-03-02T06:30:00.000");
    // The journal must hold something first, or the search below would prove nothing. "heslo"
    // occurs in the right and the wrong password alike, so one search covers both.
    EXPECT_FALSE(journalText().isEmpty());
    EXPECT_FALSE(journalText().contains(QStringLiteral("heslo")));
}

// ISO-8859-2 where the text fits it; what it cannot hold (an en dash, Czech quotes) goes in UTF-8, headers
// as encoded words that never split a character.
TEST_P(MailQueueRun, TextOutsideIso88592GoesAsUtf8AndLosesNothing) {
    test::SmtpPeer peer;
    settings(peer.port());
    // In UTF-8 this subject is too long for a single encoded word, which may have at most 75
    // characters, so it has to be split, and a split inside a two-byte letter would garble it.
    const QString subject = QStringLiteral("Plán údržby – „týden 12“ – žluťoučký kůň úpěl ďábelské ódy");
    const QString body = QStringLiteral("Stroj „Lis 4“ – hotovo.\nPříliš žluťoučký kůň.");
    queue(QStringLiteral("novak@plant.cz"), subject, body);
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("Bez pomlčky"), kCzechBody);

    run();

    const QList<QJsonObject> mails = peer.received();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0]["subject"].toString(), subject);
    EXPECT_EQ(mails[0]["body"].toString().trimmed(), body);
    EXPECT_EQ(mails[0]["body_charset"].toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(mails[1]["subject"].toString(), QStringLiteral("Bez pomlčky"));
    // The charset is chosen mail by mail: the dash in the first mail does not push the second one,
    // sent in the same run, to UTF-8.
    EXPECT_EQ(mails[1]["body_charset"].toString(), QStringLiteral("iso-8859-2"));
}

// STARTTLS whenever the server offers it, its certificate verified; the password goes only under TLS or to a
// server that offers none, never over a connection whose STARTTLS failed.
TEST_P(MailQueueRun, StartTlsWhenOfferedAndNoPasswordOverAFailedOne) {
    using Tls = test::SmtpPeer::Options::Tls;
    // Of the four cases, two send. An unknown certificate and a refused STARTTLS both stop the
    // mail, the latter even though the certificate is named as the CA, while a server that offers
    // no TLS gets mail and password in the clear.
    const struct {
        const char* what;
        Tls tls;
        bool trusted; // the peer's certificate is named as the CA
        bool sent;
    } cases[] = {
        {"STARTTLS with a trusted certificate", Tls::StartTls, true, true},
        {"STARTTLS with a certificate nobody vouches for", Tls::StartTls, false, false},
        {"STARTTLS offered and refused", Tls::RefusedStartTls, true, false},
        {"no STARTTLS offered", Tls::None, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::SmtpPeer peer(
            {.user = QStringLiteral("mailer"), .password = QStringLiteral("tajné-heslo"), .tls = c.tls});
        if (c.trusted)
            qputenv("VTX_SMTP_CA_FILE", QFile::encodeName(peer.certificate()));
        // The peer of this case has its own port, so the settings are written anew. Mails left by
        // a case that sent nothing are cleared, and so is the journal, so the checks below see
        // this case alone.
        db().exec(QStringLiteral("DELETE FROM \"Eparam\""));
        db().exec(QStringLiteral("DELETE FROM \"Mail\""));
        QFile::remove(journal->path());
        settings(peer.port(), {{"SMTPuserID", "mailer"}, {"SMTPpassword", "tajné-heslo"}});
        queue(QStringLiteral("novak@plant.cz"), QStringLiteral("Přes TLS"));

        run();
        // The variable belongs to the whole process. It is cleared before the assertions, since a
        // failing ASSERT would leave the test and pass the CA on to later ones.
        qunsetenv("VTX_SMTP_CA_FILE");

        const bool overTls = c.tls == Tls::StartTls;
        const QList<QJsonObject> mails = peer.received();
        ASSERT_EQ(mails.size(), c.sent ? 1 : 0);
        EXPECT_EQ(queueRows().empty(), c.sent);
        if (c.sent) {
            EXPECT_EQ(mails[0]["tls"].toBool(), overTls);
            EXPECT_EQ(mails[0]["auth_login"].toString(), QStringLiteral("mailer"));
        }
        // Undelivered mail alone would not show that the password was held back. The peer's record
        // of AUTH commands does: none where the mail stays, and one, with the expected TLS state,
        // where it goes.
        const QList<QJsonObject> auth = peer.authCommands();
        EXPECT_EQ(auth.size(), c.sent ? 1 : 0) << "no AUTH unless the mail can go";
        for (const QJsonObject& command : auth)
            EXPECT_EQ(command["tls"].toBool(), overTls);
        EXPECT_FALSE(journalText().contains(QStringLiteral("heslo")));
    }
}

TEST_P(MailQueueRun, AnAttachmentNameIsReducedToAFileInsideTheFolder) {
    test::SmtpPeer peer;
    settings(peer.port());
    // Both kinds of slash separate folders, so "Zpráva?.pdf" is what remains of the path, and its
    // question mark becomes an underscore: Zpráva_.pdf.
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("Příloha"), {},
          QStringLiteral("..\\../x/Zpráva?.pdf"), "nová");
    QDir().mkpath(attach());
    test::writeFile(attach() + QStringLiteral("/Zpráva_.pdf"), "stará"); // overwritten
    run();
    EXPECT_EQ(test::readFile(attach() + QStringLiteral("/Zpráva_.pdf")), QByteArray("nová"));
    EXPECT_EQ(QDir(attach()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Zpráva_.pdf")});
    // The x in the attachment's path must not turn up as a folder next to the attachment folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    EXPECT_EQ(peer.received().size(), 1);
}

// An attachment that cannot be written ends the run; the mails sent before it are deleted all the same.
TEST_P(MailQueueRun, AnAttachmentThatCannotBeWrittenEndsTheRun) {
    test::SmtpPeer peer;
    settings(peer.port());
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("první"));
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("s přílohou"), {}, QStringLiteral("a.txt"),
          "obsah");
    queue(QStringLiteral("novak@plant.cz"), QStringLiteral("třetí"));

    // The folder cannot be made: a file holds its place. The message box, then the run ends.
    attachName = QStringLiteral("blocked/Attach");
    test::writeFile(dir.filePath(QStringLiteral("blocked")), "file");
    test::ScriptedMessageBoxes boxes;
    // The first mail has no attachment and is sent and deleted. The second needs the folder, so
    // the run ends there and the third is not tried. Rows 2 and 3 keep a null time: this is not
    // recorded as a failed sending.
    run();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Cannot create directory : Attach!"));
    EXPECT_EQ(queueRows(), "2|s přílohou|false|null\n3|třetí|false|null");

    // The file cannot be written: a folder holds its place. The error ends the run.
    attachName = QStringLiteral("Attach");
    QDir().mkpath(attach() + QStringLiteral("/a.txt"));
    // Here the folder exists but the file cannot be opened, and the error reaches the caller
    // instead of a box. The queue is unchanged and the peer still has just the first run's mail.
    EXPECT_THROW(run(), Error);
    EXPECT_EQ(queueRows(), "2|s přílohou|false|null\n3|třetí|false|null");
    EXPECT_EQ(peer.received().size(), 1);
}

TEST_P(MailQueueRun, AnEmptyQueueConnectsNowhere) {
    // With a closed port an attempt to connect could not succeed. Neither journal nor attachment
    // folder may appear, so an empty queue leaves no trace on disk.
    settings(test::SmtpPeer::closedPort());
    run(7);
    EXPECT_FALSE(QFile::exists(journal->path()));
    EXPECT_FALSE(QFile::exists(attach()));
}

VTX_INSTANTIATE_FOR_ENGINES(MailQueueRun);

TEST(MailAddressList, ParsesTheEntriesTheJobsWrite) {
    struct Case {
        const char* list;
        const char* written; // formatAddressList of the parse
    } cases[] = {
        {"novak@plant.cz", "novak@plant.cz"},
        {"novak@plant.cz, dvorak@plant.cz", "novak@plant.cz, dvorak@plant.cz"},
        {"Jan Novák <novak@plant.cz>", "Jan Novák <novak@plant.cz>"},
        {"\"Novák, Jan\" <novak@plant.cz>,dvorak@plant.cz", "Novák, Jan <novak@plant.cz>, dvorak@plant.cz"},
        {" , novak@plant.cz, ", "novak@plant.cz"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatAddressList(parseAddressList(QString::fromUtf8(c.list))),
                  QString::fromUtf8(c.written))
            << c.list;
}

// One bad entry makes the whole parse throw. The cases are a line break inside an address, empty
// brackets, a space in the address and a bracket that is not closed; a line break passed on could
// start a new SMTP command.
TEST(MailAddressList, RefusesAddressesThatCouldCarryCommands) {
    for (const char* list :
         {"novak@plant.cz\r\nRCPT TO:<x@y>", "Jan <>", "a b@plant.cz", "Jan <novak@plant.cz"})
        EXPECT_THROW(parseAddressList(QString::fromUtf8(list)), Error) << list;
}

TEST(MailText, StripDiacriticsReplacesOnlyTheCzechLetters) {
    // The two strings match letter by letter, capitals keeping their case. Letters with marks that
    // Czech does not use, such as Ľ's small form and Ĺ, come back unchanged.
    EXPECT_EQ(StripDiacritics(QStringLiteral("ŠšŤťŽžÁáČčÉéĚěÍíĎďŇňÓóŘřŮůÚúÝý")),
              QStringLiteral("SsTtZzAaCcEeEeIiDdNnOoRrUuUuYy"));
    EXPECT_EQ(StripDiacritics(QStringLiteral("Ä ö ľ ô Ĺ ß x")), QStringLiteral("Ä ö ľ ô Ĺ ß x"));
}

// The part after the last slash or backslash is kept, then each forbidden or control character
// becomes one underscore. If that part is empty, as in "dir/", or is "..", as in "x/..", the name
// Attachment takes its place.
TEST(MailText, AttachmentNamesStayInsideTheFolder) {
    struct Case {
        const char* name;
        const char* safe;
    } cases[] = {
        {"Seznam.pdf", "Seznam.pdf"},
        {"C:\\Temp\\Seznam.pdf", "Seznam.pdf"},
        {"../../etc/passwd", "passwd"},
        {"a:b*c?d\"e<f>g|h.txt", "a_b_c_d_e_f_g_h.txt"},
        {"x/..", "Attachment"},
        {"dir/", "Attachment"},
        {"tab\tname.txt", "tab_name.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeAttachmentName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
}

TEST(MailText, TheAttachmentFolderIsInTheDataFolderWithALanguageSubfolder) {
    EXPECT_TRUE(attachFolder().endsWith(QStringLiteral("/Qorv/VtxAppServ/Attach")));
    // The active language is shared by the whole process, so Czech is set again at the end. The
    // checks are EXPECT, not ASSERT, so a failing one does not skip that. English adds the
    // subfolder 2; the first check, made before the switch, has no subfolder.
    translations::LanguageDispatcher::instance().setActiveLanguage(translations::English);
    EXPECT_TRUE(attachFolder().endsWith(QStringLiteral("/Qorv/VtxAppServ/Attach/2")));
    translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
}

} // namespace
