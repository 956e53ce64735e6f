// The fault-report imports on both engines: the reports a file gives, the exact "\error.log" lines, where the
// file ends, each file one unit with its mails and its record, and a crash after the commit taking nothing
// twice.

#include "vtx/appserver/FaultReportImport.h"

#include "AppServerTestSupport.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/MailQueue.h"
#include "vtx/appserver/ReportMails.h"
#include "vtx/appserver/TDM.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/SmtpPeer.h"
#include "vtx/testsupport/TableRows.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// Sorted by name, so the text does not depend on the order of the file system. Subfolders are left
// out, which is why the err and zal folders do not show up when Cesta itself is listed.
QString entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name).join(' ');
}

QByteArray golden(const char* name) {
    return test::readFile(QStringLiteral(VTX_APPSERVER_GOLDEN_DIR "/") + QString::fromLatin1(name));
}

// The last line ends with CR LF as well. The same bytes serve as the input file and as the
// expected content of its archived copy.
QByteArray cp1250Lines(const QStringList& lines) {
    return toCp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A plant with two machines, two modules, two repair groups and two report types (one mailed).
class FaultReportImportTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::createCentralTables(db());
        db::installInterfaceFiles(db());
        insert("Stroje", {{"EvidCislo", "LIS-01"},
                          {"Nazev", "Lis CNC 200t"},
                          {"Umisteni", "Hala A"},
                          {"NaklStredisko", "NS10"},
                          {"SkMod", "LISY"},
                          {"ZodOsobaSafety", 101},
                          {"Riziko", "A"},
                          {"Typ1", "T1"}});
        insert("Stroje", {{"EvidCislo", "VRT-02"}, {"Nazev", "Vrtačka"}, {"JineEvidCislo", "V2"}});
        for (const char* module : {"HYD", "EL"})
            insert("Moduly", {{"KodModul", module}});
        insert("TypOpr7", {{"SkupinaOprav", "OLEJ"}, {"Popis", "Únik oleje"}});
        insert("TypOpr7", {{"SkupinaOprav", "ELEK"}, {"Popis", "Elektro"}});
        insert("TypHlas", {{"Typ", "PORUCHA"}, {"Nazev", "Porucha"}, {"JeStop", true}, {"Mail", true}});
        insert("TypHlas", {{"Typ", "VYSTR"}, {"Nazev", "Výstraha"}, {"JeVystraha", true}});
        // dm is built on lookUp, so lookUp gets the database first; TearDown lets go in the
        // reverse order, before the base fixture runs its own teardown.
        lookUp.bind(&db());
        dm.bind(&db());
        Cesta = folder.filePath(QStringLiteral("if"));
        QDir().mkpath(Cesta);
    }

    void TearDown() override {
        dm.bind(nullptr);
        lookUp.bind(nullptr);
        EngineTest::TearDown();
    }

    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(db(), db::Catalogue::central().require(QString::fromLatin1(table)), values);
    }

    // Built anew for each import, so a test can replace reportAdded between two runs. The two
    // recording callbacks fill shown with the lines read and steps with the names of the stages
    // passed, and both outlive the job as members of the fixture.
    FaultReportImport job() {
        return {db(),
                journal,
                clock,
                *dm.fHlaseni,
                Cesta,
                QStringLiteral("PORUCHA"),
                reportAdded,
                [this](const QList<FaultReportLine>& lines) { shown = lines; },
                [this](const QString& step) { steps << step; },
                [] {}};
    }

    void drop(const char* name, const QStringList& lines) {
        test::writeFile(Cesta + QLatin1Char('/') + QString::fromLatin1(name), cp1250Lines(lines));
    }

    // One text line per report, with the fields parted by a bar and a database null written as
    // "null", so a null differs visibly from an empty text.
    std::string reports(const QStringList& fields = {"PorHlas", "EvidCislo", "KodModul", "TypOpr7", "TypHlas",
                                                     "Popis", "ZkratkaHlas", "Kdo", "JeStop", "Nazev"}) {
        return test::rowsText(
            test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("Hlaseni")), fields));
    }

    // A query that gives no row yields -1, which cannot pass for an empty table in a check against
    // 0.
    int count(const char* table) {
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT count(*) FROM %1").arg(db::SqlDialect::quote(QString::fromLatin1(table))));
        return q.next() ? q.value(0).toInt() : -1;
    }

    QByteArray errorLog() { return test::readFile(Cesta + QStringLiteral("/error.log")); }
    QString journalText() { return fromCp1250(test::readFile(journal.path())); }

    // Declared ahead of the journal, whose initializer takes its path from this folder. In the
    // same way lookUp comes before dm, which is constructed from it.
    QTemporaryDir folder;
    QString Cesta;
    EventLog journal{folder.filePath(QStringLiteral("VtxAppServ.txt"))};
    // Stands still until a test advances it, so names and stamps can be compared exactly: 14:07:30
    // gives the archive prefix 20190305_1407.
    ManualClock clock{QDateTime(QDate(2019, 3, 5), QTime(14, 7, 30))};
    TDMLookUp lookUp;
    TDM dm{lookUp};
    std::function<void()> reportAdded;
    QList<FaultReportLine> shown;
    QStringList steps;
};

