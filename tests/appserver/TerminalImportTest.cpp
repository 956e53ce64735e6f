// The terminal import's staging on both engines: each file whole or not at all, recorded with its rows, its
// copy never lost, one run per folder, a file still being written left alone, and a crash at any step
// leaving every movement staged once.

#include "vtx/appserver/TerminalImport.h"

#include "../core/StockPostingFixture.h"
#include "TerminalBatchLines.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/ImportErrorNotice.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/FolderLock.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::appserver;
using test::terminalLine;

namespace {

// Drives the terminal import against a scratch central database and a temporary interface folder,
// and judges it by what is left in the tables, the folders, the journal and the notices. A test
// writes batch files, runs the job once or more and compares rows as text. Files are first staged
// into Pohyby, then the staged rows are posted as stock documents; rows that fail stay behind
// marked red. State such as the clock, journal and collected notices lives in the fixture and
// carries over between runs of one test. The last group runs importers as separate processes, to
// cover crashes and competition for the same folder and counter.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// WriteOnly replaces what the file held, while Append lets a test grow a file during a run. A
// failed ASSERT_TRUE leaves only this helper; the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes,
               QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    file.write(bytes);
}

// Subfolders such as zal and err are not listed but hidden files are, so an empty result for the
// interface folder means that neither an input nor the Busy.TXT marker remains.
QString entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(' ');
}

class TerminalImportTest : public test::EngineTest {
protected:
    // The base SetUp comes first because the rest works on db(). The stock posting site is created
    // before the import's own tables are added. Worker 42 is the one that terminal lines carry
    // unless a test overrides field 6, so ordinary batches raise no notice about an unknown
    // worker.
    void SetUp() override {
        EngineTest::SetUp();
        local = db::Database::openSqliteFile(folder.filePath(QStringLiteral("local.db")));
        test::StockPostingSite::create(*local, db());
        db::TransactionGuard tables(db());
        for (const char* table : {"Pohyby", "Uis", "Message", "MsgTarget", "Pracovnici"})
            db::createTable(db(), db::Catalogue::central().require(QString::fromLatin1(table)));
        db::installInterfaceFiles(db());
        test::StockPostingSite::insert(db(), "Pracovnici",
                                       {{"OsobniCislo", 42}, {"Jmeno", "Jan"}, {"Prijmeni", "Novák"}});
        tables.commit();
        Cesta = folder.filePath(QStringLiteral("if"));
        QDir().mkpath(Cesta);
    }

public:
    // Public so that leftOver, a free function, can reach the database.
    db::Database& central() { return db(); }

protected:
    // Builds a new job around the fixture's own journal, clock and lists, so a second run in the
    // same test sees the first one's state, and notices and steps add up until a test clears them.
    // The callbacks capture the fixture and must not outlive it.
    TerminalImport job() {
        return {db(),
                journal,
                clock,
                Cesta,
                QStringLiteral("150968"),
                [this](const QString& text, const QString&) { notices << text; },
                {},
                [this](const QString& step) {
                    // Recorded before onStep is called, so the list already includes the current
                    // step when a test's hook runs.
                    steps << step;
                    if (onStep)
                        onStep(step);
                },
                [this] {
                    if (pause)
                        pause();
                }};
    }

    // The posted rows by the staged row they came from: Dim4 (CISLO), number, Dim2 (DOCID), quantity.
    std::string posted() {
        return test::rowsText(test::tableRows(db(),
                                              db::Catalogue::central().require(QStringLiteral("SklDokR")),
                                              {QStringLiteral("Dim4"), QStringLiteral("CDokl"),
                                               QStringLiteral("Dim2"), QStringLiteral("Prijem")}));
    }

    // The rows still staged: row number, CISRAD, document and quantity, in staging order.
    std::string staged() {
        return test::rowsText(test::tableRows(db(),
                                              db::Catalogue::central().require(QStringLiteral("Pohyby")),
                                              {QStringLiteral("CISLO"), QStringLiteral("CISRAD"),
                                               QStringLiteral("DOCID"), QStringLiteral("MNOZ")}));
    }

    QString journalText() { return fromCp1250(bytesOf(journal.path())); }

    QString input(const char* name) { return Cesta + QLatin1Char('/') + QString::fromLatin1(name); }

    QTemporaryDir folder;
    std::unique_ptr<db::Database> local;
    QString Cesta;
    // Uses folder in its initialiser and so has to be declared after it.
    EventLog journal{folder.filePath(QStringLiteral("VtxAppServ.txt"))};
    // Archive and error names take this time down to the minute, 20190305_1407. It stands still
    // unless advanced, so two runs in one test share the stamp and can collide on a name.
    ManualClock clock{QDateTime(QDate(2019, 3, 5), QTime(14, 7, 30))};
    QStringList notices;
    QStringList steps;
    // Empty by default; a test sets it to look at the folder in the middle of a run.
    std::function<void(const QString&)> onStep;
    std::function<void()> pause;
};

