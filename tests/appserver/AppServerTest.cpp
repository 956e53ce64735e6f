/*
 * Runs an AppServer against scratch databases and checks what its start connects, registers and
 * journals, which timers it sets up, and what it does when the configured database cannot be
 * reached. ServerSetup writes the INI file, holds the journal and lends the server a clock that
 * the tests advance, so journal lines can be compared word for word. ScriptedChooser takes the
 * place of the detection dialog. Tables and settings rows must be in the database before
 * FormCreate, because the start depends on them.
 */
#include "vtx/appserver/AppServer.h"

#include "AppServerTestSupport.h"
#include "vtx/core/MessagingClient.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/TableRows.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// kStartStamp is this same moment as the journal prints it, so the two have to change together.
const QDateTime kStart(QDate(2027, 2, 1), QTime(6, 30, 0));
const QString kStartStamp = QStringLiteral("01.02.2027 06:30:00");

// A Postgres scratch database gets the credentials of the cluster named by the environment; in
// other cases the credentials stay default.
db::Credentials credentialsOf(const test::ScratchDatabase& scratch) {
    const auto cluster = test::PgCluster::fromEnvironment();
    return scratch.engine() == db::Engine::Postgres && cluster ? cluster->credentials() : db::Credentials{};
}

// The detection dialog as a script: the presets it was given and the choice it makes.
class ScriptedChooser final : public DetectionChooser {
public:
    explicit ScriptedChooser(std::optional<ServerConnection> choice) : choice_(std::move(choice)) {}
    // Recording the preset is all this does; the answer comes separately from choose. An entry of
    // nullopt means the dialog was asked for without a preset.
    void detect(const std::optional<ServerConnection>& preset) override { presets << preset; }
    std::optional<ServerConnection> choose() override { return choice_; }
    QList<std::optional<ServerConnection>> presets;

private:
    std::optional<ServerConnection> choice_;
};

// A program folder with "VtxAppServ.INI" pointing at a scratch central database, and its journal.
struct ServerSetup {
    // The journal path is built from folder, so folder has to stay declared before journal. The
    // database is held by reference and options hands out the address of clock, so the database
    // must outlive this object, and this object the server.
    explicit ServerSetup(const test::ScratchDatabase& scratch)
        : scratch(scratch), journal(QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))) {
        test::writeFile(iniPath(), test::serverIni(scratch.settings()));
    }
    QString iniPath() const { return QDir(folder.path()).filePath(kVtxAppServIni); }
    AppServer::Options options(RunMode mode) const {
        return {mode, folder.path(), {}, credentialsOf(scratch), scratch.folder(), &clock};
    }
    // The journal is stored in code page 1250, so its bytes are decoded before they are compared
    // with the Czech text.
    QString journalText() const { return fromCp1250(test::readFile(journal.path())); }
    QString journalHead() const { return QStringLiteral("Soubor %1\r\n\r\n").arg(journal.path()); }

    const test::ScratchDatabase& scratch;
    QTemporaryDir folder;
    EventLog journal;
    ManualClock clock{kStart};
};

class AppServerStart : public test::EngineTest {};

TEST_P(AppServerStart, EmptyCentralDatabaseGetsItsSettingsRowAndTheServerRegisters) {
    // The tables are created without rows, so the settings row found later must have been added by
    // the start.
    test::createCentralTables(db(), {QStringLiteral("VtxAppServ"), QStringLiteral("Param")});
    ServerSetup setup(scratch());
    {
        AppServer server(setup.options(RunMode::Service), setup.journal, nullptr);
        ASSERT_TRUE(server.FormCreate());
        EXPECT_FALSE(server.timerListActive());
        EXPECT_EQ(server.connection().AliasName, scratch().name());
        EXPECT_NE(server.DM().fftSklDokH, nullptr) << "the data modules are bound to the connection";
        EXPECT_NE(server.frmTisky().tblMatCisExport, nullptr);

        // Field names come from the catalogue, so the check follows a changed table definition.
        // The expected text is a single row with "null" for each field: three fields would give
        // "null|null|null".
        const db::TableDef& settings = db::Catalogue::central().require(QStringLiteral("VtxAppServ"));
        QStringList fields;
        for (const db::FieldDef& f : settings.fields)
            fields << f.name;
        EXPECT_EQ(test::rowsText(test::tableRows(db(), settings, fields)),
                  QStringList(fields.size(), QStringLiteral("null")).join(QLatin1Char('|')).toStdString());

        // The server must appear exactly once among the registered clients, under a name made of
        // the alias and the local address.
        core::RegisteredClientList clients;
        server.RemoteMessagingPlugin()->GetRegisteredClients(clients);
        ASSERT_EQ(clients.size(), 1);
        EXPECT_EQ(clients[0].name,
                  QStringLiteral("VtxAppServ/%1[%2]").arg(scratch().name(), AppServer::LocalIpAddress()));
        // One hour after 06:30:00 gives the 07:30:00 expected in the closing line.
        setup.clock.advance(3600);
        server.FormClose();
        EXPECT_EQ(server.DMLookUp().fftMatCisLU->database(), nullptr) << "and let go of it with the tables";
    }
    // Read after the block, when the server is gone. The rule line follows both the start and the
    // end entry, which is why %3 stands twice in the pattern.
    EXPECT_EQ(setup.journalText(),
              setup.journalHead() + QStringLiteral("Spuštění programu - služba [%1] DB:%2\r\n%3\r\n"
                                                   "Ukončení programu [01.02.2027 07:30:00]\r\n%3\r\n")
                                        .arg(kStartStamp, scratch().name(), kJournalRule));
}

