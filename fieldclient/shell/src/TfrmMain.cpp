/*
 * Runs the main window of the terminal from start to close: it opens the databases, logs the user
 * in, sets up the menu and decides when the program may end. The constructor builds the pages and
 * restores the options, FormCreate prepares the local database, and the first show queues
 * FormShow, which does the login and everything that depends on the user. Steps that end the
 * program call terminateProgram, which returns to its caller; terminated_ tells later steps and
 * closeEvent about it. Settings and Instalace are shared by the menu, the login and the screens.
 */
#include "vtx/fieldclient/TfrmMain.h"

#include "vtx/core/FormTexts.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/ClockCheck.h"
#include "vtx/fieldclient/ColorBox.h"
#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/fieldclient/NoveHlaseni.h"
#include "vtx/fieldclient/SessionRecords.h"
#include "vtx/fieldclient/SynchronizacePage.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmLogin.h"
#include "vtx/fieldclient/UsersCopy.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace vtx::fieldclient {

namespace {
// Each pair names a layout saver and the grid it serves. The grid name must match the grid on its
// page, or the saver finds nothing to bind.
const QList<std::pair<QString, QString>> kGridSavers = {
    {QStringLiteral("DBGridSaver1"), QStringLiteral("SMDBGridStroje")},
    {QStringLiteral("DBGridSaver2"), QStringLiteral("SMDBGridUlozeneHlas")},
    {QStringLiteral("DBGridSaver3"), QStringLiteral("SMDBGridNevyrHlas")},
    {QStringLiteral("DBGridSaver4"), QStringLiteral("SMDBGridMatCis")},
    {QStringLiteral("DBGridSaver5"), QStringLiteral("SMDBGridPlan")},
    {QStringLiteral("DBGridSaver6"), QStringLiteral("SMDBGridInvRd")},
    {QStringLiteral("DBGridSaver7"), QStringLiteral("SMDBGridInvHl")},
    {QStringLiteral("DBGridSaver8"), QStringLiteral("SMDBGridPrevodka")},
    {QStringLiteral("DBGridSaver9"), QStringLiteral("SMDBGridInvPoriz")},
};
} // namespace

// Wires the window together without touching a database. The handler given to errorHandler_ reads
// TabParametry when it is called, so it must not run before the body has created that page.
TfrmMain::TfrmMain(const StartupOptions& options, DetectionChooser& chooser, TPrihlaseni& prihlaseni,
                   const Clock& clock, QWidget* parent)
    : QMainWindow(parent), Prihlaseni(prihlaseni),
      DBGridSavers(*this, QStringLiteral("TfrmMain"), kGridSavers), options_(options),
      connections_({kKlicKivoVTX, options.parameter1, sessionCredentials(kKlicKivoVTX), dataFolder()},
                   chooser),
      recovery_(connections_, *this), errorHandler_(recovery_, [this] { return TabParametry->testMode(); }),
      clock_(clock) {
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
    PanelNeaktivni->setAutoFillBackground(true);
    PanelNeaktivni->setBackgroundRole(QPalette::Mid);
    lPopisPanel = new QLabel(PanelNeaktivni);
    lPopisPanel->setObjectName(QStringLiteral("lPopisPanel"));
    lPopisPanel2 = new QLabel(PanelNeaktivni);
    lPopisPanel2->setObjectName(QStringLiteral("lPopisPanel2"));
    auto* popis = new QVBoxLayout(PanelNeaktivni);
    popis->addWidget(lPopisPanel);
    popis->addWidget(lPopisPanel2);
    popis->addStretch(1);
    PanelNeaktivni->hide();
    PageControl1 = new MainPages(central);
    WaitIcon = new QLabel(QStringLiteral("⌛"), central);
    WaitIcon->setObjectName(QStringLiteral("WaitIcon"));
    WaitIcon->hide();
    // Stored options first: the language they name is active before anything is shown.
    TabParametry = new ParametryPage(kKlicKivoVTX, clock_, PageControl1);
    PageControl1->replaceSheet(QStringLiteral("TabParametry"), TabParametry);
    // Runs before the page's signals are connected further down, so the restored menu and colour
    // settings reach no one here; FormShow applies them itself.
    TabParametry->restoreOptions();
    setMinimumSize(kMainFormMinimumSize);
    // The option is asked for each time through the function, so a change on the parameter page
    // takes effect without a new panel.
    TimePanel = new TimeEntryPanel(this, [this] { return TabParametry->ParamCasZklavesnice->isChecked(); });

    auto* body = new QHBoxLayout;
    body->addWidget(Panel);
    body->addWidget(PanelNeaktivni);
    body->addWidget(PageControl1, 1);
    // Must come before the top row is filled, which places MemoSnimac beside the status line.
    createMemoSnimac();
    auto* top = new QHBoxLayout;
    top->addWidget(Status, 1);
    top->addWidget(MemoSnimac);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    connect(Panel->btnKonec, &QPushButton::clicked, this, &QWidget::close);
    Panel->setScreenAvailable(QStringLiteral("btnParametry"), true);
    connect(Panel->btnParametry, &QPushButton::clicked, this, &TfrmMain::btnParametryClick);
    connect(TabParametry, &ParametryPage::menuGroupVisibilityChanged, this, [this] { applyMenu(); });
    connect(TabParametry, &ParametryPage::colorMainMenuChanged, Panel, &MainMenuPanel::setColour);

    TimerKontrolaSpojeni = new QTimer(this);
    TimerKontrolaSpojeni->setObjectName(QStringLiteral("TimerKontrolaSpojeni"));
    // Every 15 seconds, but only from FormShow on, after a successful login.
    TimerKontrolaSpojeni->setInterval(15000);
    connect(TimerKontrolaSpojeni, &QTimer::timeout, this, [this] { recovery_.TimerKontrolaSpojeniTimer(); });

    createSynchronisation();
    FolderMon = new TFolderMon(this);
    // FormCreate hands the same function to the table check, so it has to be set by then.
    connections_.terminate = [this] { terminateProgram(EXIT_FAILURE); };

    texts_ = new core::FormTexts(this, QStringLiteral("TfrmMain"));

    // The list grids come with their screens' pages; each saver binds once its grid is there.
    connect(PageControl1, &MainPages::sheetReplaced, this, [this] { DBGridSavers.bindGrids(); });
    // The signal tells only of sheets replaced from now on; this call covers grids that are
    // already there.
    DBGridSavers.bindGrids();
}

