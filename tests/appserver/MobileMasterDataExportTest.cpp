// The master-data export for the handheld terminals on both engines: the six files byte for byte, each
// written whole, the batch file started, and its problems told where the start of the run asks.

#include "vtx/appserver/MobileMasterDataExport.h"

#include "AppServerTestSupport.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/appserver/TfrmTisky.h"
#include "vtx/db/RowInserter.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// The names stand in the order in which the export writes them: when LOKACE.TXT cannot be written,
// KARTY.TXT and SKLADY.TXT are already new and the three names after it still hold their old text.
const QStringList kFiles = {QStringLiteral("KARTY.TXT"),     QStringLiteral("SKLADY.TXT"),
                            QStringLiteral("LOKACE.TXT"),    QStringLiteral("LOKACE_POL.TXT"),
                            QStringLiteral("SKLADNICI.TXT"), QStringLiteral("PravaSklady.TXT")};

// Reads the expected bytes from the golden folder compiled in by the build. The comparison is on
// raw bytes, so line ends and the encoding count as much as the text.
QByteArray golden(const QString& name) {
    return test::readFile(QStringLiteral(VTX_APPSERVER_GOLDEN_DIR "/masterdata/") + name);
}

// A material in two stores, one without stock, a single-location store, a user with rights to three stores.
class MobileMasterDataExportTest : public test::EngineTest {
protected:
    // The rows below are what the golden files were made from, so a change to any of them calls
    // for new golden files. Both data modules are bound last, when the tables are filled.
    void SetUp() override {
        EngineTest::SetUp();
        test::createCentralTables(db());
        insert("MatCis", {{"KodMat", "M1"},
                          {"NazevMat", "Ložisko 6204"},
                          {"Jednotka", "ks"},
                          {"Specifikace", "6204-2RS"},
                          {"JinyKodMat", "J1"}});
        insert("MatCis",
               {{"KodMat", "M2"}, {"NazevMat", "Klínový řemen"}, {"Jednotka", "ks"}, {"Mnozstvi", 0.0}});
        insert("MatCis", {{"KodMat", "M3"}, {"NazevMat", "Šroub M8×20"}, {"Jednotka", "kg"}});
        insert("CisSklad", {{"Cislo", "S1"}, {"Nazev", "Hlavní sklad"}});
        insert("CisSklad", {{"Cislo", "S2"}, {"Nazev", "Dílna"}, {"JednaLokaceCisSkl", true}});
        insert("CisSklad", {{"Cislo", "S3"}, {"Nazev", "Údržba"}});
        insert("SkladStav", {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Mnozstvi", 7.0}});
        insert("SkladStav", {{"KodMat", "M3"}, {"CisSklad", "S1"}, {"Mnozstvi", 2.5}});
        // 2.5 and 1234.125 are exact in binary (an eighth is a power of two), so no rounding in
        // the database can blur the expected digits.
        insert("SkladStav", {{"KodMat", "M3"}, {"CisSklad", "S3"}, {"Mnozstvi", 1234.125}});
        insert("CisSklUmist", {{"Kod", "A1"}, {"Nazev", "Regál A1"}, {"Sklad", "S1"}});
        insert("SkladStavUmist",
               {{"CisSklad", "S1"}, {"Umisteni", "A1"}, {"KodMat", "M1"}, {"Mnozstvi", 4.0}});
        insert("Uis", {{"KODUIS", 7}, {"JMENOUIS", "novak"}, {"CELEJMENO", "Jan Novák"}});
        insert("Uis", {{"KODUIS", 8}, {"JMENOUIS", "svoboda"}, {"CELEJMENO", "Petr Svoboda"}});
        // The rights go in as S3, S1, S2, so for user 7 the order of insertion differs from the
        // order of the store codes.
        for (const char* store : {"S3", "S1", "S2"})
            insert("SkladRights", {{"CisSklad", store}, {"KodUIS", 7}});
        insert("SkladRights", {{"CisSklad", "S1"}, {"KodUIS", 8}});
        lookUp.bind(&db());
        tisky.bind(&db());
        path = folder.filePath(QStringLiteral("bartech"));
        QDir().mkpath(path);
    }

    // Unbinds in the reverse order of SetUp and before the base class tears down, so neither
    // module still points at the test's database by then.
    void TearDown() override {
        tisky.bind(nullptr);
        lookUp.bind(nullptr);
        EngineTest::TearDown();
    }

    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(db(), db::Catalogue::central().require(QString::fromLatin1(table)), values);
    }

    // Builds a run whose outputs all land in the fixture: notices, boxes with a leading "!" for a
    // warning, and the batch files asked for. The callbacks hold this, so a job must not outlive
    // its test.
    MobileMasterDataExport job(MasterDataStart started) {
        return {tisky,
                path,
                started,
                [this](const QString& text) { notices << text; },
                [this](const QString& text, bool warning) { boxes << (warning ? "!" : "") + text; },
                [this](const QString& batch) {
                    // The folder is a temporary one with a new name each run, so the file name
                    // alone can be compared. The answer is read from batchStarts at the moment of
                    // the call.
                    batches << QFileInfo(batch).fileName();
                    return batchStarts;
                },
                {}};
    }

    QString file(const QString& name) const { return path + QLatin1Char('/') + name; }
    // Files in name order, joined by spaces: one comparison then shows a missing file as well as
    // one too many.
    QString entries() const { return QDir(path).entryList(QDir::Files, QDir::Name).join(' '); }

    QTemporaryDir folder;
    QString path;
    TDMLookUp lookUp;
    TfrmTisky tisky{lookUp};
    QStringList notices;
    QStringList boxes;
    QStringList batches;
    bool batchStarts = true;
};

TEST_P(MobileMasterDataExportTest, WritesTheSixFilesByteForByteAndStartsTheBatch) {
    // The batch file is in capitals here and in lower case in the next test, and both are found,
    // so the search for it must not depend on the case of the name.
    test::writeFile(file(QStringLiteral("VORTANEX.bat")), "exit 0\r\n");
    test::writeFile(file(QStringLiteral("KARTY.TXT")), QByteArray(10000, 'x')); // written anew, not added to

    ExportMobileMasterData(job(MasterDataStart::Button));

    for (const QString& name : kFiles) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(test::readFile(file(name)), golden(name));
    }
    EXPECT_EQ(batches, QStringList{QStringLiteral("VORTANEX.bat")});
    EXPECT_EQ(boxes, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(entries().toStdString(),
              "KARTY.TXT LOKACE.TXT LOKACE_POL.TXT PravaSklady.TXT SKLADNICI.TXT SKLADY.TXT VORTANEX.bat")
        << "no temporary file stays";
}

// One start of the export: who started it, whether the batch file is in the folder, what the fake
// starter answers, and the texts expected in each of the two outputs.
struct BatchCase {
    MasterDataStart started;
    bool present;
    bool starts;
    QStringList notices;
    QStringList boxes;
};

TEST_P(MobileMasterDataExportTest, AMissingOrFailingBatchIsToldWhereTheStartAsks) {
    // A timer start tells its problems as notices, a button start as boxes, where the closing "OK"
    // still follows the warning. Both cases without a file have starts set to true, so their
    // message can come from the missing file alone.
    const BatchCase cases[] = {
        {MasterDataStart::Timer,
         false,
         true,
         {"Export mobilní skladník - soubor vortanex.bat nenalezen!"},
         {}},
        {MasterDataStart::Button, false, true, {}, {"!Soubor vortanex.bat nenalezen!", "OK"}},
        {MasterDataStart::Timer, true, false, {"Export mobilní skladník - chyba spuštění vortanex.bat!"}, {}},
        {MasterDataStart::Button, true, false, {}, {"!Chyba spuštění vortanex.bat!", "OK"}},
        {MasterDataStart::Timer, true, true, {}, {}},
    };
    for (const BatchCase& c : cases) {
        // All cases share one fixture, so the texts and the batch file of the previous case have
        // to go first. Removing a file that is not there just returns false.
        notices.clear();
        boxes.clear();
        QFile::remove(file(QStringLiteral("vortanex.bat")));
        if (c.present)
            test::writeFile(file(QStringLiteral("vortanex.bat")), "exit 0\r\n");
        batchStarts = c.starts;
        ExportMobileMasterData(job(c.started));
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(test::readFile(file(QStringLiteral("SKLADY.TXT"))), golden(QStringLiteral("SKLADY.TXT")))
            << "the files stay written";
    }
}

TEST_P(MobileMasterDataExportTest, WithoutAFolderNothingIsDone) {
    // An empty path stands for an export that is not set up; neither kind of start may then report
    // anything, not even the "OK" of the button.
    path.clear();
    ExportMobileMasterData(job(MasterDataStart::Timer));
    ExportMobileMasterData(job(MasterDataStart::Button));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(batches.isEmpty());
}

TEST_P(MobileMasterDataExportTest, AFileThatCannotBeWrittenStopsTheRunAndKeepsTheRestAsTheyWere) {
    // The old text marks each file, so one the run never reached can be told from one it rewrote.
    for (const QString& name : kFiles)
        test::writeFile(file(name), "old\r\n");
    QFile::remove(file(QStringLiteral("LOKACE.TXT")));
    QDir().mkpath(file(QStringLiteral("LOKACE.TXT"))); // a folder in its place: the file cannot take the name

    ExportMobileMasterData(job(MasterDataStart::Timer));

    // An assertion, as the next line reads notices[0] and an empty list has no such element.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Chyba Export mobilní skladník ")))
        << notices[0].toStdString();
    EXPECT_EQ(test::readFile(file(QStringLiteral("KARTY.TXT"))), golden(QStringLiteral("KARTY.TXT")));
    EXPECT_EQ(test::readFile(file(QStringLiteral("SKLADY.TXT"))), golden(QStringLiteral("SKLADY.TXT")));
    for (const char* kept : {"LOKACE_POL.TXT", "SKLADNICI.TXT", "PravaSklady.TXT"})
        EXPECT_EQ(test::readFile(file(QString::fromLatin1(kept))), "old\r\n") << kept;
    EXPECT_TRUE(batches.isEmpty()) << "the batch file is not started";
}

TEST_P(MobileMasterDataExportTest, ACrashBetweenTwoFilesLeavesNoHalfFile) {
    for (const QString& name : kFiles)
        test::writeFile(file(name), "old\r\n");
    // The runner takes a cluster user on both engines; without a cluster in the environment an
    // empty description supplies it.
    const test::PgCluster cluster = test::PgCluster::fromEnvironment().value_or(test::PgCluster{});
    const db::ConnectionSettings settings = scratch().settings();
    QProcess crashed;
    // The export runs in a process of its own, since a crash in this one would end the test
    // program too. The runner is told the job, the file at which to break off and the target
    // folder.
    crashed.start(QStringLiteral(VTX_INTERFACE_JOB_RUNNER),
                  {settings.serverName, settings.alias, QString::number(settings.port), scratch().folder(),
                   cluster.user, QStringLiteral("masterdata"), QStringLiteral("SKLADY.TXT"),
                   QStringLiteral("1"), path});
    ASSERT_TRUE(crashed.waitForFinished(-1));
    // Exactly 3 is required: a runner that finished its work normally, or failed in some other
    // way, would leave the checks below without meaning.
    EXPECT_EQ(crashed.exitCode(), 3) << crashed.readAllStandardError().toStdString();

    EXPECT_EQ(test::readFile(file(QStringLiteral("KARTY.TXT"))), golden(QStringLiteral("KARTY.TXT")));
    EXPECT_EQ(test::readFile(file(QStringLiteral("SKLADY.TXT"))), golden(QStringLiteral("SKLADY.TXT")));
    for (const char* kept : {"LOKACE.TXT", "LOKACE_POL.TXT", "SKLADNICI.TXT", "PravaSklady.TXT"})
        EXPECT_EQ(test::readFile(file(QString::fromLatin1(kept))), "old\r\n") << kept;
    // Six names and no seventh, so the broken run left no further file listed beside them.
    EXPECT_EQ(entries().toStdString(),
              "KARTY.TXT LOKACE.TXT LOKACE_POL.TXT PravaSklady.TXT SKLADNICI.TXT SKLADY.TXT");

    // A normal run over the mixed folder, two files new and four old, has to bring all six up to
    // date without any repair beforehand.
    ExportMobileMasterData(job(MasterDataStart::Timer));
    for (const QString& name : kFiles)
        EXPECT_EQ(test::readFile(file(name)), golden(name)) << name.toStdString();
}

} // namespace

// Runs the suite on the engines; a TEST_P body without an instantiation is never executed.
VTX_INSTANTIATE_FOR_ENGINES(MobileMasterDataExportTest);