TEST_P(TerminalImportTest, StagesEachFileWholeAndArchivesItByteEqual) {
    const QByteArray a = terminalLine({{1, "1"}}) + "\r\n" + terminalLine({{1, "2"}, {15, "3"}}) + "\r\n";
    // Mixes what a reader must tolerate: bare LF endings, an empty line between rows and a surplus
    // semicolon at the end of a row.
    const QByteArray b =
        terminalLine({{1, "3"}, {2, "8"}}) + "\n\n" + terminalLine({{1, "4"}, {2, "8"}}) + ";\n";
    // Written in reverse order and with an upper-case extension: the rows must still be numbered
    // from a.csv first, and b.CSV must be picked up too.
    writeFile(input("b.CSV"), b);
    writeFile(input("a.csv"), a);
    writeFile(input("notes.txt"), "left alone");
    onStep = [this](const QString& step) {
        // The marker can only be seen during the run; by the end it is gone, as the folder listing
        // below shows.
        if (step == QLatin1String("parse")) {
            EXPECT_EQ(bytesOf(Cesta + QStringLiteral("/Busy.TXT")), QByteArray())
                << "the marker exists, empty";
        }
    };

    ImportMobileMovements(job());

    // Rows 1 and 2 share DOCID 7 and become document 100, rows 3 and 4 share DOCID 8 and become
    // 101. The 3 comes from field 15 of the second line, the 2.5 from lines that leave that field
    // alone.
    EXPECT_EQ(posted(), "1|100|7|2.5\n2|100|7|3\n3|101|8|2.5\n4|101|8|2.5");
    EXPECT_EQ(staged(), "");
    EXPECT_EQ(entries(Cesta).toStdString(), "notes.txt");
    EXPECT_EQ(entries(Cesta + QStringLiteral("/zal")).toStdString(),
              "20190305_1407_a.csv 20190305_1407_b.CSV");
    EXPECT_EQ(bytesOf(Cesta + QStringLiteral("/zal/20190305_1407_a.csv")), a);
    EXPECT_EQ(bytesOf(Cesta + QStringLiteral("/zal/20190305_1407_b.CSV")), b);
    // The order is what protects the data: a file's rows are committed before its copy is made,
    // and the input is deleted only after the copy exists. Posting starts once both files are
    // staged, and each of the two documents has its own commit.
    EXPECT_EQ(steps.join(' ').toStdString(),
              "parse staging commit archive copy input delete parse staging commit "
              "archive copy input delete document numbering document row document commit document numbering "
              "document row document commit");
    EXPECT_TRUE(notices.isEmpty());

    // The same name again within the minute: the first copy stays, this one takes the next free name.
    writeFile(input("a.csv"), terminalLine({{1, "5"}}));
    ImportMobileMovements(job());
    // The different content makes this a new file despite the repeated name. The added number
    // stands between the time stamp and the file name.
    EXPECT_EQ(bytesOf(Cesta + QStringLiteral("/zal/20190305_1407_2_a.csv")), terminalLine({{1, "5"}}));
    EXPECT_EQ(bytesOf(Cesta + QStringLiteral("/zal/20190305_1407_a.csv")), a);
}

TEST_P(TerminalImportTest, AMalformedFileStagesNothingAndGoesToErr) {
    // Only the middle line is wrong, its quantity written with a decimal point. The sound lines
    // around it must not be staged either, since a file is taken whole or not at all.
    const QByteArray bad = terminalLine() + "\r\n" + terminalLine({{15, "1.5"}}) + "\r\n" + terminalLine();
    writeFile(input("bad.csv"), bad);
    writeFile(input("good.csv"), terminalLine());

    ImportMobileMovements(job());

    EXPECT_EQ(posted(), "1|100|7|2.5") << "the good file only";
    EXPECT_EQ(bytesOf(Cesta + QStringLiteral("/err/20190305_1407_bad.csv")), bad);
    const QString failure =
        QStringLiteral("Soubor bad.csv, řádek 2, pole 15 MNOZ: neplatná hodnota \"1.5\".");
    // The journal puts a general heading before the reason, while the notice carries the reason
    // alone. The line and field numbers in it count from 1.
    EXPECT_TRUE(journalText().contains(QStringLiteral("Import neproběhl v pořádku!\r\n") + failure + "\r\n"))
        << journalText().toStdString();
    EXPECT_EQ(notices, QStringList{failure});
    EXPECT_EQ(entries(Cesta).toStdString(), "");
}

TEST_P(TerminalImportTest, ALockedFolderIsLeftUntouched) {
    writeFile(input("a.csv"), terminalLine());
    FolderLock other(Cesta);
    // Held by the test for the whole run, so the job's own attempt to lock the folder fails and it
    // must leave before creating its marker or reading a file.
    ASSERT_TRUE(other.tryLock());

    ImportMobileMovements(job());

    EXPECT_EQ(staged(), "");
    EXPECT_EQ(posted(), "");
    EXPECT_EQ(entries(Cesta).toStdString(), "a.csv") << "no marker either";
    EXPECT_TRUE(journalText().contains(
        QStringLiteral("Složka rozhraní %1 je používána jiným procesem.\r\n").arg(Cesta)));
}

