#pragma once

#include "vtx/core/IcmpClient.h"
#include "vtx/core/ServerPing.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/LinkRecovery.h"
#include "vtx/fieldclient/StartupOptions.h"

#include <QMainWindow>

class QPlainTextEdit;
class QTimer;

namespace vtx::fieldclient {

class TDMcheckTableNX3;

// The field client's main form: the shell that holds the work screens and the connections.
class TfrmMain : public QMainWindow, public ScreenHost {
    Q_OBJECT
public:
    TfrmMain(const StartupOptions& options, DetectionChooser& chooser, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Connects the local database and brings its tables to this program's data version, then, when no central
    // server name is stored, connects the central one. False when the program has to end.
    bool FormCreate(TDMcheckTableNX3& DMcheckTableNX3);
    bool terminated() const { return terminated_; }

    // The central server's host answers an echo (before a synchronisation); the reply goes to Memo_ping.
    bool PingServer();

    DatabaseConnections& connections() { return connections_; }
    LinkRecovery& recovery() { return recovery_; }

    QWidget* Panel;                // the menu of work screens
    QTimer* TimerKontrolaSpojeni;  // 15 s check of the local link, on from the first show
    QPlainTextEdit* Memo_ping;     // the last ping reply
    core::IcmpClient IdIcmpClient1;
    TInstalace Instalace;

    void hideScreen(const QString& tabName) override;
    void showMenuPanel() override;
    void reopenScreen(const QString& tabName) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    StartupOptions options_;
    DatabaseConnections connections_;
    LinkRecovery recovery_;
    core::ServerPing serverPing_{IdIcmpClient1};
    bool terminated_ = false;
    bool shown_ = false;
};

} // namespace vtx::fieldclient
