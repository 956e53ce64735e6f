/*
 * Keeps the central database connection, the settings and parameter rows bound to it, and the jobs
 * that work on them. FormCreate connects, opens the tables, starts the scheduler in the service
 * and announces the client. Each job asks a builder method for a bundle of database, journal,
 * clock and callbacks just before it runs, so it uses the connection of that moment. Datasets and
 * modules are bound to the database object, so closeTables has to run before that object is
 * replaced and openTables after a new one is connected.
 */
#include "vtx/appserver/AppServer.h"

#include "vtx/appserver/ImportErrorNotice.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/TimerSettings.h"
#include "vtx/core/ClientNames.h"
#include "vtx/core/HostAddress.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/MessagingClient.h"
#include "vtx/core/TfrmDetectNX.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/db/Catalogue.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"

#include <QHostInfo>

namespace vtx::appserver {

namespace {

const QString IDS_9 = QStringLiteral("Spuštění programu - služba");
const QString IDS_11 = QStringLiteral("Spuštění programu - aplikace");
const QString IDS_12 = QStringLiteral("Ukončení programu");

} // namespace

// Only prepares the objects and registers the jobs; FormCreate makes the connection. The job
// lambdas call their builders when they run, so registering them before a database exists is fine.
// Without a chooser, a failed connection ends without offering another database.
AppServer::AppServer(Options options, EventLog& journal, DetectionChooser* chooser, QObject* parent)
    : QObject(parent), options_(std::move(options)), journal_(journal), chooser_(chooser),
      scheduler_(
          *options_.clock, jobs_, [this] { return readJobParams(*nxDbMain_); },
          // A timer's line comes when the journal is closed: each one opens it for itself.
          [this](const QString& line) { journal_.writeGroup({line}); }) {
    // The settings row and Param are the same objects for every connection: screens keep them.
    tblVtxAppServ_ =
        std::make_unique<db::Dataset>(db::Catalogue::central().require(QStringLiteral("VtxAppServ")));
    tblParam_ = std::make_unique<db::Dataset>(db::Catalogue::central().require(QStringLiteral("Param")));
    jobs_.add(Job::SendMailQueue, [this] { SendMailQueue(mailQueue()); });
    jobs_.add(Job::RunDailyTest, [this] { RunDailyTest(reportMailJobs()); });
    jobs_.add(Job::ImportMobileMovements, [this] { ImportMobileMovements(terminalImport()); });
    jobs_.add(Job::ImportReaderFaultReports, [this] { ImportReaderFaultReports(faultReportImport(false)); });
    jobs_.add(Job::ImportHydraFaultReports, [this] { ImportHydraFaultReports(faultReportImport(true)); });
    jobs_.add(Job::ExportMobileMasterData,
              [this] { ExportMobileMasterData(masterDataExport(MasterDataStart::Timer)); });
    jobs_.add(Job::RunZubraInterface, [this] { RunZubraInterface(zubraInterface()); });
    // Both CSV exports go through runCsvExport, which handles their errors the same way.
    jobs_.add(Job::ExportIssueRowsCsv, [this] { runCsvExport(ExportIssueRowsCsv); });
    jobs_.add(Job::ExportMaintenanceChanges, [this] { runCsvExport(ExportMaintenanceChanges); });
}

// Serves both fault-report imports: the flag selects the dataset that shows the lines read and
// whether new reports queue a mail. Raises InvalidState without an open database and settings row.
// The callbacks refer to this object, so the result must not be used after it is gone.
FaultReportImport AppServer::faultReportImport(bool hydra) {
    if (!nxDbMain_ || !tblVtxAppServ_->isActive())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("The fault-report import needs a connected database"));
    FaultReportImport run{*nxDbMain_,
                          journal_,
                          *options_.clock,
                          *DM_.fHlaseni,
                          tblVtxAppServ_->value(QStringLiteral("Cesta")).toString(),
                          tblVtxAppServ_->value(QStringLiteral("TypHlas")).toString(),
                          {},
                          {},
                          {},
                          {}};
    db::Dataset& shown = hydra ? CSVdrevina_ : CSV_;
    run.fileRead = [&shown](const QList<FaultReportLine>& lines) { showFaultReportLines(shown, lines); };
    // reportMailJobs is called when a report is added, not now, so it reads the settings valid
    // then and raises InvalidState if the connection has gone meanwhile.
    if (hydra)
        run.reportAdded = [this] { QueueNewFaultReportMail(reportMailJobs()); };
    return run;
}