TEST_P(TerminalImportTest, AFileStillBeingWrittenWaitsForTheNextRun) {
    writeFile(input("a.csv"), terminalLine() + "\r\n");
    // The job calls pause between its looks at the file, so the appended line makes the file
    // differ from what was first seen, and it has to be left for a later run.
    pause = [this] { writeFile(input("a.csv"), terminalLine({{1, "12"}}) + "\r\n", QIODevice::Append); };
    ImportMobileMovements(job());
    EXPECT_EQ(posted(), "");
    EXPECT_TRUE(QFile::exists(input("a.csv")));

    pause = nullptr;
    ImportMobileMovements(job());
    // The appended line carries 12 in its first field, yet its row is 2: Dim4 holds the number
    // given at staging (CISLO), whereas the first field of the line goes to CISRAD.
    EXPECT_EQ(posted(), "1|100|7|2.5\n2|100|7|2.5");
    EXPECT_FALSE(QFile::exists(input("a.csv")));
}

TEST_P(TerminalImportTest, AnArchiveThatCannotBeWrittenKeepsTheInput) {
    writeFile(input("a.csv"), terminalLine());
    // A plain file of that name keeps the archive folder from being made, which fails the copy on
    // either engine without touching permissions.
    writeFile(Cesta + QStringLiteral("/zal"), "a file where the folder should be");

    ImportMobileMovements(job());
    // The rows are already committed when the copy fails, so they are posted all the same. Only
    // the deletion of the input is held back, as it would otherwise be the last copy of the batch.
    EXPECT_EQ(posted(), "1|100|7|2.5");
    EXPECT_TRUE(QFile::exists(input("a.csv")));
    EXPECT_TRUE(journalText().contains(QStringLiteral("Soubor a.csv zůstává ve složce rozhraní")));

    // Once the folder can be made, the recorded file is archived, not staged again.
    QFile::remove(Cesta + QStringLiteral("/zal"));
    // The file is known from its record of the first run, so this run only makes the copy and
    // deletes the input. Staging it again would show up as a second posted row.
    ImportMobileMovements(job());
    EXPECT_EQ(posted(), "1|100|7|2.5");
    EXPECT_FALSE(QFile::exists(input("a.csv")));
    EXPECT_EQ(entries(Cesta + QStringLiteral("/zal")).toStdString(), "20190305_1407_a.csv");
}

// The rows left in Pohyby: row number, CISRAD, Error, ErrorMemo.
std::string leftOver(TerminalImportTest& t) {
    return test::rowsText(test::tableRows(t.central(),
                                          db::Catalogue::central().require(QStringLiteral("Pohyby")),
                                          {QStringLiteral("CISLO"), QStringLiteral("CISRAD"),
                                           QStringLiteral("Error"), QStringLiteral("ErrorMemo")}));
}

TEST_P(TerminalImportTest, DocumentsSplitOnDocumentKindAndStoreAndFailedRowsTurnRed) {
    QByteArray batch;
    const QList<QByteArray> lines = {
        terminalLine({{1, "1"}, {2, "1"}, {15, "10"}}),                      // receipt 10 into S1
        terminalLine({{1, "2"}, {2, "2"}, {3, "2"}, {15, "2"}}),             // issue 2
        terminalLine({{1, "3"}, {2, "2"}, {3, "2"}, {15, "1"}, {17, "S9"}}), // issue from no store
        terminalLine({{1, "4"}, {2, "2"}, {3, "2"}, {15, "3"}}),             // issue 3: a document again
        terminalLine({{1, "5"}, {2, "5"}, {3, "3"}}),                        // no such kind
        terminalLine({{1, "6"}, {2, "6"}, {3, "2"}, {7, "X1"}}),             // no partner number
        terminalLine({{1, "7"}, {2, "7"}, {3, "4"}, {15, "1"}, {24, "S2"}}), // transfer 1 to S2
        terminalLine({{1, "8"}, {2, "8"}, {13, "XX"}}),                      // receipt of no material
    };
    for (const QByteArray& line : lines)
        batch += line + "\r\n";
    writeFile(input("a.csv"), batch);

    ImportMobileMovements(job());

    // Rows 3, 5, 6 and 8 are missing and used up no document number: the four documents run from
    // 100 to 103. Prijem holds received quantity, so the issues and the transfer show 0 there.
    EXPECT_EQ(posted(), "1|100|1|10\n2|101|2|0\n4|102|2|0\n7|103|7|0");
    EXPECT_EQ(leftOver(*this),
              "3|3|true|Sklad neexistuje.Položka není na tomto skladu.\n5|5|true|Neznámý typ pohybu.\n"
              "6|6|true|\"X1\" není číslo partnera.\n8|8|true|KodMat neexistuje.");
    const auto stock =
        test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("SkladStav")),
                        {QStringLiteral("CisSklad"), QStringLiteral("KodMat"), QStringLiteral("Mnozstvi")});
    // S1 receives 10, issues 2 and 3 and sends 1 away, which leaves 4; S2 holds the 1 that was
    // transferred.
    EXPECT_EQ(test::rowsText(stock), "S1|M1|4\nS2|M1|1");
    QSqlQuery counter = db().exec(QStringLiteral("SELECT \"CisSkladDokl\" FROM \"Param\""));
    ASSERT_TRUE(counter.next());
    // The counter holds the next number to give out, one past the last document, 103.
    EXPECT_EQ(counter.value(0).toLongLong(), 104);
    const QStringList errLines = fromCp1250(bytesOf(Cesta + QStringLiteral("/err/ERR.txt")))
                                     .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line per failed row, made of the row's own fields followed by its error text.
    ASSERT_EQ(errLines.size(), 4);
    EXPECT_TRUE(errLines[0].startsWith(QStringLiteral("3;2;2;5.3.2019;7:04:00;42;")))
        << errLines[0].toStdString();
    EXPECT_TRUE(errLines[0].endsWith(QStringLiteral(";False;Sklad neexistuje.Položka není na tomto skladu.")))
        << errLines[0].toStdString();
    ASSERT_EQ(notices.size(), 4);
    // The notice breaks its lines with \n\r, unlike the \r\n of the error file, and adds the
    // worker's name from Pracovnici to the number.
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("DocId:2\n\rŘádek:3\n\rPohyb:2\n\r")))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("KodUzv:42 Jan Novák\n\rSklad:S9\n\r")));
    EXPECT_TRUE(
        notices[0].endsWith(QStringLiteral("Pocet:1\n\rSklad neexistuje.Položka není na tomto skladu.")))
        << notices[0].toStdString();

    // The operator mends the red row and clears it: the next run posts it without a new file.
    db().exec(QStringLiteral("UPDATE \"Pohyby\" SET \"KODSKL\" = 'S1', \"Error\" = ? WHERE \"CISLO\" = 3"),
              {db().dialect().toStorage(
                  *db::Catalogue::central().require(QStringLiteral("Pohyby")).field(QStringLiteral("Error")),
                  false)});
    ImportMobileMovements(job());
    // The mended row gets the next free number, 104. It appears between 2 and 4 because the
    // listing follows Dim4, not the document number.
    EXPECT_EQ(posted(), "1|100|1|10\n2|101|2|0\n3|104|2|0\n4|102|2|0\n7|103|7|0");
}

