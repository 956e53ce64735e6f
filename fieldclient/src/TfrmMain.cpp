/*
 * Builds the main window and carries it from start to close. FormCreate opens the local database,
 * checks its structures and settles the server connection; it has to succeed before the form is of
 * use. The first show then runs FormShow, which reads the installation, starts the connection
 * timer and lays out the menu. Screens register callbacks here so that they can be reopened by tab
 * name, and closing is refused while an entry sheet is visible.
 */
#include "vtx/fieldclient/TfrmMain.h"

#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/platform/DataFolders.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/ClockCheck.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vtx::fieldclient {

// The members build on each other: recovery_ takes connections_, and errorHandler_ takes
// recovery_, so their declaration order in the class must keep this sequence.
TfrmMain::TfrmMain(const StartupOptions& options, DetectionChooser& chooser, QWidget* parent)
    : QMainWindow(parent), options_(options),
      connections_({kKlicKivoVTX, options.parameter1, sessionCredentials(kKlicKivoVTX), dataFolder()}, chooser),
      recovery_(connections_, *this), errorHandler_(recovery_, [] { return false; }) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(NazevProgramu());
    resize(1280, 800);

    auto* central = new QWidget(this);
    Status = new QLineEdit(central);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setReadOnly(true);
    Status->setFrame(false);
    Status->setAlignment(Qt::AlignRight);
    Panel = new MainMenuPanel(central);
    Panel->hide(); // shown at the end of the first show
    PanelNeaktivni = new QWidget(central);
    PanelNeaktivni->setObjectName(QStringLiteral("PanelNeaktivni"));
    PanelNeaktivni->hide();
    PageControl1 = new MainPages(central);
    WaitIcon = new QLabel(QStringLiteral("⌛"), central);
    WaitIcon->setObjectName(QStringLiteral("WaitIcon"));
    WaitIcon->hide();
    // The ping log is a child of the synchronisation sheet, so PageControl1 has to exist before
    // this line.
    Memo_ping = new QPlainTextEdit(PageControl1->sheet(QStringLiteral("TabSynchronizace")));
    Memo_ping->setObjectName(QStringLiteral("Memo_ping"));
    Memo_ping->setReadOnly(true);

    auto* body = new QHBoxLayout;
    body->addWidget(Panel);
    body->addWidget(PanelNeaktivni);
    body->addWidget(PageControl1, 1);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(Status);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    connect(Panel->btnKonec, &QPushButton::clicked, this, &QWidget::close);

    TimerKontrolaSpojeni = new QTimer(this);
    TimerKontrolaSpojeni->setObjectName(QStringLiteral("TimerKontrolaSpojeni"));
    TimerKontrolaSpojeni->setInterval(15000);
    connect(TimerKontrolaSpojeni, &QTimer::timeout, this, [this] { recovery_.TimerKontrolaSpojeniTimer(); });

    // QCoreApplication::exit does nothing while no event loop runs. The flag therefore carries the
    // request as well, and FormCreate tests it after the structure check.
    connections_.terminate = [this] {
        terminated_ = true;
        QCoreApplication::exit(0);
    };
}

TfrmMain::~TfrmMain() = default;

// Returns false when the start must not go on: the local database did not open, termination was
// requested, or a required server connection failed.
bool TfrmMain::FormCreate(TDMcheckTableNX3& DMcheckTableNX3) {
    if (!connections_.OtevritLokalniDB())
        return false;
    // A fresh working copy has no tables yet: the structures are checked before anything reads them.
    DMcheckTableNX3.setDatabase(connections_.NxDbMain());
    // Handed over before KontrolaVerzeDat so that the check can end the program through the same
    // callback as the connections.
    DMcheckTableNX3.terminate = connections_.terminate;
    KontrolaVerzeDat(DMcheckTableNX3);
    if (terminated_)
        return false;
    // Only an empty server name makes opening the server database compulsory here; with a name
    // present the start goes on without that attempt.
    if (connections_.NacistServerName2().isEmpty() && !connections_.OtevritServerDB())
        return false;
    return true;
}