MobileMasterDataExport AppServer::masterDataExport(MasterDataStart started) {
    if (!nxDbMain_ || !tblVtxAppServ_->isActive())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("The master-data export needs a connected database"));
    // A closed Param table gives an empty path instead of an error; only the database and the
    // settings row are required.
    MobileMasterDataExport run{
        frmTisky_,
        tblParam_->isActive() ? tblParam_->value(QStringLiteral("PathBartechCis")).toString() : QString(),
        started,
        {},
        {},
        {},
        {}};
    run.notify = importErrorNotice();
    run.show = [](const QString& text, bool warning) {
        if (warning)
            core::showWarning(QStringLiteral("VORTANEX"), text);
        else
            core::showInformation(QStringLiteral("VORTANEX"), text);
    };
    return run;
}

// Runs one export and keeps its errors from reaching the scheduler. csvExport is called inside the
// try block, so a missing connection is journalled like a failed export.
void AppServer::runCsvExport(void (*exportFiles)(const CsvExport&)) {
    try {
        exportFiles(csvExport());
    } catch (const std::exception& e) {
        journal_.writeGroup({kExportFailed, errorText(e)});
        // In the service, message boxes are written to the journal, so a box there would record
        // the same error twice.
        if (options_.mode == RunMode::Window)
            core::showError(kProgramName, errorText(e));
    }
}

// Gives jobs a callback that announces this program under a name carrying the current time while
// posting, and under the plain name otherwise.
std::function<void(bool)> AppServer::clientRegistration() {
    return [this](bool posting) {
        // Tested at call time because FormCreate creates the messaging client only after the
        // connection stands.
        if (!messaging_)
            return;
        const QString plain = core::appServerClientName(connection_.AliasName, LocalIpAddress());
        messaging_->SendClientInfo(
            posting ? core::postingClientName(plain, options_.clock->now().time()) : plain, true);
    };
}

ImportErrorAudience AppServer::importErrorAudience() const {
    const QVariant receiver = tblVtxAppServ_->value(QStringLiteral("MessageUIS1"));
    // A null receiver stays "no receiver"; toInt alone would turn it into user 0.
    return {receiver.isNull() ? std::nullopt : std::optional<int>(receiver.toInt()), AdrKod()};
}

// The audience is read when the callback is built, but the database and the message tables when it
// is called. One job therefore keeps one audience, and the connection must still be there when an
// error is reported.
std::function<void(const QString&)> AppServer::importErrorNotice() {
    return [this, audience = importErrorAudience()](const QString& text) {
        NotifyImportError(*nxDbMain_, *DM_.fftMessage, *DM_.fftMsgTarget, audience, text, {},
                          options_.clock->now());
    };
}

ZubraInterface AppServer::zubraInterface() {
    if (!nxDbMain_ || !tblVtxAppServ_->isActive())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("The receipts exchange needs a connected database"));
    ZubraInterface run{*nxDbMain_, *tblVtxAppServ_,      journal_, *options_.clock,
                       {},         clientRegistration(), {},       {}};
    run.notifyImportError = importErrorNotice();
    return run;
}

// Used by the scheduled exports and by the Test button of the export tab, so the connection is
// checked here for both.
CsvExport AppServer::csvExport() {
    if (!nxDbMain_ || !tblVtxAppServ_->isActive())
        throw Error(ErrorCode::InvalidState, QStringLiteral("The exports need a connected database"));
    return {*nxDbMain_, *tblVtxAppServ_, journal_, *options_.clock, {}};
}

TerminalImport AppServer::terminalImport() {
    if (!nxDbMain_ || !tblVtxAppServ_->isActive())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("The terminal import needs a connected database"));
    // Read once, so the installation code in the bundle and the one in the error notice are the
    // same.
    const ImportErrorAudience audience = importErrorAudience();
    TerminalImport run{*nxDbMain_,
                       journal_,
                       *options_.clock,
                       tblVtxAppServ_->value(QStringLiteral("Cesta")).toString(),
                       audience.installationCode,
                       {},
                       {},
                       {},
                       {}};
    run.notifyImportError = [this, audience](const QString& text, const QString& userCode) {
        NotifyImportError(*nxDbMain_, *DM_.fftMessage, *DM_.fftMsgTarget, audience, text, userCode,
                          options_.clock->now());
    };
    run.registerClient = clientRegistration();
    return run;
}