TEST_P(TerminalImportTest, TransfersKeepLocationStockAndASingleLocationStoreNamesItself) {
    db().exec(QStringLiteral("UPDATE \"Param\" SET \"SledSkladLokace\" = ?"),
              {db().dialect().toStorage(*db::Catalogue::central()
                                             .require(QStringLiteral("Param"))
                                             .field(QStringLiteral("SledSkladLokace")),
                                        true)});
    writeFile(input("a.csv"),
              terminalLine({{1, "1"}, {2, "1"}, {15, "5"}}) + "\r\n" +
                  terminalLine({{1, "2"}, {2, "2"}, {3, "4"}, {15, "2"}, {24, "S2"}, {25, "B1"}}) + "\r\n");
    ImportMobileMovements(job());
    EXPECT_EQ(leftOver(*this), "");
    const auto locations =
        test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("SkladStavUmist")),
                        {QStringLiteral("CisSklad"), QStringLiteral("Umisteni"), QStringLiteral("Mnozstvi")});
    // The receipt puts 5 on A1, then the transfer takes 2 from there to B1 in S2, leaving 3.
    // Fields 24 and 25 name the target store and location.
    EXPECT_EQ(test::rowsText(locations), "S1|A1|3\nS2|B1|2");

    // A store with one location books its rows under the store's own code.
    db().exec(QStringLiteral("UPDATE \"Param\" SET \"SledSkladLokace\" = ?"),
              {db().dialect().toStorage(*db::Catalogue::central()
                                             .require(QStringLiteral("Param"))
                                             .field(QStringLiteral("SledSkladLokace")),
                                        false)});
    db().exec(QStringLiteral("UPDATE \"CisSklad\" SET \"JednaLokaceCisSkl\" = ? WHERE \"Cislo\" = 'S1'"),
              {db().dialect().toStorage(*db::Catalogue::central()
                                             .require(QStringLiteral("CisSklad"))
                                             .field(QStringLiteral("JednaLokaceCisSkl")),
                                        true)});
    writeFile(input("b.csv"), terminalLine({{1, "3"}, {2, "3"}}) + "\r\n");
    ImportMobileMovements(job());
    // Row 3, although Pohyby was empty before this run: staging numbers go on from the earlier
    // batch, so Dim4 still picks out a single row.
    QSqlQuery row = db().exec(QStringLiteral("SELECT \"Umisteni\" FROM \"SklDokR\" WHERE \"Dim4\" = '3'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("S1"));
}

TEST_P(TerminalImportTest, TheSameDocidLaterIsAnotherDocumentAndAnUnknownWorkerIsToldButPosted) {
    writeFile(input("a.csv"), terminalLine({{1, "1"}, {2, "7"}}) + "\r\n" +
                                  terminalLine({{1, "2"}, {2, "7"}}) + "\r\n" +
                                  terminalLine({{1, "3"}, {2, "8"}}) + "\r\n" +
                                  terminalLine({{1, "4"}, {2, "7"}, {6, "77"}}) + "\r\n");
    ImportMobileMovements(job());
    // Only neighbouring rows are gathered into a document. The second 7 comes after the 8 and so
    // opens document 102 instead of being added to 100.
    EXPECT_EQ(posted(), "1|100|7|2.5\n2|100|7|2.5\n3|101|8|2.5\n4|102|7|2.5");
    EXPECT_EQ(leftOver(*this), "");
    // An unknown worker is the one failing here that does not hold a row back: there is a notice,
    // but no red row in Pohyby.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].endsWith(QStringLiteral("Pracovník neexistuje.")));
}

// Two storekeepers' batches of one run that happen to share DOCID, kind and store, on a database whose file
// records were made before they said where a file's rows begin.
TEST_P(TerminalImportTest, ADocumentNeverSpansTwoFiles) {
    db().exec(QStringLiteral("DROP TABLE vtx_interface_files"));
    db().exec(QStringLiteral("CREATE TABLE vtx_interface_files (file_name varchar(255) NOT NULL, file_size "
                             "bigint NOT NULL, content_hash char(64) NOT NULL, archive_name varchar(255) NOT "
                             "NULL, staged_at varchar(19) NOT NULL, PRIMARY KEY (content_hash, file_name))"));
    // The first call meets the old table layout and the second the result of the first, so the
    // installation has to cope with both and be repeatable.
    for (int i = 0; i < 2; ++i)
        db::installInterfaceFiles(db());
    writeFile(input("a.csv"), terminalLine({{1, "1"}, {2, "7"}}) + "\r\n");
    // The date and worker differ from those in a.csv, so the headers reveal which file a document
    // was opened from.
    writeFile(input("b.csv"), terminalLine({{1, "2"}, {2, "7"}, {4, "6.3.2019"}, {6, "43"}}) + "\r\n" +
                                  terminalLine({{1, "3"}, {2, "7"}, {4, "6.3.2019"}, {6, "43"}}) + "\r\n");

    ImportMobileMovements(job());

    EXPECT_EQ(posted(), "1|100|7|2.5\n2|101|7|2.5\n3|101|7|2.5");
    const auto headers =
        test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("SklDokH")),
                        {QStringLiteral("CDokl"), QStringLiteral("Zapsal"), QStringLiteral("DatumPoh")});
    // Had the rows been joined by DOCID alone, there would be one header with worker 42 and 5
    // March, and the second storekeeper's date would be lost.
    EXPECT_EQ(test::rowsText(headers), "100|42|2019-03-05T00:00:00.000\n101|43|2019-03-06T00:00:00.000");
}

