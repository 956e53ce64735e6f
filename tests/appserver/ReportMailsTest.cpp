/*
 * Runs the mail jobs for fault reports and maintenance plans against a scratch PostgreSQL database
 * and checks what they leave in the mail queue, in the reports and in the journal. The fixture
 * lays out a small plant whose addresses differ by source, so an address in a mail tells which
 * table it came from. A test adds rules, recipients and reports, calls a job with the bundle built
 * by jobs(), and reads the queue back in ID order. PDFs are read with the tools pdftotext and
 * pdffonts, which must be installed. One test goes the whole way, from the scheduler through the
 * queue to a local SMTP peer, and the last checks the choice of a layout without any database.
 */
#include "vtx/appserver/ReportMails.h"

#include "AppServerTestSupport.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/JobScheduler.h"
#include "vtx/appserver/MailQueue.h"
#include "vtx/appserver/MailRecipients.h"
#include "vtx/appserver/ReportLayouts.h"
#include "vtx/appserver/TDM.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/SmtpPeer.h"
#include "vtx/testsupport/TableRows.h"

#include <QJsonArray>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

const db::TableDef& central(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

// The text of a PDF, one entry per page.
QStringList pdfPages(const QByteArray& pdf) {
    // The tool reads a file, so the bytes go through a temporary one that vanishes with dir. The
    // option -layout keeps table cells of one row on one line, and "-" sends the text to standard
    // output.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    test::writeFile(path, pdf);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    pdftotext.waitForFinished();
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // blank. Dropping it makes the size of the list the number of pages.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The "emb" column of pdffonts for every font of the PDF.
QStringList embeddedColumn(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    test::writeFile(path, pdf);
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    pdffonts.waitForFinished();
    // pdffonts prints a line of headings, a line of dashes and then one line for each font; mid(2)
    // below skips the first two.
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The place of the column is taken from the heading, as its distance from the left is set by
    // the tool. The match begins at the blank before "emb", hence the + 1 when the three
    // characters "yes" or "no " are cut out.
    const qsizetype column = lines.value(0).indexOf(QLatin1String(" emb "));
    QStringList cells;
    for (const QString& line : lines.mid(2))
        if (!line.trimmed().isEmpty())
            cells << line.mid(column + 1, 3);
    return cells;
}

// A plant on the central database: users with addresses, a position, a group of three, workers, a machine
// with its responsible person, two report types (one mailed), saved filters and the report templates.
class ReportMails : public ::testing::Test {
protected:
    // Without a cluster the skip leaves SetUp at once and the test body does not run, so the
    // pointers that are still empty are never used.
    void SetUp() override {
        auto cluster = test::PgCluster::fromEnvironment();
        if (!cluster)
            GTEST_SKIP() << "no PostgreSQL test cluster";
        scratch = std::make_unique<test::ScratchDatabase>(db::Engine::Postgres);
        database = scratch->connect();
        test::createCentralTables(*database);
        insert("Param", {{"Nazev", "Strojírny Vortanex s.r.o."}, {"DenniTestHlasKdy", QTime(6, 30)}});
        // Attachments are switched on for all tests; those about the switch turn it off
        // themselves.
        insert("Eparam",
               {{"SMTPhost", "127.0.0.1"}, {"SMTPmail", "udrzba@plant.cz"}, {"SMTPaddAtach", true}});
        // These are the users' own addresses. The group and the position below have other
        // addresses for the same people, so a mix-up between the tables shows in the recipients.
        for (const auto& [kod, jmeno, cele, mail] :
             {std::tuple{1, "NOVAK", "Petr Novák", "novak@plant.cz"},
              std::tuple{2, "DVORAK", "Jan Dvořák", "dvorak@plant.cz"},
              std::tuple{3, "SVOBODA", "Tomáš Svoboda", "svoboda@plant.cz"}}) {
            insert("Uis", {{"KODUIS", kod}, {"JMENOUIS", jmeno}, {"CELEJMENO", cele}});
            insert("UisParam", {{"KodUIS", kod}, {"Mail", mail}});
        }
        insert("Pracovnici", {{"OsobniCislo", 101},
                              {"Jmeno", "Karel"},
                              {"Prijmeni", "Šťastný"},
                              {"Mail", "stastny@plant.cz"}});
        insert("Pracovnici",
               {{"OsobniCislo", 102}, {"Jmeno", "Eva"}, {"Prijmeni", "Malá"}, {"Mail", "mala@plant.cz"}});
        // Worker 102 answers for the machine, while report() names worker 101 as the safety
        // person, so the two kinds of recipient lead to different addresses.
        insert(
            "Stroje",
            {{"ID", 1}, {"EvidCislo", "LIS-01"}, {"Nazev", "Lis CNC 200t – řada Ž"}, {"ZodOsobaStroj", 102}});
        insert("TypHlas", {{"Typ", "PORUCHA"}, {"Nazev", "Porucha stroje"}, {"Mail", true}});
        insert("TypHlas", {{"Typ", "ZAVADA"}, {"Nazev", "Drobná závada"}, {"Mail", false}});
        insert("UISposition", {{"Pozice", "MISTR"}, {"KodUIS", 2}, {"Mail", "mistr@plant.cz"}});
        insert("UISgroupH", {{"UISgr", "UDRZBA"}, {"Popis", "Údržba"}});
        for (int member = 1; member <= 3; ++member)
            insert("UISgroupR", {{"UISgr", "UDRZBA"},
                                 {"KodUIS", member},
                                 {"Mail", QStringLiteral("skupina%1@plant.cz").arg(member)}});
        // Filter 1 is the default of rule(). Filters 4 and 5 hold a doubled operator and cannot be
        // parsed, one for each table; the numbers 55 and 77 used by some tests are left out here
        // on purpose.
        insert("UISFiltr", {{"Cis", 1}, {"File", "Hlaseni"}, {"Filter", "[TypHlas] = 'PORUCHA'"}});
        // Counted from the clock's 16 December 2026, the limit is 23 December. The plan lines
        // below fall on the 17th and the 19th, so this filter selects both.
        insert("UISFiltr", {{"Cis", 2},
                            {"File", "Plan"},
                            {"Popis", "Plán údržby na týden"},
                            {"Filter", "[DatumP] <= '(today+7)'"}});
        insert("UISFiltr", {{"Cis", 3},
                            {"File", "Plan"},
                            {"Popis", "Stroj, který není"},
                            {"Filter", "[EvidCisloStroje] = 'ŽÁDNÝ'"}});
        insert("UISFiltr", {{"Cis", 4}, {"File", "Hlaseni"}, {"Filter", "[TypHlas] = = 'PORUCHA'"}});
        insert("UISFiltr", {{"Cis", 5}, {"File", "Plan"}, {"Filter", "[DatumP] <= = 'x'"}});
        // Each template carries the name of its layout. The name "Neznama", used by one rule, is
        // missing, which makes it the case of an unknown template.
        for (const char* name : {"Hlaseni", "SeznamHlas", "PracPrikaz"})
            insert("Template", {{"Name", name}, {"Report", name}});
        for (int day : {1, 3})
            insert("Plan", {{"EvidCisloStroje", "LIS-01"},
                            {"Nazev", "Lis CNC 200t"},
                            {"DruhUdrzby", "Týdenní údržba"},
                            {"PC", day},
                            {"DatumP", QDateTime(kNow.date().addDays(day), QTime(0, 0))},
                            {"ZodOsoba", 102}});
        journal = std::make_unique<EventLog>(dir.filePath(QStringLiteral("VtxAppServ.txt")));
        // Both modules are bound to the same connection that the tests use, so the jobs and the
        // checks see the same rows.
        lookUp.bind(database.get());
        dm.bind(database.get());
    }

    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(*database, central(table), values);
    }

    // An open report of LIS-01 written by "novak" (in lower case, as terminals may write it).
    int report(const QString& type,
               const QString& popis = QStringLiteral("Unikající olej z válce, hučí čerpadlo")) {
        insert("Hlaseni", {{"EvidCislo", "LIS-01"},
                           {"TypHlas", type},
                           {"Kdo", "novak"},
                           {"Kdy", QDateTime(QDate(2026, 12, 15), QTime(22, 5))},
                           {"ZkratkaHlas", "Únik oleje"},
                           {"Umisteni", "Hala A"},
                           {"ZodOsobaSafety", 101},
                           {"Popis", popis}});
        // The number is given by the database, so it is read back as the highest one, which
        // belongs to the report just inserted.
        return scalar(QStringLiteral("SELECT max(\"PorHlas\") FROM \"Hlaseni\"")).toInt();
    }

    // Adds an active rule that selects reports of type PORUCHA for the given occasion. The entries
    // of more replace defaults with the same key: {"Nazev", "Lakovna"} takes the place of
    // "Pravidlo 2".
    void rule(int number, const QString& occasion, const QVariantMap& more = {}) {
        QVariantMap values{{"PorFP", number},
                           {"Nazev", QStringLiteral("Pravidlo %1").arg(number)},
                           {"FiltrHlas", 1},
                           {"JeAkt", true},
                           {"Podnet", occasion}};
        values.insert(more);
        insert("FiltrPager", values);
    }

    // Ties a recipient to a rule by the rule's number. As in rule(), later values win, so
    // {"JeAkt", false} makes the row inactive.
    void recipient(int ruleNumber, const QString& code, const QVariantMap& more) {
        QVariantMap values{{"PorFP", ruleNumber}, {"CisPager", code}, {"JeAkt", true}};
        values.insert(more);
        insert("SznPager", values);
    }

    // Builds the bundle afresh at each call, with the fixture's database, modules, journal and
    // clock. The attachment folder is not made here, so the jobs have to make it. The closing 3 is
    // the user who gets the internal message when a daily test fails.
    ReportMailJobs jobs() {
        return {*database, dm, lookUp, *journal, clock, dir.filePath(QStringLiteral("Attach")), 3};
    }

    // Recipients, subject and body of the queue in ID order.
    QList<QVariantList> queued(const QStringList& fields = {"ID", "Recipients", "Subject", "Body",
                                                            "Attachment"}) {
        // The first field also sets what a test reads by index: with the default list, 1 is the
        // recipients, 2 the subject, 3 the body and 4 the name of the attachment.
        return test::tableRows(*database, central("Mail"), fields);
    }
    // A row that is not there gives an empty array, so the page checks fail on an empty PDF and
    // the test program does not crash.
    QByteArray queuedFile(int row = 0) { return queued({"ID", "File"}).value(row).value(1).toByteArray(); }

    QString popis(int number) {
        return scalar(QStringLiteral("SELECT \"Popis\" FROM \"Hlaseni\" WHERE \"PorHlas\" = ?"), {number})
            .toString();
    }

    // The first column of the first row, or an invalid value when the query finds nothing.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery query = database->exec(sql, params);
        return query.next() ? query.value(0) : QVariant();
    }

    QString journalText() const { return fromCp1250(test::readFile(journal->path())); }

    // The same time of day as DenniTestHlasKdy in table Param. The clock stands still here until a
    // test moves it, so dates in subjects are fixed.
    static inline const QDateTime kNow{QDate(2026, 12, 16), QTime(6, 30)};
    QTemporaryDir dir;
    ManualClock clock{kNow};
    // Members are destroyed from the last to the first: the modules go before the connection they
    // are bound to, and the connection before the scratch database it is open on.
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<EventLog> journal;
    TDMLookUp lookUp;
    TDM dm{lookUp};
};