// The log of the attempt replaces the former text of the memo whether or not the server answered.
bool TfrmMain::PingServer() {
    IdIcmpClient1.setFallbackPort(static_cast<quint16>(connections_.ServerSpojeni.Port));
    const bool answered = serverPing_.PingServer(Instalace.code(), connections_.ServerSpojeni.ServerName);
    Memo_ping->setPlainText(serverPing_.Memo_ping().join(QLatin1Char('\n')));
    return answered;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    // Qt can send further show events, for instance after hiding and showing again, but FormShow
    // must run once. The flag is set first, so a show event arriving while FormShow displays its
    // warning does not start it a second time.
    shown_ = true;
    FormShow();
}

void TfrmMain::FormShow() {
    // The central server's clock; any failure (e.g. no central connection) is no reason to warn.
    if (db::Database* central = connections_.NxDbMain2()) {
        try {
            if (const auto warning = clockWarning(Clock::system().now(), serverTime(*central),
                                                  translations::LanguageDispatcher::instance().activeLanguage()))
                core::showWarning(QStringLiteral("VORTANEX"), *warning);
        } catch (const Error&) {
        }
    }
    // Must come before menuLayout, which decides the menu from Instalace.
    readInstalaceFromLocalParam();
    TimerKontrolaSpojeni->start();
    Panel->apply(menuLayout(menuOptions, Instalace));
    splash_.reset();
    Panel->show();
}

// Takes the first row of the local parameters. A missing database is raised as an Error so that it
// ends in the same handler as a failed query, leaving the earlier values.
void TfrmMain::readInstalaceFromLocalParam() {
    db::Database* local = connections_.NxDbMain();
    try {
        if (!local)
            throw Error(ErrorCode::InvalidState, QStringLiteral("no working copy"));
        QSqlQuery q = local->exec(QStringLiteral("SELECT \"AdrKod\", \"JeFiltrPrac\" FROM \"m_Param\""));
        // An empty AdrKod discards the whole row: JeFiltrPrac then keeps its earlier value too.
        if (q.next() && !q.value(0).toString().isEmpty()) {
            Instalace.AdrKod = q.value(0).toString();
            Instalace.JeFiltrPrac = q.value(1).toBool();
        }
    } catch (const Error&) {
        // A working copy without parameters keeps the installation read from the central database.
    }
    // Placed after the handler so that the flag is derived again from the current code on the
    // failure path as well.
    Instalace.JenInventura = Instalace.code() == kInventuraOnly;
}

void TfrmMain::SkrytZalozky() {
    PageControl1->hideAll();
    WaitIcon->hide();
}

// One visible entry sheet is enough to refuse, with a warning and no question. Otherwise only an
// explicit Yes lets the window close.
bool TfrmMain::FormCloseQuery() {
    static const char* const entrySheets[] = {"TabNoveHlas",  "TabZapisPrace", "TabZapisDiag", "TabZapisPoh",
                                              "TabInventura", "tabPrevodka",   "tabVydejka",   "TabInvPoriz"};
    const QString form = QStringLiteral("TfrmMain");
    for (const char* name : entrySheets) {
        if (PageControl1->isSheetVisible(QLatin1String(name))) {
            core::showWarning(NazevProgramu(), translations::IDS(form, 443));
            return false;
        }
    }
    return core::ask(NazevProgramu(), translations::IDS(form, 445), core::MessageButton::Yes | core::MessageButton::No) ==
           core::MessageButton::Yes;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// Hides the tab but leaves the sheet in place; an unknown name changes nothing.
void TfrmMain::hideScreen(const QString& tabName) {
    if (QWidget* sheet = PageControl1->sheet(tabName))
        PageControl1->setTabVisible(PageControl1->indexOf(sheet), false);
}

void TfrmMain::showMenuPanel() {
    Panel->setEnabled(true);
    Panel->show();
    PanelNeaktivni->hide();
}

// The callback has to be callable, because reopenScreen invokes it without testing it. A tab name
// that was not registered is ignored there.
void TfrmMain::registerScreen(const QString& tabName, std::function<void()> reopen) {
    reopeners_.insert(tabName, std::move(reopen));
}

void TfrmMain::reopenScreen(const QString& tabName) {
    if (const auto it = reopeners_.constFind(tabName); it != reopeners_.constEnd())
        (*it)();
}

} // namespace vtx::fieldclient