// Nine lines, of which the first, second, fourth and fifth become reports. The sixth differs from
// the first in its quotes and its padded date, so it counts as a duplicate only because the parsed
// values are compared, not the raw text.
const QStringList kReaderFile = {
    QStringLiteral("\"LIS-01\";HYD;14:05;5.3.2019;OLEJ"), // a report
    QStringLiteral("OLEJ;VRT-02;6:30;05.03.2019;EL"),     // the code fields in another order
    QStringLiteral("LIS-99;HYD;7:00;5.3.2019;OLEJ"),      // unknown machine: no report, error mark
    QStringLiteral("LIS-01;XYZ;8:00;5.3.2019;OLEJ"),      // unknown module: a report without it
    QStringLiteral("LIS-01;HYD;9:00:15;5.3.2019;NIC"),    // unknown repair group: a report without it
    QStringLiteral("LIS-01;HYD;14:05;05.03.2019;OLEJ"),   // the first line again: a duplicate
    QStringLiteral("LIS-01;HYD;14:05;5.3.2019"),          // four fields
    QStringLiteral("LIS-01;HYD;14:05;32.3.2019;OLEJ"),    // a date that is none
    QStringLiteral("LIS-01;HYD;25:61;5.3.2019;OLEJ"),     // a time that is none
};