// The marker %1 takes the number of the report; the text in brackets is the ZkratkaHlas that
// report() writes.
const QString kSubject = QStringLiteral("VTX č.hlášení %1 (Únik oleje)");
QString body(int number) {
    // The body opens with the subject and ends with the text of the report. Lines are parted by
    // "\n\r", in this order, and the author appears with the full name although the report holds
    // "novak".
    return kSubject.arg(number) +
           QStringLiteral(
               " \n\rStroj č. : LIS-01 - Lis CNC 200t – řada Ž\n\rTypHlášení : PORUCHA - Porucha stroje\n\r"
               "Umístění : Hala A\n\rNahlásil : Petr Novák (15.12.2026 22:05:00) \n\r\n\r"
               "Unikající olej z válce, hučí čerpadlo");
}

TEST_F(ReportMails, EachRecipientKindAddressesTheDailyMailAndLeavesItsNotes) {
    // Each case is one row of table SznPager. For a position and a group, the address mailed to
    // comes from their own tables, while the note in the report holds the user's personal address.
    const struct {
        const char* name;
        QVariantMap recipient;
        QString recipients; // empty: no mail
        QStringList notes;
    } cases[] = {
        {"user", {{"TypAdr", "UIS"}, {"KodUIS", 2}}, "dvorak@plant.cz", {"dvorak@plant.cz"}},
        {"position: its address, the holder's in the note",
         {{"TypAdr", "POSITION"}, {"Pozice", "MISTR"}},
         "mistr@plant.cz",
         {"dvorak@plant.cz"}},
        {"group: every member",
         {{"TypAdr", "GROUP"}, {"UISgr", "UDRZBA"}},
         "skupina1@plant.cz, skupina2@plant.cz, skupina3@plant.cz",
         {"novak@plant.cz", "dvorak@plant.cz", "svoboda@plant.cz"}},
        {"author, whatever the case of Kdo",
         {{"TypAdr", "AutorHlaseni"}},
         "novak@plant.cz",
         {"novak@plant.cz"}},
        {"safety person", {{"TypAdr", "StrojSafety"}}, "stastny@plant.cz", {"stastny@plant.cz"}},
        {"machine's responsible person", {{"TypAdr", "StrojZodpos"}}, "mala@plant.cz", {"mala@plant.cz"}},
        {"literal address",
         {{"TypAdr", "MAIL"}, {"Adresa", "vedeni@plant.cz"}},
         "vedeni@plant.cz",
         {"vedeni@plant.cz"}},
        {"literal address left empty", {{"TypAdr", "MAIL"}}, {}, {}},
        {"unknown user", {{"TypAdr", "UIS"}, {"KodUIS", 9}}, {}, {}},
        {"inactive row", {{"TypAdr", "UIS"}, {"KodUIS", 2}, {"JeAkt", false}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one database, so reports, recipients, rules and mails of the previous
        // case are deleted first; each case then has one rule, one recipient and two reports.
        database->exec(QStringLiteral("DELETE FROM \"Hlaseni\""));
        database->exec(QStringLiteral("DELETE FROM \"SznPager\""));
        database->exec(QStringLiteral("DELETE FROM \"FiltrPager\""));
        database->exec(QStringLiteral("DELETE FROM \"Mail\""));
        rule(1, QStringLiteral("DenniTest"));
        recipient(1, QStringLiteral("R1"), c.recipient);
        const int mailed = report(QStringLiteral("PORUCHA"));
        report(QStringLiteral("ZAVADA")); // a type that is not mailed

        RunDailyTest(jobs());

        const QList<QVariantList> rows = queued();
        // A recipient that leads to no address must not leave a mail with an empty recipient field
        // in the queue.
        if (c.recipients.isEmpty()) {
            EXPECT_TRUE(rows.isEmpty()) << test::rowsText(rows);
            continue;
        }
        ASSERT_EQ(rows.size(), 1) << test::rowsText(rows);
        EXPECT_EQ(rows[0][1].toString(), c.recipients);
        EXPECT_EQ(rows[0][2].toString(), kSubject.arg(mailed));
        EXPECT_EQ(rows[0][3].toString(), body(mailed)) << "the notes are not in the body";
        // Builds the text that the report should have after the run: its own text and, for each
        // person reached, a new line with kSentToMail and the address. The group adds three lines
        // this way, the other kinds one.
        QString expected = QStringLiteral("Unikající olej z válce, hučí čerpadlo");
        for (const QString& note : c.notes)
            expected += QLatin1Char('\n') + kSentToMail + note;
        EXPECT_EQ(popis(mailed), expected);
    }
}

TEST_F(ReportMails, ADailyMailCarriesTheReportAsPdfWithCzechTextAndEmbeddedFonts) {
    rule(1, QStringLiteral("DenniTest"), {{"SablonaMailu", "Hlaseni"}});
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "UIS"}, {"KodUIS", 1}});
    const int number = report(QStringLiteral("PORUCHA"));
    // A maintenance record tied to the report by its number; its note has to appear in the PDF,
    // which shows that the layout reads more than the report itself.
    insert("Udrzby", {{"EvidCisloStroje", "LIS-01"},
                      {"NazevStroje", "Lis CNC 200t"},
                      {"PorHlas", number},
                      {"DruhUdrzby", "Oprava"},
                      {"Poznamka", "Vyměněno těsnění"},
                      {"Datum", kNow}});

    RunDailyTest(jobs());

    const QList<QVariantList> rows = queued();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("VTXhlaseni%1.pdf").arg(number));
    const QStringList pages = pdfPages(queuedFile());
    ASSERT_EQ(pages.size(), 1);
    // One text from each source: the company, the number, the machine, the report, the note about
    // the mail and the maintenance record. The note is in the PDF, so it must have been written to
    // the report before the PDF was made, although the body of the mail lacks it.
    for (const QString& expected :
         {QStringLiteral("Strojírny Vortanex s.r.o."), QString::number(number),
          QStringLiteral("LIS-01 – Lis CNC 200t – řada Ž"),
          QStringLiteral("Unikající olej z válce, hučí čerpadlo"),
          QStringLiteral("Posláno na Mail : novak@plant.cz"), QStringLiteral("Vyměněno těsnění")})
        EXPECT_TRUE(pages[0].contains(expected)) << expected.toStdString() << "\n" << pages[0].toStdString();
    const QStringList embedded = embeddedColumn(queuedFile());
    EXPECT_FALSE(embedded.isEmpty());
    // A single "no" makes the two counts differ. The check before it is needed as well, since an
    // empty list would give 0 and 0.
    EXPECT_EQ(embedded.count(QStringLiteral("yes")), embedded.size()) << embedded.join(' ').toStdString();
    // The PDF is kept in the attachment folder besides the copy in the queue, and the folder did
    // not exist before the run.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Attach/VTXhlaseni%1.pdf").arg(number))));
}

