#pragma once

#include "vtx/appserver/AppServer.h"

#include <QMainWindow>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

namespace vtx {
class SingleInstance;
}

namespace vtx::appserver {

class FaultReportTabs;
class CsvExportTab;
class TabZubra;
struct InterfaceTab;
class TabQTR;

// The window of window mode: the settings tab, the tabs of the installation's interfaces, and the
// database choice. What it shows lives in AppServer.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(AppServer& server, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // AppServer::FormCreate, then the connection and the settings row on the settings tab and the tabs of
    // the installation code. False when the program has to end.
    bool FormCreate();
    // A second instance asked for the window: restored, shown and brought to the front.
    void showMainForm();
    // Shows the window when a later instance asks the first one through the lock.
    void answerSecondInstances(SingleInstance& instance);

    void btnDetectClick();
    void btnSaveClick();
    // The mail settings, modally.
    void btnSMTPClick();
    void cxDBCheckBox1PropertiesChange();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QLabel* lblAdrKod;
    QLabel* lblNazev;
    QLineEdit* edtServer;
    QLineEdit* edtDatabase;
    QLineEdit* edtPort;
    QGroupBox* rgpProtocol;
    QButtonGroup* protocolItems;
    QPushButton* btnDetect;
    QButtonGroup* Interval;
    QTimeEdit* Cas;
    QSpinBox* Min;
    QCheckBox* cxDBCheckBox1;
    QList<QCheckBox*> weekdays; // Po .. Ne
    QPushButton* btnSave;
    QPushButton* btnSMTP;
    QAction* DenniTest1; // popup item of btnSMTP
    TabQTR* tsQTR = nullptr;

    // An interface tab page by its object name (tsQTR...).
    QWidget* interfaceTab(const QString& name) const;
    // tsHolvetra and tsDrevina.
    FaultReportTabs* faultReportTabs() const { return faultReportTabs_; }
    TabZubra* tsZUBRA = nullptr;
    CsvExportTab* tsBrantel = nullptr;
    CsvExportTab* tsZentrak = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* createSettingsTab();
    // The page of an interface tab, with its controls where they are built.
    QWidget* createInterfaceTab(const InterfaceTab& tab);
    void showConnection(const ServerConnection& connection);
    void showSettingsRow();
    void showInterfaceTabs();
    void editSettingsRow(const QString& field, const QVariant& value);

    AppServer& server_;
    FaultReportTabs* faultReportTabs_ = nullptr;
    bool loading_ = false;
};

} // namespace vtx::appserver
