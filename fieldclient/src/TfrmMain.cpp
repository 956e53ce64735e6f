#include "vtx/fieldclient/TfrmMain.h"

#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/platform/DataFolders.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vtx::fieldclient {

TfrmMain::TfrmMain(const StartupOptions& options, DetectionChooser& chooser, QWidget* parent)
    : QMainWindow(parent), options_(options),
      connections_({kKlicKivoVTX, options.parameter1, sessionCredentials(kKlicKivoVTX), dataFolder()}, chooser),
      recovery_(connections_, *this) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("KivoVTX"));
    resize(1280, 800);

    auto* central = new QWidget(this);
    Panel = new QWidget(central);
    Panel->setObjectName(QStringLiteral("Panel"));
    Memo_ping = new QPlainTextEdit(central);
    Memo_ping->setObjectName(QStringLiteral("Memo_ping"));
    Memo_ping->setReadOnly(true);
    Memo_ping->hide();
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(Panel);
    layout->addWidget(Memo_ping);
    setCentralWidget(central);

    TimerKontrolaSpojeni = new QTimer(this);
    TimerKontrolaSpojeni->setObjectName(QStringLiteral("TimerKontrolaSpojeni"));
    TimerKontrolaSpojeni->setInterval(15000);
    connect(TimerKontrolaSpojeni, &QTimer::timeout, this, [this] { recovery_.TimerKontrolaSpojeniTimer(); });

    connections_.terminate = [this] {
        terminated_ = true;
        QCoreApplication::exit(0);
    };
}

TfrmMain::~TfrmMain() = default;

bool TfrmMain::FormCreate(TDMcheckTableNX3& DMcheckTableNX3) {
    if (!connections_.OtevritLokalniDB())
        return false;
    // A fresh working copy has no tables yet: the structures are checked before anything reads them.
    DMcheckTableNX3.setDatabase(connections_.NxDbMain());
    DMcheckTableNX3.terminate = connections_.terminate;
    KontrolaVerzeDat(DMcheckTableNX3);
    if (terminated_)
        return false;
    if (connections_.NacistServerName2().isEmpty() && !connections_.OtevritServerDB())
        return false;
    return true;
}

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
    shown_ = true;
    TimerKontrolaSpojeni->start();
}

void TfrmMain::hideScreen(const QString&) {
    // No work screen can be open yet; the screens hide themselves here once they exist.
}

void TfrmMain::showMenuPanel() {
    Panel->setEnabled(true);
    Panel->show();
}

void TfrmMain::reopenScreen(const QString&) {}

} // namespace vtx::fieldclient