TEST_P(FaultReportImportTest, AReaderFileGivesItsReportsAndTheExactErrorLog) {
    drop("a.txt", kReaderFile);
    drop("notes.doc", {QStringLiteral("left alone")});

    EXPECT_TRUE(ImportReaderFaultReports(job()).isEmpty());

    // Popis and ZkratkaHlas are the repair group's code, a space and its description. Row 2, from
    // the line with its codes in another order, keeps the code and the space only. Row 4 has no
    // known group, so just the space is left.
    EXPECT_EQ(reports(),
              "1|LIS-01|HYD|OLEJ|PORUCHA|OLEJ Únik oleje|OLEJ Únik oleje|VtxAppServ|true|Lis CNC 200t\n"
              "2|VRT-02|EL|OLEJ|PORUCHA|OLEJ |OLEJ |VtxAppServ|true|Vrtačka\n"
              "3|LIS-01|null|OLEJ|PORUCHA|OLEJ Únik oleje|OLEJ Únik oleje|VtxAppServ|true|Lis CNC 200t\n"
              "4|LIS-01|HYD|null|PORUCHA| | |VtxAppServ|true|Lis CNC 200t");
    // For a reader file Kdy is the clock's moment of import and DatumUdalosti the moment written
    // in the line, for example 6:30 on 05.03.2019 in row 2. The other columns are copied from the
    // machine's own record, so VRT-02 leaves most of them null.
    EXPECT_EQ(
        reports({"PorHlas", "Kdy", "DatumUdalosti", "JineEvidCislo", "SkMod", "ZodOsobaSafety", "Umisteni"}),
        "1|2019-03-05T14:07:30.000|2019-03-05T14:05:00.000|null|LISY|101|Hala A\n"
        "2|2019-03-05T14:07:30.000|2019-03-05T06:30:00.000|V2|null|null|null\n"
        "3|2019-03-05T14:07:30.000|2019-03-05T08:00:00.000|null|LISY|101|Hala A\n"
        "4|2019-03-05T14:07:30.000|2019-03-05T09:00:15.000|null|LISY|101|Hala A");
    // Compared first as decoded text, which prints readably on a mismatch, and then as raw bytes,
    // which also covers the encoding.
    EXPECT_EQ(fromCp1250(errorLog()).toStdString(), fromCp1250(golden("reader-error.log")).toStdString());
    EXPECT_EQ(errorLog(), golden("reader-error.log")) << "in cp1250, byte for byte";
    EXPECT_EQ(entries(Cesta).toStdString(), "error.log notes.doc");
    // The file goes to err as a whole because some of its lines were refused, although its four
    // good lines are stored as reports.
    EXPECT_EQ(entries(Cesta + QStringLiteral("/err")).toStdString(), "20190305_1407_a.txt");
    EXPECT_EQ(test::readFile(Cesta + QStringLiteral("/err/20190305_1407_a.txt")), cp1250Lines(kReaderFile));
    // The database commit comes before the files are touched, and the input is deleted last. A run
    // cut short in between therefore still finds the input in place, which the crash test relies
    // on.
    EXPECT_EQ(steps.join(' ').toStdString(), "file commit archive copy input delete");
    EXPECT_EQ(shown.size(), kReaderFile.size()) << "the grid shows every line of the file";
    EXPECT_EQ(count("vtx_interface_files"), 0) << "the record goes with the file";
}

TEST_P(FaultReportImportTest, TheSameReaderFileTwiceLogsEveryLineAsADuplicateAndArchives) {
    const QStringList lines = {QStringLiteral("LIS-01;HYD;14:05;5.3.2019;OLEJ"),
                               QStringLiteral("VRT-02;EL;15:00;5.3.2019;ELEK")};
    drop("a.csv", lines);
    ImportReaderFaultReports(job());
    // Sixty seconds take the clock from 14:07:30 to 14:08:30. The archive name carries hours and
    // minutes, so the second copy gets a name of its own beside the first.
    clock.advance(60);
    drop("a.csv", lines);
    ImportReaderFaultReports(job());

    EXPECT_EQ(count("Hlaseni"), 2);
    EXPECT_EQ(entries(Cesta + QStringLiteral("/zal")).toStdString(),
              "20190305_1407_a.csv 20190305_1408_a.csv");
    // The log starts with the second file, so the first run wrote nothing into it. The line is
    // quoted from its parsed fields: 14:05 in the file appears as 14:05:00. Duplicates are logged,
    // yet the file still goes to zal and not to err.
    EXPECT_EQ(fromCp1250(errorLog()).toStdString(),
              "[20190305_1408_a.csv] 05.03.2019 14:08:30 - věta 1/2 \"LIS-01;HYD;14:05:00;5.3.2019;OLEJ\". "
              "Duplicitní věta! Hlášení již v VTX existuje!\r\n"
              "[20190305_1408_a.csv] 05.03.2019 14:08:30 - věta 2/2 \"VRT-02;EL;15:00:00;5.3.2019;ELEK\". "
              "Duplicitní věta! Hlášení již v VTX existuje!\r\n");
}

// One line per file: what the log says, where the file ends, how many reports it adds.
struct LineCase {
    // Chooses the importer: true for the ten-field HYDRA line, false for the five-field reader
    // line.
    bool hydra;
    const char* line;
    const char* logEnding; // empty: no log line
    const char* folder;
    int reports;
};

