// The issue-row and maintenance exports on both engines, against golden files: cp1250, CR LF, decimal
// comma, the titles and columns in order; the maintenance export's limit and its second run of a day.

#include "vtx/appserver/CsvExports.h"

#include "InterfaceJobSite.h"

using namespace vtx;
using namespace vtx::appserver;

namespace {

// Each test runs once per database engine. The helpers write table rows directly, so a test
// controls exactly the dates and empty fields the exports select and print.
class CsvExportsTest : public test::InterfaceJobSite {
protected:
    // Built anew for every run from the fixture's current settings and clock; the callback
    // collects the reported steps in the fixture's list.
    CsvExport job() {
        return {db(), *settings, journal, clock, [this](const QString& step) { steps << step; }};
    }

    void setKdyExport(const QDateTime& moment) {
        settings->edit();
        settings->setValue(QStringLiteral("KdyExport"), moment);
        settings->post();
    }

    // An empty cost centre is stored as NULL, not as an empty string.
    void issueRow(int number, const char* zn, const char* material, const char* store, double quantity,
                  const QString& costCentre) {
        test::StockPostingSite::insert(
            db(), "SklDokR",
            {{"CDokl", number},
             {"Zn", zn},
             {"KodPol", material},
             {"Sklad", store},
             {"Vydej", quantity},
             {"NaklStred", costCentre.isEmpty() ? QVariant() : QVariant(costCentre)}});
    }

    // The end day equals the start day, so the times must lie within one day. An invalid edited
    // moment becomes NULL, meaning the record was never edited. ProfPC is not set here; a test
    // that needs it reads it back.
    void record(const char* machine, const char* order, const QDate& day, const QTime& from, const QTime& to,
                bool unconfirmed, const QString& text, const QDateTime& entered, const QDateTime& edited) {
        test::StockPostingSite::insert(db(), "Udrzby",
                                       {{"EvidCisloStroje", machine},
                                        {"NazevStroje", "Stroj"},
                                        {"CisPracPri", order},
                                        {"DruhUdrzby", "Oprava"},
                                        {"Datum", day.startOfDay()},
                                        {"Zacatek", from},
                                        {"DatKonec", day.startOfDay()},
                                        {"Konec", to},
                                        {"JeNP", unconfirmed},
                                        {"Popis40", text},
                                        {"DatumZapisu", entered},
                                        {"KdyEdit", edited.isValid() ? QVariant(edited) : QVariant()}});
    }