// A value that its document field cannot hold turns its row (a header value: its document) red with a plain
// text at once, instead of failing the posting at every run.
TEST_P(TerminalImportTest, ValuesTheirFieldsCannotHoldTurnRedOnce) {
    writeFile(input("a.csv"),
              terminalLine({{1, "1"}, {2, "1"}, {3, "2"}, {7, "70000"}}) + "\r\n" +   // partner beyond I16
                  terminalLine({{1, "2"}, {2, "2"}, {12, "STREDISKO-11"}}) + "\r\n" + // cost centre of 12
                  terminalLine({{1, "3"}, {2, "3"}, {13, QByteArray(41, 'M')}}) + "\r\n" + // material of 41
                  terminalLine({{1, "4"}, {2, "3"}}) + "\r\n");

    // The second run has no new file and meets only the red rows of the first. The expectations
    // are the same in both passes, which shows that nothing is reported or posted twice.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ImportMobileMovements(job());
        // Rows 3 and 4 share a document, but the material belongs to the row, so row 4 is posted
        // without row 3. The refused documents used no number, so this one is still 100.
        EXPECT_EQ(posted(), "4|100|3|2.5");
        EXPECT_EQ(leftOver(*this), "1|1|true|Hodnota \"70000\" se nevejde do pole Partner.\n"
                                   "2|2|true|Hodnota \"STREDISKO-11\" se nevejde do pole NaklStred.\n"
                                   "3|3|true|Hodnota \"" +
                                       std::string(41, 'M') + "\" se nevejde do pole KodPol.");
        EXPECT_EQ(fromCp1250(bytesOf(Cesta + QStringLiteral("/err/ERR.txt")))
                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                      .size(),
                  3);
        // The list is not cleared between the passes, so 3 after the second one means that no
        // notice was repeated.
        EXPECT_EQ(notices.size(), 3);
        EXPECT_TRUE(notices[0].endsWith(QStringLiteral("Hodnota \"70000\" se nevejde do pole Partner.")))
            << notices[0].toStdString();
        EXPECT_FALSE(journalText().contains(QStringLiteral("Chyba při fixaci")))
            << journalText().toStdString();
    }
}

TEST_P(TerminalImportTest, APostingRefusedForItsTakenNumberIsJournalledAndTold) {
    // Takes number 100, the one the counter would give out next, so that the posting collides with
    // an existing document.
    test::StockPostingSite::insert(db(), "SklDokH", {{"CDokl", 100}, {"Zn", "P"}, {"Sklad", "S1"}});
    writeFile(input("a.csv"), terminalLine() + "\r\n");

    ImportMobileMovements(job());

    EXPECT_EQ(posted(), "");
    // A taken number is not the row's fault, so the row is not marked red and keeps an empty memo;
    // the 11 is the CISRAD of an unaltered terminal line.
    EXPECT_EQ(leftOver(*this), "1|11|false|null") << "left for the next run";
    const QString busy = QStringLiteral("(někdo jiný právě pořizuje skladový doklad)");
    EXPECT_TRUE(journalText().contains(QStringLiteral("Chyba při fixaci! Zkuste znovu.\r\n") + busy))
        << journalText().toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Chyba při fixaci! Zkuste znovu.\n\rDocId:7\n\r") + busy});
}