TfrmMain::~TfrmMain() {
    // Every layout is written before anything of the form goes.
    DBGridSavers.OwnerFormDestroy();
}

// Opens the local database, has its tables checked and, on a terminal without a stored central
// server name, copies the users from the central one. Returns false if a needed database does not
// open or the check ended the program. FormShow relies on the local database opened here.
bool TfrmMain::FormCreate(TDMcheckTableNX3& DMcheckTableNX3) {
    if (!connections_.OtevritLokalniDB())
        return false;
    // A fresh working copy has no tables yet: the structures are checked before anything reads them.
    DMcheckTableNX3.setDatabase(connections_.NxDbMain());
    DMcheckTableNX3.terminate = connections_.terminate;
    KontrolaVerzeDat(DMcheckTableNX3);
    // The table check can end the program through terminate, which only queues the exit and
    // returns, so the flag has to be tested before going on.
    if (terminated_)
        return false;
    // Without a stored central server name the central database is the one to copy the users from now.
    if (!connections_.NacistServerName2().isEmpty())
        return true;
    if (!connections_.OtevritServerDB())
        return false;
    db::Database& central = *connections_.NxDbMain2();
    db::Database& local = *connections_.NxDbMain();
    // A failed copy is rolled back; the working copy keeps the users it had.
    try {
        KopirovatUzivatele(central, local);
    } catch (const Error&) {
    }
    // Kept apart from the copy of the users, so a failure there does not keep the parameters from
    // being read. Inside this block a failed parameter copy does skip the installation.
    try {
        KopirovatParametryUzivatelu(central, local);
        if (NacistInstalaci(central, QStringLiteral("Param"), Instalace))
            TabParametry->VTXadrkod->setText(Instalace.AdrKod);
    } catch (const Error&) {
    }
    return true;
}

// Pings the central server with the stored settings and shows the outcome on the form: the log in
// Memo_ping and the result on the synchronisation page. It opens no database connection.
bool TfrmMain::PingServer() {
    // The stored set as the connection after the ping will read it; a start with a stored central server name
    // has read only that name.
    NacistNastaveni2(kKlicKivoVTX, connections_.ServerSpojeni, options_.parameter1);
    // Taken from the settings just loaded, so this line has to stay after NacistNastaveni2.
    IdIcmpClient1.setFallbackPort(static_cast<quint16>(connections_.ServerSpojeni.Port));
    const bool answered =
        serverPing_.PingServer(Instalace.code(), connections_.ServerSpojeni.toConnectionSettings());
    Memo_ping->setPlainText(serverPing_.Memo_ping().join(QLatin1Char('\n')));
    TabSynchronizace->obarvitPing(answered);
    return answered;
}