// Shows which faults cost the report. A wrong field count, an unreadable date or time, an unknown
// machine or, for HYDRA, an unknown report type adds nothing and sends the file to err. An unknown
// module or repair group is logged too, but the report is added without it and the file goes to
// zal.
TEST_P(FaultReportImportTest, EachKindOfLineEndsAsItShould) {
    // The reports pile up over the cases, so the lines carry different times, and the HYDRA lines
    // also different numbers from H1 to H6. Otherwise a later case could be taken for a duplicate
    // of an earlier one.
    const LineCase cases[] = {
        {false, "LIS-01;HYD;14:05", ". Neplatná věta: 3 polí místo 5!", "err", 0},
        {false, "LIS-01;HYD;14:05;2019-03-05;OLEJ",
         ". Neplatná věta: pole 4 Datum: neplatná hodnota \"2019-03-05\"!", "err", 0},
        {false, "LIS-01;HYD;14:5x;5.3.2019;OLEJ", ". Neplatná věta: pole 3 Cas: neplatná hodnota \"14:5x\"!",
         "err", 0},
        {false, "NIKDO;HYD;10:00;5.3.2019;OLEJ", ". Stroj \"NIKDO\" neexistuje!", "err", 0},
        {false, "LIS-01;KLIKA;10:01;5.3.2019;OLEJ", ". Modul stroje \"KLIKA\" neexistuje!", "zal", 1},
        {false, "LIS-01;HYD;10:02;5.3.2019;RZI", ". Typ závady \"RZI\" neexistuje!", "zal", 1},
        {false, "ELEK;HYD;10:03;5.3.2019;LIS-01", "", "zal", 1},
        {true, "LIS-01;HYD;11:00;2019-13-05;OLEJ;H1;PORUCHA;R1;Únik;Kape olej",
         ". Neplatná věta: pole 4 Datum: neplatná hodnota \"2019-13-05\"!", "err", 0},
        {true, "LIS-01;HYD;11:01;5.3.2019;OLEJ;H2;PORUCHA;R1;Únik;Kape olej", "", "zal", 1},
        {true, "LIS-01;HYD;11:02;2019-03-05;OLEJ;H3;PORUCHA;R1;Únik;Kape olej", "", "zal", 1},
        {true, "LIS-01;HYD;11:03;5.3.2019;OLEJ;H4;ZAVADA;R1;Únik;Kape olej",
         ". Typ hlášení \"ZAVADA\" neexistuje!", "err", 0},
        {true, "NIKDO;HYD;11:04;5.3.2019;OLEJ;H5;PORUCHA;R1;Únik;Kape olej", ". Stroj \"NIKDO\" neexistuje!",
         "err", 0},
        {true, "LIS-01;HYD;11:05;5.3.2019;OLEJ;H6;PORUCHA;R1", ". Neplatná věta: 8 polí místo 10!", "err", 0},
    };
    int n = 0;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const QString name = QStringLiteral("f%1.txt").arg(++n);
        test::writeFile(Cesta + QLatin1Char('/') + name, cp1250Lines({QString::fromUtf8(c.line)}));
        // Starts each case with an empty log; text left by the previous case would break the check
        // that nothing was logged.
        QFile::remove(Cesta + QStringLiteral("/error.log"));
        // Earlier cases leave their reports in the table, so the difference is counted and not the
        // total.
        const int before = count("Hlaseni");
        const QStringList failures =
            c.hydra ? ImportHydraFaultReports(job()) : ImportReaderFaultReports(job());
        EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
        EXPECT_EQ(count("Hlaseni") - before, c.reports);
        // The clock does not move here, so every archive has the prefix 20190305_1407 and the
        // running number in the file name keeps them apart.
        EXPECT_TRUE(QFile::exists(
            Cesta + QStringLiteral("/%1/20190305_1407_%2").arg(QString::fromLatin1(c.folder), name)));
        const QString log = fromCp1250(errorLog());
        // Tests the first character: an empty string stands for a case that must leave no log at
        // all.
        if (*c.logEnding)
            EXPECT_TRUE(log.endsWith(QString::fromUtf8(c.logEnding) + QStringLiteral("\r\n")))
                << log.toStdString();
        else
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    }
    EXPECT_NE(
        test::rowsText(test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("Hlaseni")),
                                       {QStringLiteral("Zdroj"), QStringLiteral("Kdy")}))
            .find("H3|2019-03-05T11:02:00"),
        std::string::npos)
        << "the YYYY-MM-DD date read as day 5 of March";
}