    // The fixed prefix is the clock's day, 5 March 2019. Moving the clock within that day keeps
    // the file name, so a second run meets the file of the first.
    QString maintenanceFile(const char* suffix) {
        return path(QStringLiteral("20190305_") + QLatin1String(suffix));
    }
};

// The rows are inserted out of document order and mix both Zn values, a fraction, accented text
// and missing cost centres; the byte comparison then pins selection, order and encoding at once.
TEST_P(CsvExportsTest, IssueRowsGoToVortanexCsvEveryRunWhole) {
    issueRow(102, "V", "M1", "S2", 1, {});
    issueRow(101, "V", "M2", "S1", 1, QStringLiteral("D1"));
    issueRow(101, "V", "M1", "S1", 2.5, QStringLiteral("ÚDRŽBA"));
    issueRow(103, "P", "M1", "S1", 0, {});

    ExportIssueRowsCsv(job());
    EXPECT_EQ(test::fileBytes(path(QStringLiteral("Vortanex.CSV"))), test::goldenFile("Vortanex.CSV"));

    // A file that cannot be written is raised, the previous one staying whole.
    QFile::remove(path(QStringLiteral("Vortanex.CSV")));
    // A folder bearing the file's name makes the write fail. The file has to be removed first,
    // since a folder cannot be created over it.
    QDir().mkpath(path(QStringLiteral("Vortanex.CSV")));
    EXPECT_ANY_THROW(ExportIssueRowsCsv(job()));

    // Without a folder nothing is done.
    settings->edit();
    // The blocking folder is still in place, so an export that went on writing there would raise
    // again.
    settings->setValue(QStringLiteral("Cesta"), QString());
    settings->post();
    EXPECT_NO_THROW(ExportIssueRowsCsv(job()));
}

TEST_P(CsvExportsTest, MaintenanceChangesSinceTheLastExportAndTheirWorkers) {
    test::StockPostingSite::insert(
        db(), "Pracovnici", {{"OsobniCislo", 42}, {"Jmeno", "Jan"}, {"Prijmeni", QStringLiteral("Novák")}});
    // The limit for the first run. L01 passes it by its entry on 4 March, L02 by its edit on 5
    // March although it was entered exactly at the limit; L03, entered on 1 February and never
    // edited, lies before it.
    const QDateTime march1(QDate(2019, 3, 1), QTime(0, 0));
    record("L01", "PP1", QDate(2019, 3, 4), QTime(13, 15), QTime(14, 0), false,
           QStringLiteral("Výměna čerpadla"), march1.addDays(3), {});
    record("L02", "PP2", QDate(2019, 3, 3), QTime(6, 0), QTime(7, 30), true, QStringLiteral("Mazání"), march1,
           march1.addDays(4));
    record("L03", "PP3", QDate(2019, 2, 1), QTime(6, 0), QTime(7, 0), false, QStringLiteral("Staré"),
           march1.addDays(-28), {});
    // The workers are tied to their record by ProfPC, which record() left to the database, so the
    // value is read back before they are inserted.
    QSqlQuery pc =
        db().exec(QStringLiteral("SELECT \"ProfPC\" FROM \"Udrzby\" WHERE \"EvidCisloStroje\" = 'L01'"));
    ASSERT_TRUE(pc.next());
    // Number 42 has a row in Pracovnici, 7 has none, so the workers file is also tested with a
    // person whose name cannot be found.
    for (const int worker : {42, 7})
        test::StockPostingSite::insert(db(), "UdrzbyPrac",
                                       {{"IDstroje", "L01"},
                                        {"IDprof", "Oprava"},
                                        {"ProfPC", pc.value(0)},
                                        {"OsobniCislo", worker},
                                        {"KodProfs", "UDR"}});
    setKdyExport(march1);

    ExportMaintenanceChanges(job());
    EXPECT_EQ(test::fileBytes(maintenanceFile("Udrzby.CSV")), test::goldenFile("20190305_Udrzby.CSV"));
    EXPECT_EQ(test::fileBytes(maintenanceFile("UdrzbyPrac.CSV")),
              test::goldenFile("20190305_UdrzbyPrac.CSV"));
    // The limit becomes the moment of the run, which is why L01 is missing from the next one.
    EXPECT_EQ(stored("KdyExport").toDateTime(), clock.now());

    // Later that day only the record changed since: the records file anew; it has no workers, so the
    // workers file is not written.
    clock.set(QDateTime(QDate(2019, 3, 5), QTime(16, 0)));
    // The raw UPDATE bypasses the datasets, so the moment is converted by the dialect to the form
    // this engine stores for the field.
    db().exec(
        QStringLiteral("UPDATE \"Udrzby\" SET \"KdyEdit\" = ? WHERE \"EvidCisloStroje\" = 'L02'"),
        {db().dialect().toStorage(
            *db::Catalogue::central().require(QStringLiteral("Udrzby")).field(QStringLiteral("KdyEdit")),
            QDateTime(QDate(2019, 3, 5), QTime(15, 0)))});
    ExportMaintenanceChanges(job());
    // Spelled out instead of a golden file: days, months and hours carry no leading zero, and the
    // boolean is written as True.
    EXPECT_EQ(fromCp1250(test::fileBytes(maintenanceFile("Udrzby.CSV"))),
              QStringLiteral("EvidCisloStroje;CisPracPri;Datum;Zacatek;DatKonec;Konec;JeNP;Popis40\r\n"
                             "L02;PP2;3.3.2019;6:00:00;3.3.2019;7:30:00;True;Mazání\r\n"));
    EXPECT_EQ(test::fileBytes(maintenanceFile("UdrzbyPrac.CSV")),
              test::goldenFile("20190305_UdrzbyPrac.CSV"));
    // The limit moves on although only one of the two files was written.
    EXPECT_EQ(stored("KdyExport").toDateTime(), clock.now());

    // Nothing changed since: nothing written, the limit stays.
    QFile::remove(maintenanceFile("Udrzby.CSV"));
    // The clock moves past 16:00, so a limit wrongly rewritten by the empty run would differ from
    // the expected one.
    clock.advance(60);
    ExportMaintenanceChanges(job());
    EXPECT_FALSE(QFile::exists(maintenanceFile("Udrzby.CSV")));
    EXPECT_EQ(stored("KdyExport").toDateTime(), QDateTime(QDate(2019, 3, 5), QTime(16, 0)));
}

// No limit is set beforehand, so KdyExport starts out NULL. It has to stay NULL when the write
// fails; otherwise the retry would pass over the record that never reached a file.
TEST_P(CsvExportsTest, AMaintenanceFileThatCannotBeWrittenKeepsTheLimit) {
    record("L01", "PP1", QDate(2019, 3, 4), QTime(13, 15), QTime(14, 0), false, QStringLiteral("a"),
           QDateTime(QDate(2019, 3, 4), QTime(8, 0)), {});
    QDir().mkpath(maintenanceFile("Udrzby.CSV"));
    EXPECT_ANY_THROW(ExportMaintenanceChanges(job()));
    EXPECT_TRUE(stored("KdyExport").isNull());

    // With the folder gone the same record is exported, and only now is the limit stored.
    QDir(maintenanceFile("Udrzby.CSV")).removeRecursively();
    ExportMaintenanceChanges(job());
    EXPECT_TRUE(QFile::exists(maintenanceFile("Udrzby.CSV")));
    EXPECT_FALSE(QFile::exists(maintenanceFile("UdrzbyPrac.CSV"))) << "no record has workers";
    EXPECT_EQ(stored("KdyExport").toDateTime(), clock.now());
}

VTX_INSTANTIATE_FOR_ENGINES(CsvExportsTest);

} // namespace