// Gives the login dialog a connected central database for refreshing the users, or null. It warns
// the user itself in both failing cases, so the caller can simply stop. The ping comes first, so
// that no connection is tried to a server that does not answer.
db::Database* TfrmMain::serverForRefresh() {
    const QString form = QStringLiteral("TfrmMain");
    if (!PingServer()) {
        core::showWarning(NazevProgramu(), translations::IDS(form, 53) + QStringLiteral("\n\r") +
                                               connections_.ServerSpojeni.ServerName);
        return nullptr;
    }
    if (!connections_.PripojitServerDB(false)) {
        core::showWarning(NazevProgramu(), translations::IDS(form, 56));
        return nullptr;
    }
    return connections_.NxDbMain2();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    // Set before the call is queued, so a second show event cannot queue FormShow twice.
    shown_ = true;
    // After the window is on the screen, so that the login dialog has it as its parent.
    QTimer::singleShot(0, this, &TfrmMain::FormShow);
}

// Finishes the start after the login. The order matters: Instalace is read before the steps that
// test it, the menu is computed from it, and the timers start only once a user is logged in.
void TfrmMain::FormShow() {
    // Without a local database there is no user list to log in against. When prihlasit returns
    // false it has already arranged the end of the program.
    if (!connections_.NxDbMain() || !prihlasit())
        return;
    // The central server's clock; any failure (e.g. no central connection) is no reason to warn.
    if (db::Database* central = connections_.NxDbMain2()) {
        try {
            if (const auto warning =
                    clockWarning(Clock::system().now(), serverTime(*central),
                                 translations::LanguageDispatcher::instance().activeLanguage()))
                core::showWarning(QStringLiteral("VORTANEX"), *warning);
        } catch (const Error&) {
        }
    }
    try {
        // Read after the central parameters from FormCreate, so the local copy wins when it can be
        // read.
        if (NacistInstalaci(*connections_.NxDbMain(), QStringLiteral("m_Param"), Instalace))
            TabParametry->VTXadrkod->setText(Instalace.AdrKod);
    } catch (const Error&) {
        // A working copy without parameters keeps the installation read from the central database.
    }
    if (Instalace.hasPendingReportsFromVtx())
        PageControl1->setTabText(
            PageControl1->indexOf(PageControl1->sheet(QStringLiteral("TabNevyrizeneHlas"))),
            translations::IDS(QStringLiteral("TfrmMain"), 759));
    // The hooks used here and below may be unset, so each is tested before its call. An
    // installation with JenInventura set skips the filters and the reports and gets PoctyInventur
    // instead.
    if (!Instalace.JenInventura && FiltryDlePrav)
        FiltryDlePrav();
    if (!Instalace.JenInventura && TabParametry->ParamNoveHlas->isChecked() && nevyrizenaHlaseni)
        if (db::Dataset* seznam = nevyrizenaHlaseni()) {
            PosledniPorHlas = posledniPorHlas(*seznam);
            // Only the number is needed from the list, so it is closed again at once.
            seznam->close();
        }
    // The value was restored in the constructor; this call puts it into effect now that the login
    // is over.
    AutoSynchMinPropertiesChange(TabParametry->AutoSynchMin->value());
    // The login dialog runs its own event loop, in which a timer started earlier would already
    // fire.
    TimerKontrolaSpojeni->start();
    applyMenu();
    if (Instalace.JenInventura && PoctyInventur)
        PoctyInventur();
    // The colour was restored before colorMainMenuChanged was connected, so the first one is set
    // by hand.
    Panel->setColour(TabParametry->ColorMainMenu->colorValue());
    texts_->translate(); // every screen is there now
    splash_.reset();
    Panel->show();
    if (totalSynchDue(TabParametry->AutoSynchDny->value(), TabParametry->lastTotalSynch(), clock_.today()))
        TimerTotalSynch->start(); // asks once the first show is over
}

// Bundles the options and actions the dialog needs, so that it does not have to know this form.
// The functions capture this, which holds because the dialog lives only inside prihlasit.
LoginEnvironment TfrmMain::loginEnvironment() {
    const TerminalOptions o = TabParametry->options();
    LoginEnvironment environment;
    // Filled by position, so the order must follow the members of the reader settings.
    environment.reader = {o.paramCtecka, o.WebcamAppPath, o.video0};
    environment.ParamPrihlCtecka = o.ParamPrihlCtecka;
    environment.SpustitTabTip = [this] { SpustitTabTip(); };
    environment.playBarcode = [this] { Zvuky->play(SoundPlayer::Barcode); };
    environment.layouts = rozlozeniKlavesnice;
    environment.serverForRefresh = [this] { return serverForRefresh(); };
    return environment;
}