// A HYDRA plant that mails its new reports.
class HydraImportTest : public FaultReportImportTest {
protected:
    void SetUp() override {
        FaultReportImportTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so this one has to stop
        // by itself before it inserts more rows.
        if (IsSkipped())
            return;
        insert("Eparam", {{"SMTPhost", "127.0.0.1"}, {"SMTPmail", "udrzba@plant.cz"}});
        insert("Uis", {{"KODUIS", 2}, {"JMENOUIS", "DVORAK"}, {"CELEJMENO", "Jan Dvořák"}});
        insert("UisParam", {{"KodUIS", 2}, {"Mail", "dvorak@plant.cz"}});
        insert("Param", {{"Nazev", "Dřevina a.s."}});
        // The rows from here on form one chain. Filter 1 picks reports of type PORUCHA, rule 1
        // applies that filter to new reports, and its recipient is user 2, whose address stands in
        // UisParam. A break in any link would leave the queue empty.
        insert("UISFiltr", {{"Cis", 1}, {"File", "Hlaseni"}, {"Filter", "[TypHlas] = 'PORUCHA'"}});
        insert("FiltrPager",
               {{"PorFP", 1}, {"Nazev", "Nové"}, {"FiltrHlas", 1}, {"JeAkt", true}, {"Podnet", "NoveHlas"}});
        insert("SznPager",
               {{"PorFP", 1}, {"CisPager", "R1"}, {"JeAkt", true}, {"TypAdr", "UIS"}, {"KodUIS", 2}});
        // Called by the import for an added report. It only puts the mail in the queue, using the
        // same database, so the mail shares the fate of the file's transaction.
        reportAdded = [this] {
            QueueNewFaultReportMail(
                {db(), dm, lookUp, journal, clock, folder.filePath(QStringLiteral("Attach")), std::nullopt});
        };
    }
};

// Only the first two lines give reports. The second has a quoted text whose semicolon is not a
// separator, and codes XX and YY that match nothing. The third repeats number HYD-123 with other
// texts. The rest fail on the machine, the report type, month 13, and in the last line on both
// machine and type.
const QStringList kHydraFile = {
    QStringLiteral("LIS-01;HYD;14:05;2019-03-05;OLEJ;HYD-123;PORUCHA;R1;Únik oleje;Olej kape z válce"),
    QStringLiteral("VRT-02;XX;15:00;5.3.2019;YY;HYD-124;VYSTR;;Hluk;\"Vrtačka hučí; ložisko\""),
    QStringLiteral("LIS-01;HYD;14:05;5.3.2019;OLEJ;HYD-123;PORUCHA;R1;Únik;znovu"),
    QStringLiteral("LIS-99;HYD;16:00;5.3.2019;OLEJ;HYD-125;PORUCHA;;x;y"),
    QStringLiteral("LIS-01;HYD;16:10;5.3.2019;OLEJ;HYD-126;NEZNAMY;;x;y"),
    QStringLiteral("LIS-01;HYD;16:20;2019-13-05;OLEJ;HYD-127;PORUCHA;;x;y"),
    QStringLiteral("LIS-98;HYD;16:30;5.3.2019;OLEJ;HYD-128;JINY;;x;y"),
};

