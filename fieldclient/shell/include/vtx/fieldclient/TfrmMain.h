#pragma once

#include "vtx/core/IcmpClient.h"
#include "vtx/core/ServerPing.h"
#include "vtx/fieldclient/ApplicationErrorHandler.h"
#include "vtx/fieldclient/BarcodeReader.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/LinkRecovery.h"
#include "vtx/fieldclient/MainMenuPanel.h"
#include "vtx/fieldclient/MainPages.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/SoundPlayer.h"
#include "vtx/fieldclient/StartupOptions.h"
#include "vtx/fieldclient/SynchBusy.h"
#include "vtx/fieldclient/SynchSteps.h"
#include "vtx/fieldclient/TimeEntryPanel.h"
#include "vtx/gridkit/FormGridSavers.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/FolderMon.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace vtx {
class KeyboardLayouts;
}
namespace vtx::core {
class FormTexts;
}
namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

class SynchronizacePage;
class TDMcheckTableNX3;
struct LoginEnvironment;

// The field client's main form: the shell that holds the work screens and the connections.
class TfrmMain : public QMainWindow, public ScreenHost {
    Q_OBJECT
public:
    // prihlaseni: the session record the data modules read too; the login fills it. The clock dates the
    // synchronisations.
    TfrmMain(const StartupOptions& options, DetectionChooser& chooser, TPrihlaseni& prihlaseni,
             const Clock& clock = Clock::system(), QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Connects the local database and brings its tables to this program's data version, then, when no central
    // server name is stored, connects the central one. False when the program has to end.
    bool FormCreate(TDMcheckTableNX3& DMcheckTableNX3);
    // The first show: login, clock check, installation code, menu, timers; frees the splash.
    void FormShow();
    // The splash stays until the first show has done its work.
    void setSplash(std::unique_ptr<QWidget> splash) { splash_ = std::move(splash); }
    // The on-screen keyboard, when the settings ask for it.
    void SpustitTabTip() { TabParametry->SpustitTabTip(); }
    void btnParametryClick();
    bool terminated() const { return terminated_; }

    // The central server's host answers an echo (before a synchronisation); the reply goes to Memo_ping.
    bool PingServer();
    // The central database for a refresh of the local users: the server must answer the ping and the central
    // set connect without the detection dialog; either failure is reported and gives null.
    db::Database* serverForRefresh();
    // What the login dialog takes from the terminal's settings and the form.
    LoginEnvironment loginEnvironment();

    DatabaseConnections& connections() { return connections_; }
    LinkRecovery& recovery() { return recovery_; }

    // Every screen-opening handler calls this first: all sheets hidden, the wait icon too.
    void SkrytZalozky();
    // The program tag used in messaging client names.
    static QString NazevProgramu() { return QStringLiteral("KivoVTX"); }
    // The application's handler of errors that no screen caught.
    void AplikaceChybaNx(const std::exception& e) { errorHandler_.AplikaceChybaNx(e); }
    // The menu gives way to the grey bar that says what runs; since now unless `since` is false, when the bar
    // keeps the start it showed.
    void showInactivePanel(const QString& what, bool since = true);
    // The terminal's clock, for what the screens date.
    const Clock& clock() const { return clock_; }
    // May the form close: refused while an entry sheet is open, otherwise asked.
    bool FormCloseQuery();

    // Synchronisation (TfrmMainSynch.cpp). The procedures of the run's steps, registered by the downloads and
    // the pushes.
    SynchSteps& synchSteps() { return synchSteps_; }
    // A run, an immediate push and a screen's write to the working copy never overlap.
    SynchBusy& synchBusy() { return synchBusy_; }
    // The checks before a run (zprava true) or an immediate push (false).
    bool KontrolaPredSynchronizaci(bool zprava);
    // True when the run went through its steps.
    bool ProvestSynchronizaci(bool automatic);
    void btnSynchronizaceClick();
    void btnSynchronizaceStartClick();
    void TimerAutoSynchTimer();
    void TimerTotalSynchTimer();
    void AutoSynchMinPropertiesChange(int minutes);
    // The pending-report list of the data module, for the new-report alert; none until it is set.
    std::function<db::Dataset*()> nevyrizenaHlaseni;
    // The user's machine and report filters, applied at the first show and after each synchronisation.
    std::function<void()> FiltryDlePrav;
    // The captions of the inventory list buttons with their counts, refreshed at the first show of the
    // inventory-only installation and after every push of inventories; none until the inventory screens set
    // it.
    std::function<void()> PoctyInventur;
    int PosledniPorHlas = 0;          // the highest pending report number seen
    bool ZobrazenoUpozorneni = false; // the automatic run's new-report box is on screen

    MainMenuPanel* Panel;    // the menu of work screens
    QWidget* PanelNeaktivni; // shown by entry screens while the menu is disabled
    QLabel* lPopisPanel;     // what runs while the menu is disabled
    QLabel* lPopisPanel2;    // since when
    MainPages* PageControl1;
    QLineEdit* Status;
    QWidget* WaitIcon;
    QTimer* TimerKontrolaSpojeni; // 15 s check of the local link, on from the first show
    QTimer* TimerAutoSynch;       // the automatic run every AutoSynchMin minutes
    QTimer* TimerTotalSynch;      // asks once, at the first show, for a total synchronisation that is due
    SynchronizacePage* TabSynchronizace;
    QPlainTextEdit* Memo_ping; // the last ping reply
    SoundPlayer* Zvuky;
    ParametryPage* TabParametry;
    TimeEntryPanel* TimePanel;
    // Watches the camera's folder while a photo is taken; idle otherwise.
    TFolderMon* FolderMon;
    core::IcmpClient IdIcmpClient1;
    TInstalace Instalace;
    TPrihlaseni& Prihlaseni;
    // DBGridSaver1 ... DBGridSaver9, the layouts of the list grids.
    gridkit::FormGridSavers DBGridSavers;

    // A work screen tells how it is opened again after the local link came back (its menu button's click,
    // or its open function for entry screens).
    void registerScreen(const QString& tabName, std::function<void()> reopen);

    // Barcode input (TfrmMainCtecka.cpp). How a code came: typed into MemoSnimac (a scanner or the reader
    // window), or printed by zbarcam.
    enum class CestaKodu { Klavesnice, Kamera };
    // What a reader button does after a camera read that gave a code: nothing, start the next read, or start
    // it when the option ParamAutoCteckaZapis is on.
    enum class Opakovani { Ne, Vzdy, SAutoCteckou };
    struct TlacitkoCtecky {
        int cil = 0;                // the scan target the button sets; 0 leaves it as it is
        bool vsechnyKamery = false; // bcWebCam and Fun2D serve this button too
        Opakovani opakovani = Opakovani::Ne;
    };
    // A reader button of a screen: its click starts the reading chosen in the settings.
    void pripojitCtecku(QAbstractButton* tlacitko, const TlacitkoCtecky& volby);
    void SpustitCteni(QAbstractButton* tlacitko, const TlacitkoCtecky& volby);
    // A line end typed into MemoSnimac: its line is dispatched, or dropped on a tab that takes no codes.
    void MemoSnimacKeyPress();
    // One code read with zbarcam and dispatched; false when the camera gave none.
    bool SnimatZBar();
    // The built-in reader window in place of the camera programs; it types its codes into MemoSnimac.
    void SpustitKatanshi();
    void SpustitBcWebCam();
    void SpustitFun2D();
    BarcodeReaderSettings nastaveniCtecky() const;
    // Dispatches a code by the tab in front and the scan target; set by whoever composes the screens.
    std::function<void(const QString& kod, CestaKodu cesta)> rozeslatKod;
    QPlainTextEdit* MemoSnimac;
    int CilSnimani = 1; // 1 the machine (the location on stock-taking), 2 the tab's second kind of code
    // The display's keyboard layouts, switched for a bluetooth scanner.
    std::shared_ptr<KeyboardLayouts> rozlozeniKlavesnice;

    void hideScreen(const QString& tabName) override;
    void showMenuPanel() override;
    void reopenScreen(const QString& tabName) override;

signals:
    // A run replaced the rows of a local table; lists on it read them again.
    void localTableReplaced(const QString& table);
    // A run is about to replace the plan lines: an automatic one hides the plan on screen meanwhile.
    void planLinesDownloadStarting(bool automatic);
    // A run has gone through its steps: an automatic one refreshes the lists on screen.
    void synchronisationFinished(bool automatic);
    // SkrytZalozky hid every sheet: entries let go of the lists they pick from.
    void zalozkySkryty();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StartupOptions options_;
    DatabaseConnections connections_;
    LinkRecovery recovery_;
    ApplicationErrorHandler errorHandler_;
    core::ServerPing serverPing_{IdIcmpClient1};
    bool prihlasit(); // the login step of the first show; false when the program has to end
    void applyMenu();
    void createSynchronisation(); // the synchronisation screen, its timers and the menu button
    void createMemoSnimac();
    KeyboardLayouts& rozlozeni(); // rozlozeniKlavesnice, the display's own unless set
    // The run of a trigger, with the menu disabled for its length; false when it could not start.
    enum class RunOutcome { NotStarted, Refused, Completed };
    // Not started: another run is in progress, or the frame around the run failed.
    RunOutcome runTriggered(bool automatic);
    RunOutcome btnSynchronizaceStart(); // the manual start, telling how its run went
    // A pending report newer than the last one seen: sound and message; true when there was one.
    bool upozornitNaNoveHlaseni();
    const Clock& clock_;
    SynchSteps synchSteps_;
    SynchBusy synchBusy_;
    // Ends the program once the event loop runs, with this exit code (EXIT_FAILURE when it ends on a
    // failure).
    void terminateProgram(int exitCode);
    QHash<QString, std::function<void()>> reopeners_;
    std::unique_ptr<QWidget> splash_;
    core::FormTexts* texts_; // the captions in the active language
    bool terminated_ = false;
    bool shown_ = false;
};

} // namespace vtx::fieldclient