MailQueue AppServer::mailQueue() {
    if (!nxDbMain_ || !tblVtxAppServ_->isActive())
        throw Error(ErrorCode::InvalidState, QStringLiteral("The mail queue needs a connected database"));
    const QVariant receiver = tblVtxAppServ_->value(QStringLiteral("MessageUIS1"));
    return {*nxDbMain_,      *DM_.fftEparam,
            *DM_.fftMessage, *DM_.fftMsgTarget,
            journal_,        *options_.clock,
            attachFolder(),  receiver.isNull() ? std::nullopt : std::optional<int>(receiver.toInt())};
}

// Builds on mailQueue, so the connection check, the attachment folder and the receiver are the
// same for queued mails and report mails.
ReportMailJobs AppServer::reportMailJobs() {
    const MailQueue queue = mailQueue();
    return {queue.central, DM_, DMLookUp_, journal_, queue.clock, queue.attachFolder, queue.MessageUIS1};
}

// Members are destroyed only after this body, so the tables and modules let go of the database
// while it still exists. The closing line is written even when FormCreate failed.
AppServer::~AppServer() {
    closeTables();
    FormDestroy();
}

bool AppServer::FormCreate() {
    // Opened before connecting because openDatabase writes the connection's details to the journal
    // in window mode.
    journal_.OpenEventLog();
    if (!ConnectDatabase())
        return false;
    openTables();

    const bool service = options_.mode == RunMode::Service;
    const QString header = (service ? IDS_9 : IDS_11) + QStringLiteral(" [") +
                           journalDateTime(options_.clock->now()) + QStringLiteral("] DB:") +
                           connection_.AliasName;
    // The timer settings come from the database, so this has to follow the connection. Window mode
    // starts no timers here.
    if (service)
        scheduler_.start(JobScheduler::Mode::Service, readTimerSettings(*nxDbMain_));
    journal_.WriteEventLog(header);
    journal_.WriteEventLog(kJournalRule);
    journal_.CloseEventLog();

    messaging_ = std::make_unique<core::MessagingClient>(*nxDbMain_);
    messaging_->SendClientInfo(core::appServerClientName(connection_.AliasName, LocalIpAddress()), true);
    return true;
}

// Drops the old connection before trying, so a failure leaves no database at all and
// terminateRequested asks for the program's end. On success the tables are still closed: the
// caller has to call openTables.
bool AppServer::ConnectDatabase() {
    closeTables();
    nxDbMain_.reset();
    if (TryConnectDatabase())
        return true;
    emit terminateRequested();
    return false;
}

// Repeats until a database opens or no further choice is made. An error in the INI file and a
// failed opening share one path: with a failure already noted, the first pass skips opening and
// goes straight to the chooser. A choice clears the failure, so the next pass opens it.
bool AppServer::TryConnectDatabase() {
    core::WaitCursor wait;
    QString failure;
    try {
        const ServerIniChoice ini = readServerIni(options_.programFolder, options_.parameters);
        // Stored before the alias is checked, so the chooser can start from what the INI file did
        // contain.
        connection_ = ini.connection;
        requireAliasName(ini);
    } catch (const Error& e) {
        failure = e.fullMessage();
        connectionFailure_ = e.code();
    }
    for (;;) {
        if (failure.isEmpty()) {
            try {
                openDatabase();
                return true;
            } catch (const Error& e) {
                failure = e.fullMessage();
                connectionFailure_ = e.code();
            }
        }
        std::optional<ServerConnection> choice;
        if (chooser_) {
            chooser_->detect(connection_);
            core::showWarning(kProgramName, core::TfrmDetectNX::databaseUnavailableWarning());
            choice = chooser_->choose();
        }
        // Reached both without a chooser and after a cancelled dialog; the message shows the
        // latest failure.
        if (!choice) {
            core::showError(kProgramName, core::TfrmDetectNX::connectionFailedMessage(failure));
            return false;
        }
        connection_ = *choice;
        SaveServerIni(options_.programFolder, connection_);
        failure.clear();
    }
}