TEST_F(ReportMails, AListOfSixtyReportsSpansPagesWithItsHeaderOnEach) {
    rule(1, QStringLiteral("DenniTest"), {{"JeSeznamHlas", true}, {"SablonaMailu", "SeznamHlas"}});
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "GROUP"}, {"UISgr", "UDRZBA"}});
    // Odd numbers become PORUCHA and even ones ZAVADA; the update below turns the 30 of the second
    // kind, so the rule's filter selects all 60.
    for (int i = 0; i < 60; ++i)
        report(i % 2 ? QStringLiteral("PORUCHA") : QStringLiteral("ZAVADA"));
    database->exec(QStringLiteral("UPDATE \"Hlaseni\" SET \"TypHlas\" = 'PORUCHA'"));

    RunDailyTest(jobs());

    const QList<QVariantList> rows = queued();
    // Sixty reports give one mail: with JeSeznamHlas the rule sends a list, not a mail for each
    // report, and its attachment carries no report number.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString(),
              QStringLiteral("skupina1@plant.cz, skupina2@plant.cz, skupina3@plant.cz"));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("Seznam nevyřízených hlášení"));
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("Seznam nevyřízených hlášení"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("VTXhlaseni.pdf"));
    const QStringList pages = pdfPages(queuedFile());
    // The loop alone would also pass on a single page; at least two are needed to show that the
    // headings are repeated.
    ASSERT_GE(pages.size(), 2);
    int listed = 0;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Seznam nevyřízených hlášení")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Strana %1").arg(page + 1)));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Zkratka hlášení"))) << "the table's header";
        // Each report prints its short text once, so a sum of 60 over the pages means that no row
        // was lost or doubled at a page break.
        listed += pages[page].count(QStringLiteral("Únik oleje"));
    }
    EXPECT_EQ(listed, 60);
    EXPECT_EQ(popis(1), QStringLiteral("Unikající olej z válce, hučí čerpadlo"))
        << "a list mail leaves no notes";
}