// A receipt from the terminal may not take the stock below zero unless minus stock is allowed; the file's
// other documents are posted either way.
TEST_P(TerminalImportTest, ANegativeReceiptRowIsRefusedUnlessMinusStockIsAllowed) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // Clears the row refused in the first pass, which would otherwise still be listed by
        // leftOver in the second.
        db().exec(QStringLiteral("DELETE FROM \"Pohyby\""));
        db().exec(QStringLiteral("UPDATE \"Param\" SET \"PovolMinusStav\" = ?"),
                  {db().dialect().toStorage(*db::Catalogue::central()
                                                 .require(QStringLiteral("Param"))
                                                 .field(QStringLiteral("PovolMinusStav")),
                                            allowed)});
        notices.clear();
        // Both passes write the same bytes. File records are keyed by content hash and name
        // together, so the second pass needs another name or its batch would be taken for one
        // already imported.
        writeFile(input(allowed ? "b.csv" : "a.csv"), terminalLine({{1, "1"}, {2, "1"}, {15, "-3"}}) +
                                                          "\r\n" + terminalLine({{1, "2"}, {2, "2"}}) +
                                                          "\r\n");

        ImportMobileMovements(job());

        QSqlQuery documents =
            db().exec(QStringLiteral("SELECT count(*) FROM \"SklDokR\" WHERE \"Prijem\" < 0"));
        ASSERT_TRUE(documents.next());
        // The first pass must refuse the row of -3, the second must book it as it stands.
        EXPECT_EQ(documents.value(0).toInt(), allowed ? 1 : 0);
        if (allowed) {
            EXPECT_EQ(leftOver(*this), "");
            EXPECT_TRUE(notices.isEmpty());
        } else {
            EXPECT_EQ(leftOver(*this), "1|1|true|Mínusové množství.");
            EXPECT_EQ(notices.size(), 1);
            EXPECT_TRUE(fromCp1250(bytesOf(Cesta + QStringLiteral("/err/ERR.txt")))
                            .endsWith(QStringLiteral(";False;Mínusové množství.\r\n")));
        }
    }
    // The first pass posts only its row 2, as document 100. The second continues with staging rows
    // 3 and 4, though Pohyby was emptied in between, and gives them documents 101 and 102.
    EXPECT_EQ(posted(), "2|100|2|2.5\n3|101|1|-3\n4|102|2|2.5");
}

// Every interface file is read as UTF-8 or cp1250; a NUL byte does not convert; a batch sent again is named
// in the journal.
TEST_P(TerminalImportTest, Utf8BatchesAreReadAsSuchNulRefusesTheFileAndAResentBatchIsNamed) {
    // A material that does not exist keeps the row in Pohyby, where the converted text can be read
    // back. Read as cp1250, these UTF-8 bytes would give other characters.
    const QByteArray utf8 = terminalLine({{1, "1"}, {13, QStringLiteral("Žíla–1").toUtf8()}, {28, "1234,5"}});
    writeFile(input("a.csv"), utf8 + "\r\n");
    // The length is passed explicitly because the literal would otherwise end at its NUL byte.
    writeFile(input("b.csv"), terminalLine({{1, "2"}, {10, QByteArray("h\0 1", 4)}}) + "\r\n");

    ImportMobileMovements(job());

    QSqlQuery staged = db().exec(QStringLiteral("SELECT \"EANKOD\", \"ErrorMemo\" FROM \"Pohyby\""));
    ASSERT_TRUE(staged.next());
    EXPECT_EQ(staged.value(0).toString(), QStringLiteral("Žíla–1"));
    EXPECT_EQ(staged.value(1).toString(), QStringLiteral("KodMat neexistuje."));
    // There is no second row, so nothing of b.csv was staged.
    EXPECT_FALSE(staged.next());
    EXPECT_EQ(bytesOf(Cesta + QStringLiteral("/err/20190305_1407_b.csv")),
              terminalLine({{1, "2"}, {10, QByteArray("h\0 1", 4)}}) + "\r\n");
    EXPECT_TRUE(journalText().contains(QStringLiteral(
        "Import neproběhl v pořádku!\r\nSoubor b.csv, řádek 1, pole 10 VP1SDH: neplatná hodnota")))
        << journalText().toStdString();

    writeFile(input("a.csv"), utf8 + "\r\n");
    ImportMobileMovements(job());
    // The repeated file is taken out of the folder as well, so it is not met again at the next
    // run. The journal names the archive of the first import, by which the two can be matched.
    EXPECT_EQ(entries(Cesta).toStdString(), "");
    EXPECT_TRUE(journalText().contains(
        QStringLiteral("Soubor a.csv už byl importován (20190305_1407_a.csv), znovu se neimportuje.\r\n")))
        << journalText().toStdString();
}