VTX_INSTANTIATE_FOR_ENGINES(AppServerStart);

// One settings row and AdrKod value, with the timer lines they should put into the journal.
struct TimerCase {
    const char* name;
    RunMode mode;
    QVariantMap settingsRow;
    QString adrKod;
    QStringList linesBeforeHeader; // one per timer set up
};

// Makes a failing case show its name instead of the raw bytes of the struct.
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerSetUp : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerSetUp, SettingsRowDecidesTheTimersAndTheirJournalLines) {
    const TimerCase& c = GetParam();
    test::ScratchDatabase scratch(db::Engine::Sqlite);
    {
        // The connection that fills the tables is limited to this block and is gone before the
        // server opens its own.
        auto db = scratch.connect();
        test::createCentralTables(*db, {QStringLiteral("VtxAppServ"), QStringLiteral("Param")});
        db::insertRecord(*db, db::Catalogue::central().require(QStringLiteral("VtxAppServ")), c.settingsRow);
        db::insertRecord(*db, db::Catalogue::central().require(QStringLiteral("Param")),
                         {{QStringLiteral("AdrKod"), c.adrKod}});
    }
    ServerSetup setup(scratch);
    AppServer server(setup.options(c.mode), setup.journal, nullptr);
    ASSERT_TRUE(server.FormCreate());

    const bool service = c.mode == RunMode::Service;
    const QString header = QStringLiteral("Spuštění programu - %1 [%2] DB:%3")
                               .arg(service ? QStringLiteral("služba") : QStringLiteral("aplikace"),
                                    kStartStamp, scratch.name());
    // The expected order is the connection line, in window mode only, then the timer lines, then
    // the start header and the rule. Without timers the service journal therefore begins with the
    // header.
    QStringList lines = c.linesBeforeHeader;
    if (!service)
        lines.prepend(QStringLiteral("ServerName:local server AliasName:%1 Protocol:0").arg(scratch.name()));
    lines << header << kJournalRule;
    EXPECT_EQ(setup.journalText(),
              setup.journalHead() + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // An empty list of timer lines also means that the timer list must not be running.
    EXPECT_EQ(server.timerListActive(), !c.linesBeforeHeader.isEmpty());
}

// Interval 0 is journalled as once a day and Interval 1 as every Min minutes, as the expected
// lines below show.
const QVariantMap kActiveDaily{{"Aktivni", true}, {"Interval", 0}, {"Mail", true}};
const QVariantMap kActiveEvery15{{"Aktivni", true}, {"Interval", 1}, {"Min", 15}, {"Mail", false}};

// The cases vary one influence at a time. An inactive row gives no timer even with Mail set, and
// window mode gives none even with an active row. The hourly export line is expected for 150841
// and 150968 but not for 200027, and the mail line only where Mail is true. A row without Min is
// still journalled as enabled, with 0 minutes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerSetUp,
    ::testing::Values(
        TimerCase{
            "InactiveRowRunsNoTimer", RunMode::Service, {{"Aktivni", false}, {"Mail", true}}, "150841", {}},
        TimerCase{"DailyWithMail",
                  RunMode::Service,
                  kActiveDaily,
                  "200027",
                  {"Timer1 1x denně enabled", "Mail (denní test) 1x denně enabled"}},
        TimerCase{"EveryFifteenMinutesWithTheHourlyExport",
                  RunMode::Service,
                  kActiveEvery15,
                  "150841",
                  {"Timer1 každých 15 min enabled", "Timer Export_mobilni_skladnik každých 60min enabled"}},
        TimerCase{"NoMinutesNeverFires",
                  RunMode::Service,
                  {{"Aktivni", true}, {"Interval", 1}},
                  "150968",
                  {"Timer1 každých 0 min enabled", "Timer Export_mobilni_skladnik každých 60min enabled"}},
        TimerCase{"WindowModeRunsNoTimer", RunMode::Window, kActiveDaily, "150841", {}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

// A settings row and the exact lines the timers should add to the journal in the two minutes after
// the start.
struct TimerRunCase {
    const char* name;
    QVariantMap settingsRow;
    bool firstRunFails;
    QStringList linesAfterStart;
};

void PrintTo(const TimerRunCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerRuns : public ::testing::TestWithParam<TimerRunCase> {};

// The timers fire long after the start closed the journal; their lines must still reach the file.
TEST_P(TimerRuns, JournalLinesOfTheTimersReachTheFile) {
    const TimerRunCase& c = GetParam();
    test::ScratchDatabase scratch(db::Engine::Sqlite);
    {
        auto db = scratch.connect();
        test::createCentralTables(*db, {QStringLiteral("VtxAppServ"), QStringLiteral("Param")});
        db::insertRecord(*db, db::Catalogue::central().require(QStringLiteral("VtxAppServ")), c.settingsRow);
        db::insertRecord(*db, db::Catalogue::central().require(QStringLiteral("Param")),
                         {{QStringLiteral("AdrKod"), QStringLiteral("150907")}});
    }
    ServerSetup setup(scratch);
    AppServer server(setup.options(RunMode::Service), setup.journal, nullptr);
    // Starting at true means the job never throws. Starting at false makes the first run throw,
    // and the exchange sets the flag so that later runs succeed.
    bool failed = !c.firstRunFails;
    server.jobs().add(Job::ExportIssueRowsCsv, [&failed] {
        if (!std::exchange(failed, true))
            throw Error(ErrorCode::Io, QStringLiteral("Soubor nelze zapsat"));
    });
    ASSERT_TRUE(server.FormCreate());
    // Everything journalled up to here belongs to the start; the comparison below skips that many
    // characters.
    const qsizetype started = setup.journalText().size();
    // The clock moves before each tick, so the 120 steps run from 06:30:01 to 06:32:00, with that
    // last second included.
    while (setup.clock.now().time() < QTime(6, 32)) {
        setup.clock.advance(1);
        server.scheduler().tick();
    }
    EXPECT_EQ(setup.journalText().mid(started),
              c.linesAfterStart.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// In the first case the failing run leaves only its error text, and the run at 06:32:00 shows that
// the timer survived the exception. In the second, Cas is one minute after kStart, so the daily
// run falls inside the time the loop covers.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerRuns,
    ::testing::Values(TimerRunCase{"EveryMinuteWithAFailingFirstRun",
                                   {{"Aktivni", true}, {"Interval", 1}, {"Min", 1}},
                                   true,
                                   {"Soubor nelze zapsat", "Timer1 procedura spuštěna v 06:32:00"}},
                      TimerRunCase{"OnceADay",
                                   {{"Aktivni", true}, {"Interval", 0}, {"Cas", QTime(6, 31)}, {"Po", true}},
                                   false,
                                   {"Timer1 1x denně : 06:31:00"}}),
    [](const ::testing::TestParamInfo<TimerRunCase>& info) { return std::string(info.param.name); });

// A database that cannot be reached: window mode offers the detection dialog, the service only journals.
class Unreachable : public ::testing::Test {
protected:
    // setup is built from scratch, so scratch must stay declared before it. The central tables are
    // created in the real database, which lets a test choose it, and then the INI is overwritten
    // to name the alias "Gone".
    Unreachable() : setup(scratch) {
        auto db = scratch.connect();
        test::createCentralTables(*db, {QStringLiteral("VtxAppServ"), QStringLiteral("Param")});
        test::writeFile(setup.iniPath(),
                        "[MAIN]\r\nProtocol=2\r\nServerName=local server\r\nAliasName=Gone\r\n");
    }
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    ServerSetup setup;
    test::ScriptedMessageBoxes boxes;
};

TEST_F(Unreachable, ChoiceFromTheDetectionDialogIsSavedAndConnected) {
    // Port 5433 differs from the 16000 expected in the preset, so the later comparisons prove that
    // the chosen connection was used and not the configured one.
    const ServerConnection chosen{2, QStringLiteral("local server"), scratch.name(), 5433};
    ScriptedChooser chooser(chosen);
    AppServer server(setup.options(RunMode::Window), setup.journal, &chooser);
    ASSERT_TRUE(server.FormCreate());
    ASSERT_EQ(chooser.presets.size(), 1);
    // The dialog is offered the connection that failed. The INI has no Port line, so 16000 is the
    // value the loader fills in.
    EXPECT_EQ(chooser.presets[0],
              (ServerConnection{2, QStringLiteral("local server"), QStringLiteral("Gone"), 16000}));
    // A single box means the warning came before the dialog and no error followed the successful
    // choice.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Pracovní databáze není dostupná ! \n\rV seznamu budou nabídnuty "
                             "všechny momentálně dostupné databáze.\n\rVyberte novou pracovní "
                             "databázi !"));
    // The choice must be both in the INI file, for the next start, and in use by the running
    // server.
    EXPECT_EQ(LoadServerIni(setup.folder.path(), {}), chosen);
    EXPECT_EQ(server.connection(), chosen);
}

TEST_F(Unreachable, CancelledDialogEndsTheProgramWithTheCause) {
    ScriptedChooser chooser(std::nullopt);
    AppServer server(setup.options(RunMode::Window), setup.journal, &chooser);
    int terminateRequests = 0;
    // Connected before FormCreate, because the request to terminate is made during that call.
    QObject::connect(&server, &AppServer::terminateRequested, [&terminateRequests] { ++terminateRequests; });
    EXPECT_FALSE(server.FormCreate());
    EXPECT_EQ(terminateRequests, 1);
    // The first box is the warning shown before the dialog; cancelling adds the error, whose text
    // must name the unreachable alias.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].icon, core::MessageIcon::Error);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(
        QStringLiteral("Chyba při pokusu o připojení k databázovému serveru !\n\r")));
    EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("Gone")));
}