TEST_F(ReportMails, ListMailWithoutAttachmentsWhenTheSettingsSayNo) {
    database->exec(QStringLiteral("UPDATE \"Eparam\" SET \"SMTPaddAtach\" = false"));
    rule(1, QStringLiteral("DenniTest"), {{"JeSeznamHlas", true}, {"SablonaMailu", "SeznamHlas"}});
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "UIS"}, {"KodUIS", 1}});
    report(QStringLiteral("PORUCHA"));
    RunDailyTest(jobs());
    // The mail still goes out, and just the attachment is missing; rowsText parts the fields with
    // "|" and writes an empty column as "null".
    EXPECT_EQ(test::rowsText(queued({"Recipients", "Attachment"})), "novak@plant.cz|null");
}

TEST_F(ReportMails, PlanMailsSkipOrSayNoRecordsAndAMissingFilterSelectsNothing) {
    const QString subject = QStringLiteral("VORTANEX - plán 16.12.2026");
    // Rule 1 selects the two lines of the week; 2 has no saved filter (rule 1's lines must not go to its
    // recipients); 3 and 4 select nothing; 5 has a filter that does not parse.
    rule(1, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 2}});
    rule(2, QStringLiteral("DenniTestPlan"),
         {{"FiltrPlan", 77}, {"SkipIfEmpty", true}, {"Nazev", "Lakovna"}});
    rule(3, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 3}, {"SkipIfEmpty", true}});
    rule(4, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 3}});
    rule(5, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 5}});
    // The address carries the number of its rule, so each mail in the queue tells which rule made
    // it.
    for (int r = 1; r <= 5; ++r)
        recipient(r, QStringLiteral("R%1").arg(r),
                  {{"TypAdr", "MAIL"}, {"Adresa", QStringLiteral("plan%1@plant.cz").arg(r)}});

    QueuePlanMails(jobs());

    const QList<QVariantList> rows = queued();
    // Rules 1, 4 and 5 give a mail. Rules 2 and 3 select nothing and have SkipIfEmpty, so they
    // stay silent; 4 and 5 select nothing either, but without that switch they send the mail that
    // says so.
    ASSERT_EQ(rows.size(), 3) << test::rowsText(rows);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("plan1@plant.cz"));
    EXPECT_EQ(rows[0][2].toString(), subject);
    // The second line is the description of the saved filter, so the reader sees which selection
    // the plan came from.
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("VORTANEX - pracovní příkazy\n\rPlán údržby na týden"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("Plan.pdf"));
    const QStringList pages = pdfPages(queuedFile(0));
    ASSERT_EQ(pages.size(), 1);
    // The label is made of the machine, the kind of maintenance and the number in PC, which equals
    // the day offset used in SetUp: 1 and 3.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("LIS-01/Týdenní údržba/1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("LIS-01/Týdenní údržba/3")));
    // The plan line holds the worker's number 102; the PDF has to show the name found for it.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Eva Malá")));

    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("plan4@plant.cz"));
    EXPECT_EQ(rows[1][3].toString(),
              QStringLiteral("VORTANEX - pracovní příkazy\n\rStroj, který není\n\rNO RECORDS!!!"));
    // With no records there is nothing to print, so the mail has a text but no attachment.
    EXPECT_TRUE(rows[1][4].isNull());
    EXPECT_EQ(rows[2][1].toString(), QStringLiteral("plan5@plant.cz"));
    EXPECT_TRUE(rows[2][3].toString().endsWith(QStringLiteral("NO RECORDS!!!")));

    const QString text = journalText();
    // The journal names the rule by its Nazev and the filter by its number, which is what a person
    // needs to find the entry to mend.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Lakovna\": uložený filtr č. 77 tabulky Plan neexistuje")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Pravidlo 5\": filtr"))) << text.toStdString();
}