void AppServer::openDatabase() {
    // A protocol outside 0 to 2 leaves transport_ as it was: 1 is taken over, 7 keeps the previous
    // transport.
    if (connection_.Protocol >= 0 && connection_.Protocol <= 2)
        transport_ = connection_.Protocol;
    if (options_.mode == RunMode::Window)
        journal_.WriteEventLog(QStringLiteral("ServerName:%1 AliasName:%2 Protocol:%3")
                                   .arg(connection_.ServerName, connection_.AliasName)
                                   .arg(connection_.Protocol));
    // Everything bound to the old database is released before that object is destroyed.
    closeTables();
    nxDbMain_.reset();
    // The central database is never made up: a missing embedded file is a failed connection.
    nxDbMain_ =
        db::Database::open({transport_, connection_.ServerName, connection_.AliasName, connection_.Port},
                           options_.credentials, options_.dataFolder, db::Database::MissingFile::Refuse);
}

// Lets the user switch databases while the program runs. Needs a chooser, as chooser_ is used
// without a test. The choice is returned even when connecting to it failed; that failure is
// reported by terminateRequested.
std::optional<ServerConnection> AppServer::ChooseDatabase() {
    std::optional<ServerConnection> choice;
    {
        core::WaitCursor wait;
        chooser_->detect(std::nullopt);
        choice = chooser_->choose();
    }
    // Cancelling returns before anything is closed, so the current connection stays in use.
    if (!choice)
        return std::nullopt;
    closeTables();
    connection_ = *choice;
    // Must be saved before ConnectDatabase, which reads the connection from the INI file again and
    // would otherwise reopen the old one.
    SaveServerIni(options_.programFolder, connection_);
    if (ConnectDatabase())
        openTables();
    return choice;
}

void AppServer::openTables() {
    const db::Catalogue& central = db::Catalogue::central();
    tblVtxAppServ_->setDatabase(nxDbMain_.get());
    tblParam_->setDatabase(nxDbMain_.get());
    tblVtxAppServ_->open();
    tblParam_->open();
    // The rest of the class reads fields of a current settings row, so an empty table gets one
    // row, posted at once.
    if (tblVtxAppServ_->isEmpty()) {
        tblVtxAppServ_->append();
        tblVtxAppServ_->post();
    }
    bindModules(nxDbMain_.get());
}

// Unbinds the modules first, then the two tables, the reverse of openTables. It can run
// repeatedly, also before the first connection.
void AppServer::closeTables() {
    bindModules(nullptr);
    tblVtxAppServ_->setDatabase(nullptr);
    tblParam_->setDatabase(nullptr);
}

void AppServer::bindModules(db::Database* central) {
    DMLookUp_.bind(central);
    DM_.bind(central);
    frmTisky_.bind(central);
}

void AppServer::FormClose() {
    // Pending edits are posted while the dataset still has its database.
    postSettingsRow();
    closeTables();
}

// Does nothing unless an edit or insert is pending, so it can be called at any time before the
// stored settings are needed.
void AppServer::postSettingsRow() {
    if (tblVtxAppServ_->state() == db::DatasetState::Edit ||
        tblVtxAppServ_->state() == db::DatasetState::Insert)
        tblVtxAppServ_->post();
}

void AppServer::FormDestroy() {
    // FormCreate closes the journal after its header, so the closing lines open it again.
    journal_.OpenEventLog();
    journal_.WriteEventLog(IDS_12 + QStringLiteral(" [") + journalDateTime(options_.clock->now()) +
                           QLatin1Char(']'));
    journal_.WriteEventLog(kJournalRule);
    journal_.CloseEventLog();
}

QString AppServer::AdrKod() const {
    return tblParam_->isActive() ? tblParam_->value(QStringLiteral("AdrKod")).toString() : QString();
}

QString AppServer::LocalIpAddress() {
    const QHostAddress address = core::AdresaZNazvu(QHostInfo::localHostName());
    return address == QHostAddress(QHostAddress::AnyIPv4) ? QString() : address.toString();
}

// The user name comes from the registry key and is empty when none is stored; no password is
// supplied.
db::Credentials sessionCredentials() {
    return {RegistryKey(kVtxAppServKey).readString(QStringLiteral("SessionUser")).value_or(QString()), {}};
}

} // namespace vtx::appserver
