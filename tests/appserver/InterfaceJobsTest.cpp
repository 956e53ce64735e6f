// The fault-report imports and the master-data export as the server registers them: run by their jobs on
// the connected database with the settings row and Param of the installation.

#include "AppServerTestSupport.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

class InterfaceJobs : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::createCentralTables(db());
        db::installInterfaceFiles(db());
        Cesta = folder.filePath(QStringLiteral("if"));
        QDir().mkpath(Cesta);
        test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch().settings()));
    }

    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(db(), db::Catalogue::central().require(QString::fromLatin1(table)), values);
    }

    // To be called after the test has inserted its settings and Param rows, since FormCreate
    // connects to the database as it stands. The server keeps referring to the journal and clock
    // of the fixture, so it must not outlive the test.
    std::unique_ptr<AppServer> startServer() {
        const auto cluster = test::PgCluster::fromEnvironment();
        // Only a PostgreSQL run with a cluster in the environment has credentials to pass; the
        // other cases use empty ones.
        const db::Credentials credentials = scratch().engine() == db::Engine::Postgres && cluster
                                                ? cluster->credentials()
                                                : db::Credentials{};
        auto server = std::make_unique<AppServer>(
            AppServer::Options{RunMode::Service, folder.path(), {}, credentials, scratch().folder(), &clock},
            journal, nullptr);
        // EXPECT and not ASSERT, because the ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(server->FormCreate());
        return server;
    }

    int count(const QString& sql) {
        QSqlQuery q = db().exec(sql);
        // -1 means the query gave no row, which a count never does, so it points to a failed
        // statement.
        return q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir folder;
    QString Cesta;
    EventLog journal{folder.filePath(QStringLiteral("VtxAppServ.txt"))};
    ManualClock clock{QDateTime(QDate(2019, 3, 5), QTime(14, 7))};
};

TEST_P(InterfaceJobs, TheFaultReportJobsTakeTheFolderAndTypeOfTheSettingsRow) {
    // The folder and the report type come from this row alone; the input line below names only the
    // machine, time and date.
    insert("VtxAppServ", {{"Cesta", Cesta}, {"TypHlas", "POR"}});
    insert("Param", {{"AdrKod", "150954"}});
    insert("Stroje", {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}});
    insert("TypHlas", {{"Typ", "POR"}, {"Nazev", "Porucha"}, {"JeStop", true}});
    test::writeFile(Cesta + QStringLiteral("/a.txt"), "LIS-01;;14:05;5.3.2019;\r\n");
    auto server = startServer();

    EXPECT_TRUE(server->jobs().run(Job::ImportReaderFaultReports));
    // The type POR and the stop flag come from the settings row and its TypHlas record, and Kdo
    // holds the name of the server. This is what separates these reports from the HYDRA ones
    // further down.
    EXPECT_EQ(
        test::rowsText(test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("Hlaseni")),
                                       {QStringLiteral("PorHlas"), QStringLiteral("TypHlas"),
                                        QStringLiteral("Kdo"), QStringLiteral("JeStop")})),
        "1|POR|VtxAppServ|true");
    // The prefix comes from the fixture's clock, 5 March 2019 14:07, so the archived name can be
    // written out in full.
    EXPECT_TRUE(QFile::exists(Cesta + QStringLiteral("/zal/20190305_1407_a.txt")));
    EXPECT_EQ(
        test::rowsText(test::datasetRows(
            server->CSV(), {QStringLiteral("EvidCislo"), QStringLiteral("Cas"), QStringLiteral("Datum")})),
        "LIS-01|14:05:00.000|2019-03-05")
        << "the tab's grid shows the lines of the file read last";

    // This import reads code page 1250, which matters for the Ú in the text, and takes the date as
    // 2019-03-05 where the reader file has 5.3.2019.
    test::writeFile(Cesta + QStringLiteral("/b.csv"),
                    toCp1250(QStringLiteral("LIS-01;;14:06;2019-03-05;;H1;POR;;Únik;Kape olej\r\n")));
    EXPECT_TRUE(server->jobs().run(Job::ImportHydraFaultReports));
    // Counting by Kdo leaves out the report the first import has already stored.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Hlaseni\" WHERE \"Kdo\" = 'HYDRA'")), 1);
    EXPECT_TRUE(QFile::exists(Cesta + QStringLiteral("/zal/20190305_1407_b.csv")));
    EXPECT_EQ(test::rowsText(test::datasetRows(server->CSVdrevina(),
                                               {QStringLiteral("Datum"), QStringLiteral("Popis")})),
              "2019-03-05|Kape olej");
}

TEST_P(InterfaceJobs, TheTimersMasterDataExportTellsMessageUis1) {
    const QString bartech = folder.filePath(QStringLiteral("bartech"));
    QDir().mkpath(bartech);
    insert("VtxAppServ", {{"MessageUIS1", 7}});
    insert("Param", {{"AdrKod", "150841"}});
    insert("Uis", {{"KODUIS", 7}, {"JMENOUIS", "novak"}, {"CELEJMENO", "Jan Novák"}});
    auto server = startServer();

    // PathBartechCis is not set yet. The job still counts as run, but it writes no file and sends
    // no message.
    EXPECT_TRUE(server->jobs().run(Job::ExportMobileMasterData));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"Message\"")), 0) << "no folder: nothing done";
    EXPECT_TRUE(QDir(bartech).isEmpty());

    db().exec(QStringLiteral("UPDATE \"Param\" SET \"PathBartechCis\" = ?"), {bartech});
    // The UPDATE went past the server's own dataset, which would otherwise still hold the row
    // without the path.
    server->tblParam()->refresh();
    EXPECT_TRUE(server->jobs().run(Job::ExportMobileMasterData));
    EXPECT_EQ(QDir(bartech).entryList(QDir::Files, QDir::Name).join(' ').toStdString(),
              "KARTY.TXT LOKACE.TXT LOKACE_POL.TXT PravaSklady.TXT SKLADNICI.TXT SKLADY.TXT");
    // The folder holds no vortanex.bat, so the export writes its six files and then reports the
    // missing batch file by a message.
    EXPECT_EQ(
        test::rowsText(test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("Message")),
                                       {QStringLiteral("MsgObject"), QStringLiteral("MsgText")})),
        "Chyba Importu VtxAppServ !!!|Export mobilní skladník - soubor vortanex.bat nenalezen!");
    // One target only: the message goes to user 7 from MessageUIS1.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"MsgTarget\"")), 1);
}

} // namespace

VTX_INSTANTIATE_FOR_ENGINES(InterfaceJobs);