TEST_F(ReportMails, RulesWithoutTheirFilterOrWithABrokenOneSelectNothingAndAreJournalled) {
    // Rule 1 points to a filter that does not exist and rule 2 to one that cannot be parsed. Rule
    // 3 has a good filter and an unknown template, so it still has to mail, only without a PDF.
    rule(1, QStringLiteral("DenniTest"), {{"FiltrHlas", 55}, {"Nazev", "Bez filtru"}});
    rule(2, QStringLiteral("DenniTest"), {{"FiltrHlas", 4}, {"Nazev", "Chybný filtr"}});
    rule(3, QStringLiteral("DenniTest"), {{"SablonaMailu", "Neznama"}});
    for (int r = 1; r <= 3; ++r)
        recipient(r, QStringLiteral("R%1").arg(r),
                  {{"TypAdr", "MAIL"}, {"Adresa", QStringLiteral("r%1@plant.cz").arg(r)}});
    report(QStringLiteral("PORUCHA"));
    report(QStringLiteral("PORUCHA"));

    RunDailyTest(jobs());

    EXPECT_EQ(test::rowsText(queued({"ID", "Recipients", "Attachment"})).find("r1@"), std::string::npos);
    const QList<QVariantList> rows = queued({"Recipients", "Attachment"});
    // Two reports, each mailed by rule 3 alone. Had a missing or broken filter counted as no
    // restriction, r1 or r2 would stand among the recipients.
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantList& row : rows) {
        EXPECT_EQ(row[0].toString(), QStringLiteral("r3@plant.cz"));
        EXPECT_TRUE(row[1].isNull()) << "the template is not in table Template";
    }
    const QString text = journalText();
    // There are two reports but one line for each problem, so a faulty rule does not fill the
    // journal once for every report.
    EXPECT_EQ(text.count(QStringLiteral("\"Bez filtru\": uložený filtr č. 55 tabulky Hlaseni neexistuje")), 1)
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\"Chybný filtr\": filtr")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Šablona tisku \"Neznama\" není v tabulce Template")), 1);
}