// Other servers on the same database, each a process of its own.
class TerminalImportProcesses : public TerminalImportTest {
protected:
    // Starts the importer on the fixture's database and folder without waiting for it, so several
    // can run at once. Its arguments are positional. An empty crashAt lets it run to the end, and
    // without a cluster in the environment the user is empty. The caller has to wait before
    // dropping the pointer, since destroying a QProcess kills a process that is still running.
    std::unique_ptr<QProcess> startImporter(const QString& crashAt) {
        const db::ConnectionSettings settings = scratch().settings();
        const test::PgCluster cluster = test::PgCluster::fromEnvironment().value_or(test::PgCluster{});
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(VTX_TERMINAL_IMPORTER),
                       {settings.serverName, settings.alias, QString::number(settings.port),
                        scratch().folder(), cluster.user, Cesta, crashAt});
        return process;
    }
};

TEST_P(TerminalImportProcesses, ACrashAtAnyStepLeavesEveryMovementBookedOnce) {
    const QByteArray batch = terminalLine({{1, "1"}}) + "\r\n" + terminalLine({{1, "2"}}) + "\r\n";
    const QStringList crashes = {QStringLiteral("parse"),
                                 QStringLiteral("staging commit"),
                                 QStringLiteral("archive copy"),
                                 QStringLiteral("input delete"),
                                 QStringLiteral("document numbering"),
                                 QStringLiteral("document row"),
                                 QStringLiteral("document commit")};
    for (int i = 0; i < crashes.size(); ++i) {
        SCOPED_TRACE(crashes[i].toStdString());
        // Removes the archives of earlier rounds, so the listing at the end of the round holds
        // only this batch.
        QDir(Cesta + QStringLiteral("/zal")).removeRecursively();
        // The content is the same in every round, so the name has to differ for the batch to count
        // as a new file.
        writeFile(input(qPrintable(QStringLiteral("batch%1.csv").arg(i))), batch);

        const auto crashed = startImporter(crashes[i]);
        ASSERT_TRUE(crashed->waitForFinished(-1));
        // Exit code 3 shows that the importer really stopped at the requested step; a 0 would mean
        // that it never got there and the round proved nothing.
        EXPECT_EQ(crashed->exitCode(), 3) << crashed->readAllStandardError().toStdString();
        // A run without a crash point has to finish whatever the crashed one left, from the input
        // file, the staged rows or a half-made document.
        const auto next = startImporter(QString());
        ASSERT_TRUE(next->waitForFinished(-1));
        EXPECT_EQ(next->exitCode(), 0) << next->readAllStandardError().toStdString();

        // One document per batch, numbered on from 100 with nothing under the temporary number, each
        // movement once, the counter one up per document.
        QSqlQuery documents = db().exec(QStringLiteral("SELECT \"CDokl\", count(*), sum(\"Prijem\") FROM "
                                                       "\"SklDokR\" GROUP BY \"CDokl\" ORDER BY \"CDokl\""));
        QStringList seen;
        while (documents.next())
            seen << QStringLiteral("%1:%2:%3")
                        .arg(documents.value(0).toLongLong())
                        .arg(documents.value(1).toInt())
                        .arg(documents.value(2).toDouble());
        QStringList expected;
        for (int d = 0; d <= i; ++d)
            expected << QStringLiteral("%1:2:5").arg(100 + d);
        EXPECT_EQ(seen, expected);
        QSqlQuery counter = db().exec(QStringLiteral("SELECT \"CisSkladDokl\" FROM \"Param\""));
        ASSERT_TRUE(counter.next());
        EXPECT_EQ(counter.value(0).toLongLong(), 101 + i);
        EXPECT_EQ(staged(), "");
        // A single copy, under the plain name without an added number, even when the crash fell
        // around the archiving. The interface folder must be empty too, so a marker left by the
        // crashed run may not remain.
        EXPECT_EQ(entries(Cesta + QStringLiteral("/zal")).toStdString(),
                  QStringLiteral("20190305_1407_batch%1.csv").arg(i).toStdString());
        EXPECT_EQ(entries(Cesta).toStdString(), "");
    }
}