TEST_P(HydraImportTest, AHydraFileGivesItsReportsEachMailedOnceAndTheExactErrorLog) {
    test::SmtpPeer peer;
    // The peer's port is known only at run time, so it is written to the settings row before
    // anything is sent.
    db().exec(QStringLiteral("UPDATE \"Eparam\" SET \"SMTPport\" = ?"), {peer.port()});
    drop("hydra.csv", kHydraFile);

    EXPECT_TRUE(ImportHydraFaultReports(job()).isEmpty());

    // The two moments are the other way round than in a reader file: Kdy takes the time from the
    // line, 14:05, and DatumUdalosti the clock's time, 14:07:30. Report 2 has null for its module
    // and repair group because XX and YY were not found.
    EXPECT_EQ(reports({"PorHlas", "EvidCislo", "KodModul", "TypOpr7", "TypHlas", "Kdy", "DatumUdalosti",
                       "Kdo", "Zdroj", "RozbTyp1", "ZkratkaHlas", "JeStop", "JeVystraha"}),
              "1|LIS-01|HYD|OLEJ|PORUCHA|2019-03-05T14:05:00.000|2019-03-05T14:07:30.000|HYDRA|HYD-123|R1|"
              "Únik oleje|true|false\n"
              "2|VRT-02|null|null|VYSTR|2019-03-05T15:00:00.000|2019-03-05T14:07:30.000|HYDRA|HYD-124|null|"
              "Hluk|false|true");
    // Only the start of the first text can be compared, since queueing its mail appends to Popis.
    // A search from position 0 alone makes rfind a test of the beginning. The second report is not
    // mailed.
    const std::string texts = reports({"PorHlas", "Popis"});
    EXPECT_EQ(texts.rfind("1|Olej kape z válce\n", 0), 0u)
        << texts << ": the mail notes its addressees after it";
    EXPECT_NE(texts.find("\n2|Vrtačka hučí; ložisko"), std::string::npos) << texts;
    EXPECT_EQ(fromCp1250(errorLog()).toStdString(), fromCp1250(golden("hydra-error.log")).toStdString());
    EXPECT_EQ(errorLog(), golden("hydra-error.log")) << "in cp1250, byte for byte";
    EXPECT_EQ(entries(Cesta + QStringLiteral("/err")).toStdString(), "20190305_1407_hydra.csv");
    EXPECT_EQ(count("Mail"), 1) << "only the mailed report type is queued, once";

    // The import has only queued the mail; it reaches the peer in this separate step.
    SendMailQueue({db(), *dm.fftEparam, *dm.fftMessage, *dm.fftMsgTarget, journal, clock,
                   folder.filePath(QStringLiteral("Sent")), std::nullopt});
    const QList<QJsonObject> mails = peer.received();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray(), QJsonArray({"dvorak@plant.cz"}));
    EXPECT_EQ(mails[0]["subject"].toString(), QStringLiteral("VTX č.hlášení 1 (Únik oleje)"));
}

TEST_P(HydraImportTest, ADatabaseErrorRollsTheWholeFileBackForTheNextRun) {
    drop("hydra.csv", kHydraFile.mid(0, 2));
    // A copy of the original callback, needed because the wrapper below replaces reportAdded and
    // would otherwise call itself.
    const auto queue = reportAdded;
    int added = 0;
    reportAdded = [&] {
        queue();
        // Thrown after the second report and its mail are in the database but before the file is
        // committed, so there is work of both reports to undo.
        if (++added == 2)
            throw Error(ErrorCode::Sql, QStringLiteral("Spojení s databází selhalo"));
    };

    const QStringList failures = ImportHydraFaultReports(job());

    // The error does not leave the import as an exception. It comes back as one entry in the list
    // and is written to the journal as well.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(count("Hlaseni"), 0);
    EXPECT_EQ(count("Mail"), 0) << "the mail of the first report went with it";
    EXPECT_EQ(count("vtx_interface_files"), 0);
    // No error.log was written and the input stays where it was, so the next run takes the file
    // from its start.
    EXPECT_EQ(entries(Cesta).toStdString(), "hydra.csv");
    EXPECT_TRUE(journalText().contains(QStringLiteral("Import neproběhl v pořádku!\r\n")));
    EXPECT_TRUE(journalText().contains(QStringLiteral("Spojení s databází selhalo")));

    // No new file is dropped: the second run works on the one that the failed run left behind.
    reportAdded = queue;
    EXPECT_TRUE(ImportHydraFaultReports(job()).isEmpty());
    EXPECT_EQ(count("Hlaseni"), 2);
    EXPECT_EQ(count("Mail"), 1);
    EXPECT_EQ(entries(Cesta + QStringLiteral("/zal")).toStdString(), "20190305_1407_hydra.csv");
}