TEST_F(ReportMails, ANewReportGetsItsPdfWhateverTheAttachmentSwitch) {
    database->exec(QStringLiteral("UPDATE \"Eparam\" SET \"SMTPaddAtach\" = false"));
    rule(1, QStringLiteral("NoveHlas"), {{"SablonaMailu", "Hlaseni"}});
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "UIS"}, {"KodUIS", 2}});
    const int mailed = report(QStringLiteral("PORUCHA"));
    const int other = report(QStringLiteral("ZAVADA"));
    db::Dataset& fHlaseni = *dm.fHlaseni;
    // The index has to be the one on the report's number, because findKey searches by the key of
    // the current index.
    fHlaseni.setIndexName(QStringLiteral("byPorHlas"));
    fHlaseni.open();
    for (const int number : {mailed, other}) {
        // The job takes the report on which the dataset stands, so each number is found first. The
        // second one is of a type that is not mailed and must add neither a mail nor a note.
        ASSERT_TRUE(fHlaseni.findKey({number}));
        QueueNewFaultReportMail(jobs());
    }
    const QList<QVariantList> rows = queued();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("dvorak@plant.cz"));
    EXPECT_EQ(rows[0][2].toString(), kSubject.arg(mailed));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("VTXhlaseni%1.pdf").arg(mailed));
    EXPECT_EQ(popis(other), QStringLiteral("Unikající olej z válce, hučí čerpadlo"));
}

