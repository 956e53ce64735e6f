// The receipts exchange and the maintenance export ended in the middle (a server process ended with _exit):
// the next run loses nothing and books nothing twice.

#include "InterfaceJobSite.h"
#include "vtx/appserver/CsvExports.h"
#include "vtx/appserver/ZubraInterface.h"

#include <QProcess>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// Each test ends a job at a named step, checks what the broken run left behind, then runs the job
// through and checks the final state.
class InterfaceJobCrashTest : public test::InterfaceJobSite {
protected:
    // Runs the job in a process of its own, ended at the n-th report of the step ("" runs it through).
    void runJob(const char* jobName, const char* step = "", int n = 1) {
        const db::ConnectionSettings connection = scratch().settings();
        // Outside a PostgreSQL environment the cluster is a default one, so the user argument is
        // still passed and the positions of the arguments stay the same.
        const test::PgCluster cluster = test::PgCluster::fromEnvironment().value_or(test::PgCluster{});
        QProcess process;
        process.start(QStringLiteral(VTX_INTERFACE_JOB_RUNNER),
                      {connection.serverName, connection.alias, QString::number(connection.port),
                       scratch().folder(), cluster.user, QString::fromLatin1(jobName),
                       QString::fromLatin1(step), QString::number(n)});
        // -1 waits without a time limit.
        ASSERT_TRUE(process.waitForFinished(-1));
        // Exit code 3 shows that the process really ended at the requested step. If the step were
        // never reached n times, the run would finish with 0 and the test would fail here instead
        // of passing for nothing.
        EXPECT_EQ(process.exitCode(), *step ? 3 : 0) << process.readAllStandardError().toStdString();
        // The other process may have changed the settings row, so the dataset opened in SetUp is
        // read again.
        settings->refresh();
    }

    // Receipts: number, order, quantity of each row.
    std::string receipts() {
        // Quantities go through double, so a decimal such as 1.000 prints as 1 whatever the engine
        // returns.
        QSqlQuery rows =
            db().exec(QStringLiteral("SELECT \"CDokl\", \"Dim2\", \"Prijem\" FROM \"SklDokR\" ORDER BY "
                                     "\"CDokl\", \"Dim4\""));
        QStringList seen;
        while (rows.next())
            seen << QStringLiteral("%1:%2:%3")
                        .arg(rows.value(0).toString(), rows.value(1).toString(),
                             QString::number(rows.value(2).toDouble()));
        return seen.join(' ').toStdString();
    }
};

// A title line and two orders, 501 with quantity 1 and 502 with quantity 2. Each order becomes a
// document of its own, so one full run from counter 100 gives 100:501:1 and 101:502:2.
const QByteArray kReceipts = "titles\r\n501;N1;a;ks;1;1;S1;A1;2019-03-05;8:15;SKLAD\r\n"
                             "502;N2;b;ks;2;1;S1;A1;2019-03-05;8:15;SKLAD\r\n";

TEST_P(InterfaceJobCrashTest, ReceiptsAfterTheCommitAreDeletedWithoutPostingAgain) {
    test::writeBytes(path(QStringLiteral("r.csv")), kReceipts);
    runJob("receipts", "receipts commit");
    // The rows are committed but the input file is still there, which is the state in which a
    // careless second run would book it again.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("r.csv"))));
    runJob("receipts");
    // Posting twice would show four rows and a counter of 104 instead of two rows and 102.
    EXPECT_EQ(receipts(), "100:501:1 101:502:2");
    EXPECT_EQ(counter(), 102);
    EXPECT_EQ(test::folderEntries(Cesta).toStdString(), "");
}

TEST_P(InterfaceJobCrashTest, ReceiptsDuringTheSecondOrderArePostedWholeByTheNextRun) {
    test::writeBytes(path(QStringLiteral("r.csv")), kReceipts);
    // The second document row belongs to order 502, so order 501 has already been written inside
    // the transaction when the process ends. Neither its row nor its number survives, which shows
    // that both orders share one transaction.
    runJob("receipts", "document row", 2);
    EXPECT_EQ(receipts(), "");
    EXPECT_EQ(counter(), 100);
    runJob("receipts");
    EXPECT_EQ(receipts(), "100:501:1 101:502:2");
    EXPECT_EQ(counter(), 102);
    EXPECT_EQ(test::folderEntries(Cesta).toStdString(), "");
    // The staging table must be empty too, or leftover rows could be posted by a later run.
    QSqlQuery staged = db().exec(QStringLiteral("SELECT count(*) FROM \"Pohyby\""));
    ASSERT_TRUE(staged.next());
    EXPECT_EQ(staged.value(0).toInt(), 0);
}

TEST_P(InterfaceJobCrashTest, AnIssueSlipWrittenBeforeTheNumberIsStoredIsWrittenAgain) {
    const QString slips = path(QStringLiteral("VTXvydejky"));
    QDir().mkpath(slips);
    // The gap between 102 and 105 checks that the export follows the slips that exist and does not
    // count upwards one by one.
    for (const int number : {101, 102, 105}) {
        test::StockPostingSite::insert(db(), "SklDokH",
                                       {{"CDokl", number},
                                        {"Zn", "V"},
                                        {"Sklad", "S1"},
                                        {"DatCasFixace", QDateTime(QDate(2019, 3, 5), QTime(8, 0))}});
        test::StockPostingSite::insert(
            db(), "SklDokR",
            {{"CDokl", number}, {"Zn", "V"}, {"Sklad", "S1"}, {"KodPol", "M1"}, {"Vydej", 1}});
    }
    runJob("slips", "issue slip file", 2);
    EXPECT_EQ(test::folderEntries(slips).toStdString(), "Vydej_101.CSV Vydej_102.CSV");
    // Two files exist but the stored number is still 100, because it is stored only after the
    // files are written. That order means a crash repeats files and never skips one.
    EXPECT_EQ(stored("CDokl").toInt(), 100);
    // Without removing this file its presence at the end would prove nothing, as it could be left
    // over from the broken run.
    QFile::remove(slips + QStringLiteral("/Vydej_101.CSV"));
    runJob("slips");
    EXPECT_EQ(test::folderEntries(slips).toStdString(), "Vydej_101.CSV Vydej_102.CSV Vydej_105.CSV");
    EXPECT_EQ(stored("CDokl").toInt(), 105);
}

TEST_P(InterfaceJobCrashTest, MaintenanceFilesWrittenBeforeTheLimitIsStoredAreWrittenAgain) {
    test::StockPostingSite::insert(db(), "Udrzby",
                                   {{"EvidCisloStroje", "L01"},
                                    {"NazevStroje", "Stroj"},
                                    {"CisPracPri", "PP1"},
                                    {"DruhUdrzby", "Oprava"},
                                    {"DatumZapisu", QDateTime(QDate(2019, 3, 4), QTime(8, 0))}});
    runJob("maintenance", "records file");
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("20190305_Udrzby.CSV"))));
    // The file is there but the limit is not stored yet, so the next run takes the same record
    // again.
    EXPECT_TRUE(stored("KdyExport").isNull());
    QFile::remove(path(QStringLiteral("20190305_Udrzby.CSV")));
    runJob("maintenance");
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("20190305_Udrzby.CSV"))));
    // The limit is the time of the run, 5 March 14:07, and not the 4 March 8:00 of the exported
    // record.
    EXPECT_EQ(stored("KdyExport").toDateTime(), QDateTime(QDate(2019, 3, 5), QTime(14, 7)));
}

VTX_INSTANTIATE_FOR_ENGINES(InterfaceJobCrashTest);

} // namespace