// A server of its own that ends in the middle of the import.
TEST_P(FaultReportImportTest, ACrashAfterTheCommitTakesNothingTwice) {
    // The runner expects a user name among its arguments for both engines, so a default cluster
    // fills it when the environment describes none.
    const test::PgCluster cluster = test::PgCluster::fromEnvironment().value_or(test::PgCluster{});
    const db::ConnectionSettings settings = scratch().settings();
    // The two moments at which the input still lies in the folder although its reports are
    // committed: before the archive copy exists, and after it is made but before the input is
    // deleted.
    for (const char* step : {"file commit", "archive copy"}) {
        SCOPED_TRACE(step);
        db().exec(QStringLiteral("DELETE FROM \"Hlaseni\""));
        // Clears the archive and the log of the previous round, so that the files checked below
        // come from this one.
        QDir(Cesta).removeRecursively();
        QDir().mkpath(Cesta);
        drop("a.txt", kReaderFile);
        const int before = count("Hlaseni");
        QProcess crashed;
        // The import runs in a process of its own, so its sudden end leaves behind only what was
        // committed and what is on the disk. The step named in the arguments is where it ends,
        // with exit code 3.
        crashed.start(QStringLiteral(VTX_INTERFACE_JOB_RUNNER),
                      {settings.serverName, settings.alias, QString::number(settings.port),
                       scratch().folder(), cluster.user, QStringLiteral("reader"), QString::fromLatin1(step),
                       QStringLiteral("1"), Cesta});
        ASSERT_TRUE(crashed.waitForFinished(-1));
        EXPECT_EQ(crashed.exitCode(), 3) << crashed.readAllStandardError().toStdString();
        EXPECT_EQ(count("Hlaseni") - before, 4) << "committed before the crash";
        EXPECT_TRUE(QFile::exists(Cesta + QStringLiteral("/a.txt")));

        // The second run starts at a later minute, yet the archive below must still carry 1407.
        // The finishing run therefore has to keep the name chosen before the crash and not form
        // one from its own clock.
        clock.advance(60);
        EXPECT_TRUE(ImportReaderFaultReports(job()).isEmpty());
        EXPECT_EQ(count("Hlaseni") - before, 4) << "nothing taken twice";
        EXPECT_EQ(entries(Cesta + QStringLiteral("/err")).toStdString(), "20190305_1407_a.txt");
        EXPECT_EQ(test::readFile(Cesta + QStringLiteral("/err/20190305_1407_a.txt")),
                  cp1250Lines(kReaderFile));
        EXPECT_FALSE(QFile::exists(Cesta + QStringLiteral("/a.txt")));
        // The record has done its work once the input is gone. If it stayed, a later file of the
        // same name would meet a leftover entry.
        EXPECT_EQ(count("vtx_interface_files"), 0);
    }
}

} // namespace

VTX_INSTANTIATE_FOR_ENGINES(FaultReportImportTest);
// Deriving from FaultReportImportTest brings its set-up and helpers, but GoogleTest does not run
// the base suite's tests again here.
VTX_INSTANTIATE_FOR_ENGINES(HydraImportTest);