TEST_F(ReportMails, ADailyTestForcedOnTheClockQueuesAndDelivers) {
    test::SmtpPeer peer;
    // The port is known only once the peer runs, so the settings row is changed after the peer has
    // been made.
    database->exec(QStringLiteral("UPDATE \"Eparam\" SET \"SMTPport\" = ?"), {peer.port()});
    rule(1, QStringLiteral("DenniTest"), {{"SablonaMailu", "Hlaseni"}});
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "AutorHlaseni"}});
    rule(2, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 2}});
    // A plan mail has no report from which a machine's responsible person could be taken, so this
    // recipient gives no address and the mail goes to user 3 alone.
    recipient(2, QStringLiteral("R2"), {{"TypAdr", "StrojZodpos"}});
    recipient(2, QStringLiteral("R3"), {{"TypAdr", "UIS"}, {"KodUIS", 3}});
    const int number = report(QStringLiteral("PORUCHA"));

    JobRegistry registry;
    // The jobs are registered just as two separate entries, one that fills the queue and one that
    // sends it; the scheduler has to run both, in this order, for a mail to arrive.
    registry.add(Job::RunDailyTest, [this] { RunDailyTest(jobs()); });
    registry.add(Job::SendMailQueue, [this] {
        SendMailQueue({*database, *dm.fftEparam, *dm.fftMessage, *dm.fftMsgTarget, *journal, clock,
                       dir.filePath(QStringLiteral("Sent")), std::nullopt});
    });
    JobScheduler scheduler(
        clock, registry, [this] { return readJobParams(*database); },
        [this](const QString& line) { journal->writeGroup({line}); });
    // Four and a half hours past the planned 6:30, so the run comes from the click and not from
    // the timetable; the journal line must show 11:00:00.
    clock.set(QDateTime(kNow.date(), QTime(11, 0)));
    scheduler.DenniTest1Click();

    // Asked for as soon as the click returns, with no event loop in between, so the delivery has
    // to be finished within the call.
    const QList<QJsonObject> mails = peer.received();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray(), QJsonArray({"novak@plant.cz"}));
    EXPECT_EQ(mails[0]["subject"].toString(), kSubject.arg(number));
    const QJsonArray attachments = mails[0]["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), QStringLiteral("VTXhlaseni%1.pdf").arg(number));
    // The peer reports the content of attachments in base64; decoded, it has to be a PDF that can
    // still be read after the way through SMTP.
    const QStringList pages =
        pdfPages(QByteArray::fromBase64(attachments[0]["content"].toString().toLatin1()));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains(QStringLiteral("hučí čerpadlo")));
    EXPECT_EQ(mails[1]["rcpt_tos"].toArray(), QJsonArray({"svoboda@plant.cz"}))
        << "plan mails address no report's people";
    EXPECT_TRUE(queued().isEmpty()) << "sent mails leave the queue";
    EXPECT_TRUE(journalText().contains(QStringLiteral("Mail (denní test) procedura spuštěna v 11:00:00")));
}

TEST_F(ReportMails, TheLastMatchingRuleNamingATemplateChoosesTheLayout) {
    rule(1, QStringLiteral("DenniTest"), {{"SablonaMailu", "SeznamHlas"}});
    rule(2, QStringLiteral("DenniTest"), {{"SablonaMailu", "Hlaseni"}});
    // Names no template, so it must not wipe out the choice made by rule 2.
    rule(3, QStringLiteral("DenniTest"));
    for (int r = 1; r <= 3; ++r)
        recipient(r, QStringLiteral("R%1").arg(r), {{"TypAdr", "UIS"}, {"KodUIS", r}});
    report(QStringLiteral("PORUCHA"));
    RunDailyTest(jobs());
    const QList<QVariantList> rows = queued();
    // Three rules match the same report and give one mail, with the recipients of all three in the
    // order of the rules.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("novak@plant.cz, dvorak@plant.cz, svoboda@plant.cz"));
    const QStringList pages = pdfPages(queuedFile());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Číslo hlášení"))) << "the report's layout, not the list's";
}

TEST_F(ReportMails, SubjectAndBodyLoseTheirAccentsWhenTheSettingsSaySo) {
    database->exec(QStringLiteral("UPDATE \"Eparam\" SET \"SMTPbezDiakritiky\" = true"));
    rule(1, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 2}});
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "UIS"}, {"KodUIS", 1}});
    QueuePlanMails(jobs());
    // Letters lose their accents, as in "pracovní příkazy" and "pracovni prikazy", while the line
    // break "\n\r" and the digits stay as they are.
    EXPECT_EQ(test::rowsText(queued({"Subject", "Body"})),
              "VORTANEX - plan 16.12.2026|VORTANEX - pracovni prikazy\n\rPlan udrzby na tyden");
}