TEST_P(TerminalImportProcesses, TwoServersOnOneFolderBookEachMovementOnce) {
    // The numbers are padded to two digits, f01 to f20, and each file has its own first field, so
    // no two have the same content.
    for (int i = 1; i <= 20; ++i)
        writeFile(input(qPrintable(QStringLiteral("f%1.csv").arg(i, 2, 10, QLatin1Char('0')))),
                  terminalLine({{1, QByteArray::number(i)}}));
    // An importer that finds the folder locked leaves it alone and still exits with 0, so one
    // round need not handle everything. The further rounds pick up what is left and would also
    // expose a second booking.
    for (int round = 0; round < 3; ++round) {
        const auto first = startImporter(QString());
        const auto second = startImporter(QString());
        for (const auto* process : {first.get(), second.get()}) {
            // waitForFinished is not const, while the loop variable points to const, hence the
            // cast.
            ASSERT_TRUE(const_cast<QProcess*>(process)->waitForFinished(-1));
            EXPECT_EQ(process->exitCode(), 0);
        }
    }
    // Every movement booked once, under consecutive numbers that the counter moved past.
    QSqlQuery rows = db().exec(QStringLiteral("SELECT count(*), count(DISTINCT \"Dim4\") FROM \"SklDokR\""));
    ASSERT_TRUE(rows.next());
    // The plain count would rise above 20 if a movement were booked twice, and the distinct count
    // would fall below it if one were lost.
    EXPECT_EQ(rows.value(0).toInt(), 20);
    EXPECT_EQ(rows.value(1).toInt(), 20);
    QSqlQuery numbers =
        db().exec(QStringLiteral("SELECT min(\"CDokl\"), max(\"CDokl\"), count(*) FROM \"SklDokH\""));
    ASSERT_TRUE(numbers.next());
    EXPECT_EQ(numbers.value(0).toLongLong(), 100);
    // With the lowest number at 100, a highest of 99 plus the count means no gaps: 20 documents
    // would end at 119 and leave the counter at 120.
    EXPECT_EQ(numbers.value(1).toLongLong(), 99 + numbers.value(2).toLongLong());
    QSqlQuery counter = db().exec(QStringLiteral("SELECT \"CisSkladDokl\" FROM \"Param\""));
    ASSERT_TRUE(counter.next());
    EXPECT_EQ(counter.value(0).toLongLong(), 100 + numbers.value(2).toLongLong());
    EXPECT_EQ(staged(), "");
    EXPECT_EQ(entries(Cesta).toStdString(), "");
    EXPECT_EQ(QDir(Cesta + QStringLiteral("/zal")).entryList(QDir::Files).size(), 20);
}

TEST_P(TerminalImportProcesses, ServerAndFieldClientPostingsGetUniqueConsecutiveNumbers) {
    const db::ConnectionSettings settings = scratch().settings();
    const test::PgCluster cluster = test::PgCluster::fromEnvironment().value_or(test::PgCluster{});
    QProcess terminal;
    // Started before the imports and awaited after them, so that its postings compete with theirs
    // for the same document counter. It has a local database of its own in the test's folder.
    terminal.start(QStringLiteral(VTX_STOCK_POSTER),
                   {settings.serverName, settings.alias, QString::number(settings.port), scratch().folder(),
                    cluster.user, folder.filePath(QStringLiteral("terminal.db")), QStringLiteral("40"),
                    QStringLiteral("5")});
    for (int i = 1; i <= 8; ++i) {
        writeFile(input(qPrintable(QStringLiteral("f%1.csv").arg(i))),
                  terminalLine({{1, "1"}, {2, QByteArray::number(i)}}) + "\r\n" +
                      terminalLine({{1, "2"}, {2, QByteArray::number(i)}}) + "\r\n");
        // The runs of the importer follow one another; the competition comes from the poster,
        // which is still free to post meanwhile.
        const auto server = startImporter(QString());
        ASSERT_TRUE(server->waitForFinished(-1));
        EXPECT_EQ(server->exitCode(), 0);
    }
    ASSERT_TRUE(terminal.waitForFinished(-1));
    EXPECT_EQ(terminal.exitCode(), 0) << terminal.readAllStandardError().toStdString();
    const auto last = startImporter(QString()); // whatever waited for the store
    ASSERT_TRUE(last->waitForFinished(-1));

    // Dim4 is filled from the staging number, so the condition keeps the import's rows and leaves
    // out those of the other client. Eight files of two lines give 16.
    QSqlQuery imported = db().exec(QStringLiteral(
        "SELECT count(*), count(DISTINCT \"Dim4\") FROM \"SklDokR\" WHERE \"Dim4\" IS NOT NULL"));
    ASSERT_TRUE(imported.next());
    EXPECT_EQ(imported.value(0).toInt(), 16);
    EXPECT_EQ(imported.value(1).toInt(), 16);
    QSqlQuery numbers = db().exec(QStringLiteral(
        "SELECT min(\"CDokl\"), max(\"CDokl\"), count(*), count(DISTINCT \"CDokl\") FROM \"SklDokH\""));
    ASSERT_TRUE(numbers.next());
    EXPECT_EQ(numbers.value(0).toLongLong(), 100);
    EXPECT_EQ(numbers.value(1).toLongLong(), 99 + numbers.value(2).toLongLong());
    // The same number given to both sides would make the distinct count smaller than the count of
    // headers.
    EXPECT_EQ(numbers.value(2), numbers.value(3));
    QSqlQuery counter = db().exec(QStringLiteral("SELECT \"CisSkladDokl\" FROM \"Param\""));
    ASSERT_TRUE(counter.next());
    EXPECT_EQ(counter.value(0).toLongLong(), 100 + numbers.value(2).toLongLong());
    EXPECT_EQ(staged(), "");
}

VTX_INSTANTIATE_FOR_ENGINES(TerminalImportTest);
// TEST_P tests run only for a suite that is instantiated by name. The derived fixture therefore
// needs its own line, and it does not repeat the tests of its base.
VTX_INSTANTIATE_FOR_ENGINES(TerminalImportProcesses);

} // namespace
