#pragma once

#include "vtx/core/IcmpClient.h"
#include "vtx/core/ServerPing.h"
#include "vtx/fieldclient/ApplicationErrorHandler.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/LinkRecovery.h"
#include "vtx/fieldclient/MainMenuPanel.h"
#include "vtx/fieldclient/MainPages.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/StartupOptions.h"
#include "vtx/fieldclient/TimeEntryPanel.h"
#include "vtx/gridkit/FormGridSavers.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace vtx::fieldclient {

class TDMcheckTableNX3;

// The field client's main form: the shell that holds the work screens and the connections.
class TfrmMain : public QMainWindow, public ScreenHost {
    Q_OBJECT
public:
    // prihlaseni: the session record the data modules read too; the login fills it.
    TfrmMain(const StartupOptions& options, DetectionChooser& chooser, TPrihlaseni& prihlaseni,
             QWidget* parent = nullptr);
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

    DatabaseConnections& connections() { return connections_; }
    LinkRecovery& recovery() { return recovery_; }

    // Every screen-opening handler calls this first: all sheets hidden, the wait icon too.
    void SkrytZalozky();
    // The program tag used in messaging client names.
    static QString NazevProgramu() { return QStringLiteral("KivoVTX"); }
    // The application's handler of errors that no screen caught.
    void AplikaceChybaNx(const std::exception& e) { errorHandler_.AplikaceChybaNx(e); }
    // May the form close: refused while an entry sheet is open, otherwise asked.
    bool FormCloseQuery();

    MainMenuPanel* Panel;    // the menu of work screens
    QWidget* PanelNeaktivni; // shown by entry screens while the menu is disabled
    MainPages* PageControl1;
    QLineEdit* Status;
    QWidget* WaitIcon;
    QTimer* TimerKontrolaSpojeni; // 15 s check of the local link, on from the first show
    QPlainTextEdit* Memo_ping;    // the last ping reply
    ParametryPage* TabParametry;
    TimeEntryPanel* TimePanel;
    core::IcmpClient IdIcmpClient1;
    TInstalace Instalace;
    TPrihlaseni& Prihlaseni;
    // DBGridSaver1 ... DBGridSaver9, the layouts of the list grids.
    gridkit::FormGridSavers DBGridSavers;

    // A work screen tells how it is opened again after the local link came back (its menu button's click,
    // or its open function for entry screens).
    void registerScreen(const QString& tabName, std::function<void()> reopen);

    void hideScreen(const QString& tabName) override;
    void showMenuPanel() override;
    void reopenScreen(const QString& tabName) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    StartupOptions options_;
    DatabaseConnections connections_;
    LinkRecovery recovery_;
    ApplicationErrorHandler errorHandler_;
    core::ServerPing serverPing_{IdIcmpClient1};
    bool prihlasit(); // the login step of the first show; false when the program has to end
    void applyMenu();
    // Ends the program once the event loop runs, with this exit code (EXIT_FAILURE when it ends on a
    // failure).
    void terminateProgram(int exitCode);
    QHash<QString, std::function<void()>> reopeners_;
    std::unique_ptr<QWidget> splash_;
    bool terminated_ = false;
    bool shown_ = false;
};

} // namespace vtx::fieldclient
