#pragma once

#include "vtx/appserver/CommandLine.h"
#include "vtx/appserver/CsvExports.h"
#include "vtx/appserver/DetectionChooser.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/FaultReportImport.h"
#include "vtx/appserver/ImportErrorNotice.h"
#include "vtx/appserver/JobRegistry.h"
#include "vtx/appserver/JobScheduler.h"
#include "vtx/appserver/MailQueue.h"
#include "vtx/appserver/MobileMasterDataExport.h"
#include "vtx/appserver/ReportMails.h"
#include "vtx/appserver/ServerIni.h"
#include "vtx/appserver/TDM.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/appserver/TerminalImport.h"
#include "vtx/appserver/TfrmTisky.h"
#include "vtx/appserver/ZubraInterface.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <QObject>
#include <memory>
#include <optional>

namespace vtx::core {
class MessagingClient;
}

namespace vtx::appserver {

// What the main form owns besides its widgets, so that the service runs it without any: the connection to
// the central database, the settings row `VtxAppServ`, the company row `Param`, the job timers, the
// registration at the messaging client, the data modules the jobs share and the journal's start and end
// lines. The window of window mode (TfrmMain) shows and edits it.
class AppServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        RunMode mode = RunMode::Window;
        QString programFolder;  // holds "VtxAppServ.INI"
        QStringList parameters; // command-line parameters: they choose the INI section
        db::Credentials credentials;
        QString dataFolder; // of the embedded databases
        const Clock* clock = &Clock::system();
    };
    // chooser: the detection dialog; nullptr in service mode, where no one could answer it.
    AppServer(Options options, EventLog& journal, DetectionChooser* chooser, QObject* parent = nullptr);
    // Writes the end lines to the journal.
    ~AppServer() override;

    // Connects, opens the settings row (created when the table has none), sets up the timers in service
    // mode, writes the start lines and registers at the messaging client. False when the program has to
    // end; a table that cannot be opened raises.
    bool FormCreate();
    // Connects afresh with "VtxAppServ.INI"; on failure asks the program to end and returns false.
    bool ConnectDatabase();
    // Connects with "VtxAppServ.INI", read again at every call; when that fails, window mode offers the
    // detection dialog until a choice connects. A failure that stays is shown as an error box, which in
    // service mode goes to the journal.
    bool TryConnectDatabase();
    // Why the last connection attempt failed; Configuration when only a person can mend it (no alias set,
    // "VtxAppServ.INI" unreadable).
    ErrorCode connectionFailure() const { return connectionFailure_; }
    // The detection dialog without presets; a choice is saved to "VtxAppServ.INI" and connected (the INI
    // is read again, so a section named on the command line still wins). Returns the choice; nothing when
    // cancelled.
    std::optional<ServerConnection> ChooseDatabase();
    // Posts the settings row when it is being edited and closes the tables.
    void FormClose();
    // Stores the settings row when it is being edited.
    void postSettingsRow();

    // First IPv4 address of this computer's host name, or empty.
    static QString LocalIpAddress();

    const Clock& clock() const { return *options_.clock; }
    RunMode mode() const { return options_.mode; }
    // The journal the jobs write to.
    EventLog& journal() const { return journal_; }
    const ServerConnection& connection() const { return connection_; }
    db::Database* nxDbMain() const { return nxDbMain_.get(); }
    // The settings row and Param while connected, else nullptr; the same objects for every connection.
    db::Dataset* tblVtxAppServ() const { return tblVtxAppServ_->isActive() ? tblVtxAppServ_.get() : nullptr; }
    db::Dataset* tblParam() const { return tblParam_->isActive() ? tblParam_.get() : nullptr; }
    // Param.AdrKod, the installation code; empty without a Param row.
    QString AdrKod() const;
    core::MessagingClient* RemoteMessagingPlugin() const { return messaging_.get(); }

    // The data modules on the central database; bound whenever the settings row is opened, unbound with it.
    TDM& DM() { return DM_; }
    TDMLookUp& DMLookUp() { return DMLookUp_; }
    TfrmTisky& frmTisky() { return frmTisky_; }

    // The jobs of the installation register here; the scheduler runs them on its timers in service mode.
    JobRegistry& jobs() { return jobs_; }
    JobScheduler& scheduler() { return scheduler_; }
    // The mail queue on the connected database, told to the user MessageUIS1 of the settings row.
    MailQueue mailQueue();
    // The fault-report, daily and plan mails on the connected database.
    ReportMailJobs reportMailJobs();
    // The terminal import on the connected database and the interface folder of the settings row.
    TerminalImport terminalImport();
    // The fault-report imports on the connected database and the settings row, the lines of each file shown
    // in CSV (reader) or CSVdrevina (HYDRA, whose new reports are queued by QueueNewFaultReportMail).
    FaultReportImport faultReportImport(bool hydra);
    db::Dataset& CSV() { return CSV_; }
    db::Dataset& CSVdrevina() { return CSVdrevina_; }
    // The master-data export into Param.PathBartechCis; from the timer its problems go to MessageUIS1 by an
    // internal message, from the button to message boxes.
    MobileMasterDataExport masterDataExport(MasterDataStart started);
    // The receipts exchange with the business system on the connected database and the settings row.
    ZubraInterface zubraInterface();
    // The issue-row and maintenance exports on the connected database and the settings row.
    CsvExport csvExport();
    // The timers were set up (service mode with the settings row active).
    bool timerListActive() const { return scheduler_.isRunning(); }

signals:
    // The program has to end (a connection that could not be made).
    void terminateRequested();

private:
    // Runs an export for the timer: a failure goes to the journal, and in window mode to a box as well.
    void runCsvExport(void (*exportFiles)(const CsvExport&));
    // Registers the server at the messaging client under its plain name or as posting.
    std::function<void(bool)> clientRegistration();
    // Who hears of interface errors: MessageUIS1 of the settings row, the installation code.
    ImportErrorAudience importErrorAudience() const;
    // An internal message to the audience without a user code, for the jobs that have none.
    std::function<void(const QString&)> importErrorNotice();
    void openDatabase();
    void openTables();
    void closeTables();
    void bindModules(db::Database* central);
    void FormDestroy();

    Options options_;
    EventLog& journal_;
    DetectionChooser* chooser_;
    ServerConnection connection_;
    ErrorCode connectionFailure_ = ErrorCode::ConnectionFailed;
    int transport_ = 1; // the named pipe until a set names a known protocol
    std::unique_ptr<db::Database> nxDbMain_;
    std::unique_ptr<db::Dataset> tblVtxAppServ_;
    std::unique_ptr<db::Dataset> tblParam_;
    std::unique_ptr<core::MessagingClient> messaging_;
    JobRegistry jobs_;
    JobScheduler scheduler_;
    // After nxDbMain_, so that their datasets go before the connection.
    TDMLookUp DMLookUp_;
    TDM DM_{DMLookUp_};
    TfrmTisky frmTisky_{DMLookUp_};
    db::Dataset CSV_{readerFileFields()};
    db::Dataset CSVdrevina_{hydraFileFields()};
};

// The database session's login: the user name from the setting SessionUser, the password only through
// libpq's own files (PGPASSFILE, service file), so that it is never stored or logged by the program.
db::Credentials sessionCredentials();

} // namespace vtx::appserver