// A daily test that fails keeps what it queued, and tells the journal and the user MessageUIS1.
TEST_F(ReportMails, AFailingDailyTestKeepsItsMailsAndSendsAnInternalMessage) {
    rule(1, QStringLiteral("DenniTest"));
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "UIS"}, {"KodUIS", 1}});
    rule(2, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 2}});
    report(QStringLiteral("PORUCHA"));
    // The mails for reports come first, so the missing table strikes only when the plan mails are
    // made and one mail is already in the queue.
    database->exec(QStringLiteral("DROP TABLE \"Plan\""));

    EXPECT_NO_THROW(RunDailyTest(jobs()));

    EXPECT_EQ(queued().size(), 1);
    const QList<QVariantList> messages =
        test::tableRows(*database, central("Message"), {"MsgID", "MsgObject", "MsgText"});
    ASSERT_EQ(messages.size(), 1);
    // The subject of a message is compared as cut to 50 characters. This text has 48, so it is
    // expected whole; a longer wording would be cut.
    EXPECT_EQ(messages[0][1].toString(),
              QStringLiteral("Chyba mailu z VtxAppServ (denní test hlášení)!!!").left(50));
    // The text ends with the dividing line, and something must stand before it: an error with no
    // description would leave the message starting with the line break.
    EXPECT_TRUE(messages[0][2].toString().endsWith(QStringLiteral("\n\r==========\n\r")));
    EXPECT_FALSE(messages[0][2].toString().startsWith(QStringLiteral("\n\r")));
    // The 3 that jobs() passes at its end, so the message goes to that user and to no other.
    EXPECT_EQ(test::rowsText(test::tableRows(*database, central("MsgTarget"), {"MsgRcp"})), "3");
    EXPECT_TRUE(journalText().contains(QStringLiteral("Chyba mailu z VtxAppServ (denní test hlášení)!!!")));
}

TEST_F(ReportMails, AnAttachmentFolderThatCannotBeMadeEndsTheDailyTestWithoutAWord) {
    rule(1, QStringLiteral("DenniTest"), {{"SablonaMailu", "Hlaseni"}});
    recipient(1, QStringLiteral("R1"), {{"TypAdr", "UIS"}, {"KodUIS", 1}});
    rule(2, QStringLiteral("DenniTestPlan"), {{"FiltrPlan", 2}});
    recipient(2, QStringLiteral("R2"), {{"TypAdr", "UIS"}, {"KodUIS", 2}});
    report(QStringLiteral("PORUCHA"));
    // A plain file stands where the parent folder would have to be, so the attachment folder
    // cannot be made, whatever rights the tests run with.
    test::writeFile(dir.filePath(QStringLiteral("NotAFolder")), "x");
    ReportMailJobs blocked = jobs();
    blocked.attachFolder = dir.filePath(QStringLiteral("NotAFolder/Attach"));

    RunDailyTest(blocked);

    // The second rule could be mailed if the run went on; the empty queue shows that the run ends
    // as a whole. Unlike the failure in the test before, this one leaves no internal message and
    // no error line.
    EXPECT_TRUE(queued().isEmpty()) << "neither the report's mail nor the plan mail";
    EXPECT_TRUE(test::tableRows(*database, central("Message"), {"MsgID"}).isEmpty());
    EXPECT_FALSE(journalText().contains(QStringLiteral("Chyba")));
}

TEST(ReportLayoutChoice, ATemplateNameTakesTheClosestLayoutThatSuitsTheReport) {
    // A name that begins like a layout takes it, whatever its case: "HlaseniMistr" gives Hlaseni
    // and "seznam2" gives SeznamHlas. An unknown name, or one whose layout does not suit the kind
    // of mail, falls back to the layout of that kind, so a list named "PracPrikaz" is still
    // printed as a list. A single report may take the list layout, but a list does not take the
    // work order's.
    const struct {
        MailReport report;
        const char* name;
        ReportLayout layout;
    } cases[] = {
        {MailReport::rHlaseni, "Hlaseni", ReportLayout::Hlaseni},
        {MailReport::rHlaseni, "HlaseniMistr", ReportLayout::Hlaseni},
        {MailReport::rHlaseni, "SeznamHlas", ReportLayout::SeznamHlas},
        {MailReport::rSeznam, "seznam2", ReportLayout::SeznamHlas},
        {MailReport::rSeznam, "Neznama", ReportLayout::SeznamHlas},
        {MailReport::rSeznam, "PracPrikaz", ReportLayout::SeznamHlas},
        {MailReport::rPrikaz, "PracPrikaz", ReportLayout::PracPrikaz},
        {MailReport::rPrikaz, "Hlaseni", ReportLayout::PracPrikaz},
        {MailReport::rPrikaz, "PlanTyden", ReportLayout::PracPrikaz},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layoutOfTemplate(c.report, QString::fromLatin1(c.name)), c.layout) << c.name;
}

} // namespace