TEST_F(Unreachable, ServiceNeverOffersTheDialog) {
    // No chooser is passed, so the start has to fail without asking for one.
    AppServer server(setup.options(RunMode::Service), setup.journal, nullptr);
    EXPECT_FALSE(server.FormCreate());
    ASSERT_EQ(boxes.shown().size(), 1); // in the service these boxes are journal lines
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Error);
}

// Checks that a new choice goes to MAIN while the running server stays on the section given as its
// parameter.
TEST(ChooseDatabase, ChoiceIsSavedButASectionNamedOnTheCommandLineStillWins) {
    test::ScratchDatabase scratch(db::Engine::Sqlite);
    test::createCentralTables(*scratch.connect(), {QStringLiteral("VtxAppServ"), QStringLiteral("Param")});
    QTemporaryDir folder;
    // MAIN points at the missing "Gone" and "Druha" at the scratch database, so FormCreate can
    // succeed only by following the parameter.
    test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni),
                    test::serverIni({2, QStringLiteral("local server"), QStringLiteral("Gone"), 16000}) +
                        test::serverIni(scratch.settings()).replace("[MAIN]", "[Druha]"));
    EventLog journal(QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt")));
    const ServerConnection chosen{1, QStringLiteral("data@db1"), QStringLiteral("Jina"), 5432};
    ScriptedChooser chooser(chosen);
    AppServer server({RunMode::Window, folder.path(), {QStringLiteral("Druha")}, {}, scratch.folder()},
                     journal, &chooser);
    ASSERT_TRUE(server.FormCreate());
    // These pointers are kept to show afterwards that the objects survive the reconnection and
    // that only the database behind them changes.
    db::Dataset* const dataset = server.DM().fftSklDokH;
    db::Dataset* const settingsRow = server.tblVtxAppServ();
    db::Database* const first = dataset->database();
    EXPECT_EQ(server.ChooseDatabase(), chosen);
    // Here the dialog is opened on request and not after a failure, so it gets no preset.
    EXPECT_EQ(chooser.presets, (QList<std::optional<ServerConnection>>{std::nullopt}));
    // Loading without parameters reads MAIN, which now holds the choice, while the server, started
    // with "Druha", is still connected to the scratch alias.
    EXPECT_EQ(LoadServerIni(folder.path(), {}), chosen);
    EXPECT_EQ(server.connection().AliasName, scratch.name());
    EXPECT_EQ(server.tblVtxAppServ(), settingsRow) << "the screens keep the settings row";
    // After the change the settings row is open again, whereas the data module's dataset is
    // expected to be closed.
    EXPECT_TRUE(settingsRow->isActive());
    EXPECT_EQ(server.DM().fftSklDokH, dataset) << "the same dataset";
    EXPECT_NE(dataset->database(), first) << "on the new connection";
    EXPECT_FALSE(dataset->isActive());
}

} // namespace