// Allows a single attempt: cancelling, wrong credentials and a database error each end the program
// and return false. Only cancelling ends it with the success code.
bool TfrmMain::prihlasit() {
    std::optional<TPrihlaseni> user;
    try {
        // Created inside the try because its constructor already opens the user table, which can
        // fail.
        TfrmLogin login(*connections_.NxDbMain(), options_, loginEnvironment(), this);
        if (login.exec() != QDialog::Accepted) {
            terminateProgram(EXIT_SUCCESS); // the user chose to leave
            return false;
        }
        user = checkCredentials(*connections_.NxDbMain(), login.entry());
        if (!user) {
            core::showWarning(NazevProgramu(), translations::IDS(QStringLiteral("TfrmMain"), 744));
            terminateProgram(EXIT_FAILURE);
            return false;
        }
        login.storeLastUser();
        Prihlaseni = *user;
        // Works on Prihlaseni, so it must follow the assignment, which replaces the whole record.
        // The same holds for AliasName2 below.
        NacistParametryUzivatele(*connections_.NxDbMain(), Prihlaseni);
    } catch (const Error& e) {
        // The program still ends, but says why: a user list that cannot be read is not a wrong password.
        core::showError(NazevProgramu(), e.fullMessage());
        terminateProgram(EXIT_FAILURE);
        return false;
    }
    setWindowTitle(QStringLiteral("KivoVTX (%1 - %2)").arg(Prihlaseni.CeleJmeno, Prihlaseni.JmenoUIS));
    TabParametry->OsobniOprava->setText(Prihlaseni.ImplOsOpr);
    Prihlaseni.AliasName2 = NacistAliasName2(kKlicKivoVTX);
    return true;
}

// Computes the whole menu anew from the current options and Instalace; to be called whenever
// either of them changes.
void TfrmMain::applyMenu() {
    Panel->apply(menuLayout(TabParametry->options(), Instalace));
}

void TfrmMain::btnParametryClick() {
    // A click while the page is already in front does nothing; going on would hide all sheets and
    // reset the scan target for no gain.
    if (PageControl1->isSheetVisible(QStringLiteral("TabParametry")) &&
        PageControl1->currentWidget() == TabParametry)
        return;
    SkrytZalozky();
    const VerzeDat version = nacistVerziDat(kKlicTfrmMain); // the table check may have changed it
    TabParametry->setDataVersion(version.Verze, version.Datum);
    TabParametry->applyInstallation(Instalace);
    PageControl1->showSheet(QStringLiteral("TabParametry"));
}

// Marks the program as ending and returns at once, so callers must leave their own work after it.
// The flag comes before everything else because closeEvent uses it to let the window go without a
// question.
void TfrmMain::terminateProgram(int exitCode) {
    terminated_ = true;
    hide();
    // Queued, so that it also ends a program whose event loop has not started yet.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void TfrmMain::SkrytZalozky() {
    // A target set on the screen before must not send the next code to the wrong field.
    CilSnimani = 1;
    PageControl1->hideAll();
    WaitIcon->hide();
    // Sent last, so that receivers find all sheets already hidden.
    emit zalozkySkryty();
}

// Refuses to close while one of the entry sheets is visible, as its input could be unfinished, and
// otherwise asks the user. Only a clear Yes returns true.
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
    return core::ask(NazevProgramu(), translations::IDS(form, 445),
                     core::MessageButton::Yes | core::MessageButton::No) == core::MessageButton::Yes;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // When the program is ending, the first test is true, no question is asked and the event is
    // accepted. Otherwise a refusal from FormCloseQuery leaves terminated_ false, and the event is
    // ignored.
    if (terminated_ || !FormCloseQuery()) {
        event->setAccepted(terminated_);
        return;
    }
    event->accept();
}

void TfrmMain::hideScreen(const QString& tabName) {
    PageControl1->hideSheet(tabName);
}

void TfrmMain::showMenuPanel() {
    Panel->setEnabled(true);
    Panel->show();
    PanelNeaktivni->hide();
}

// Stores how a screen is opened again under its tab name. A second registration for the same name
// replaces the first, and the function must not be empty, since reopenScreen calls it untested.
void TfrmMain::registerScreen(const QString& tabName, std::function<void()> reopen) {
    reopeners_.insert(tabName, std::move(reopen));
}

void TfrmMain::reopenScreen(const QString& tabName) {
    // A name that was never registered is passed over silently.
    if (const auto it = reopeners_.constFind(tabName); it != reopeners_.constEnd())
        (*it)();
}

} // namespace vtx::fieldclient
