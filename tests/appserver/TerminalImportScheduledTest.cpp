// The terminal import as the service runs it: a scheduler tick on a manual clock starts the job on a demo
// installation of the import, and the demo batch is posted on either engine.

#include "AppServerTestSupport.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QDir>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// Runs the terminal import through the application server instead of calling it directly. The test
// builds a demo installation in a temporary folder, reads the demo batch and the stock before the
// run, then starts the server on a manual clock and ticks its scheduler once. The results are read
// back from the central database and the interface folder. Stock is compared as a difference,
// because the demo data may already hold some at the same locations.
class TerminalImportScheduled : public test::EngineTest {
protected:
    // Gives 0 when the location has no stock row yet, so a place first filled by the import can be
    // compared like the others.
    double locationStock(const QString& material, const QString& store, const QString& location) {
        QSqlQuery query =
            db().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                          .arg(q("Mnozstvi"), q("SkladStavUmist"), q("KodMat"), q("CisSklad"), q("Umisteni")),
                      {material, store, location});
        return query.next() ? query.value(0).toDouble() : 0;
    }
    static QString q(const char* name) { return db::SqlDialect::quote(QLatin1String(name)); }

    // Declared before Cesta, whose initialiser uses its path: members are initialised in
    // declaration order.
    QTemporaryDir folder;
    QString Cesta = QDir(folder.path()).filePath(QStringLiteral("interface"));
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(6, 0))};
};

TEST_P(TerminalImportScheduled, ATickPostsTheDemoBatchAndKeepsItsBadRowRed) {
    vtxdb::initCentralDatabase(db(),
                               {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), clock.now().date(),
                                                        folder.path(), QStringLiteral("150953"), Cesta}});
    // The boolean goes through toStorage because the test runs on more than one engine and the
    // value must suit the column of the current one.
    db().exec(
        QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?")
            .arg(q("VtxAppServ"), q("Min"), q("Mail"), q("Interval")),
        {1,
         db().dialect().toStorage(
             *db::Catalogue::central().require(QStringLiteral("VtxAppServ")).field(QStringLiteral("Mail")),
             false),
         1});
    // Read before the server runs, since the import moves the file away; the archived copy is
    // compared with these bytes at the end.
    const QByteArray batch = test::readFile(Cesta + QStringLiteral("/demo_batch.csv"));
    const QStringList receipt = fromCp1250(batch.left(batch.indexOf('\r'))).split(QLatin1Char(';'));
    ASSERT_EQ(receipt.size(), 35);
    // The split list counts from 0, so index 12 is field 13 of the line.
    const QString material = receipt[12];
    const QString location = receipt[17];
    const double before = locationStock(material, QStringLiteral("01"), location);
    const double targetBefore = locationStock(material, QStringLiteral("02"), QStringLiteral("02-R1"));

    test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch().settings()));
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    const auto cluster = test::PgCluster::fromEnvironment();
    const db::Credentials credentials =
        GetParam() == db::Engine::Postgres && cluster ? cluster->credentials() : db::Credentials{};
    AppServer server({RunMode::Service, folder.path(), {}, credentials, scratch().folder(), &clock}, journal,
                     nullptr);
    ASSERT_TRUE(server.FormCreate());
    ASSERT_TRUE(server.timerListActive());
    // Takes the clock from 06:00 to 06:01, the minute that appears in the archive name below.
    clock.advance(60);
    server.scheduler().tick();

    EXPECT_EQ(
        test::rowsText(test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("SklDokH")),
                                       {QStringLiteral("CDokl"), QStringLiteral("Zn"),
                                        QStringLiteral("Sklad"), QStringLiteral("SklKam")})),
        "1|P|01|null\n2|V|01|null\n3|M|01|02");
    EXPECT_EQ(test::rowsText(test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("Param")),
                                             {QStringLiteral("CisSkladDokl")})),
              "4");
    // The receipt adds 10, the issue takes 2 and the transfer moves 1 on to store 02, so the
    // location ends 7 higher.
    EXPECT_DOUBLE_EQ(locationStock(material, QStringLiteral("01"), location), before + 10 - 2 - 1);
    EXPECT_DOUBLE_EQ(locationStock(material, QStringLiteral("02"), QStringLiteral("02-R1")),
                     targetBefore + 1);
    // The bad row stays staged with the texts of its three failed checks joined in one memo.
    EXPECT_EQ(test::rowsText(test::tableRows(
                  db(), db::Catalogue::central().require(QStringLiteral("Pohyby")),
                  {QStringLiteral("KODSKL"), QStringLiteral("Error"), QStringLiteral("ErrorMemo")})),
              "99|true|Sklad neexistuje.Umisteni neexistuje.Položka není na tomto skladu.");
    EXPECT_EQ(test::readFile(Cesta + QStringLiteral("/zal/20260302_0601_demo_batch.csv")), batch);
    EXPECT_FALSE(QFile::exists(Cesta + QStringLiteral("/demo_batch.csv")));
    EXPECT_FALSE(QFile::exists(Cesta + QStringLiteral("/Busy.TXT")));
    // A red row is not a failed import, so the journal must not carry the failure wording.
    EXPECT_FALSE(fromCp1250(test::readFile(journal.path())).contains(QStringLiteral("neproběhl")));
}

VTX_INSTANTIATE_FOR_ENGINES(TerminalImportScheduled);

} // namespace
