/*
 * Shows the CSV folder from the settings row and runs one export on request. The export function
 * is passed in, so one class serves several exports.
 */
#include "vtx/appserver/CsvExportTab.h"

#include "InterfaceTestRun.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/appserver/CestaEdit.h"

#include <QFormLayout>
#include <QPushButton>

namespace vtx::appserver {

CsvExportTab::CsvExportTab(AppServer& server, const QString& buttonName,
                           void (*exportFiles)(const CsvExport&), bool disablesWhileRunning, QWidget* parent)
    : QWidget(parent), server_(server), exportFiles_(exportFiles),
      disablesWhileRunning_(disablesWhileRunning) {
    folder = new CestaEdit(QStringLiteral("cxDBShellComboBox"), this);
    btnTest = new QPushButton(QStringLiteral("Test"), this);
    btnTest->setObjectName(buttonName);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Adresář CSV"), folder);
    layout->addRow(QString(), btnTest);
    connect(btnTest, &QPushButton::clicked, this, &CsvExportTab::testClick);
}

// The row is bound again at each showing, so the path matches the database connected now.
void CsvExportTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showSettingsRow();
}

void CsvExportTab::showSettingsRow() {
    folder->setSettingsRow(server_.tblVtxAppServ());
}

void CsvExportTab::testClick() {
    // Posts a folder still being edited, so the export starts from saved settings.
    server_.postSettingsRow();
    if (disablesWhileRunning_)
        btnTest->setEnabled(false);
    runInterfaceTest(server_, kExportFailed, [this] { exportFiles_(server_.csvExport()); });
    // Harmless when the button was never disabled.
    btnTest->setEnabled(true);
}

} // namespace vtx::appserver
