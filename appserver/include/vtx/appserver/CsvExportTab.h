#pragma once

#include "vtx/appserver/CsvExports.h"

#include <QWidget>

class QPushButton;

namespace vtx::appserver {

class AppServer;
class CestaEdit;

// The tab of one CSV export ("Ostrelský Brantel", "Zentrak"): the folder "Adresář CSV" and the "Test"
// button that runs the export at once.
class CsvExportTab : public QWidget {
    Q_OBJECT
public:
    // buttonName: btnTestBrantel or btnTestZentrak; a button that disables itself stays off while it runs.
    CsvExportTab(AppServer& server, const QString& buttonName, void (*exportFiles)(const CsvExport&),
                 bool disablesWhileRunning, QWidget* parent = nullptr);

    // Shows the settings row's folder; whenever the tab is shown.
    void showSettingsRow();
    // btnTestBrantelClick, btnTestZentrakClick: posts the settings row, runs the export, shows a failure.
    void testClick();

    CestaEdit* folder;
    QPushButton* btnTest;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppServer& server_;
    void (*exportFiles_)(const CsvExport&);
    bool disablesWhileRunning_;
};

} // namespace vtx::appserver
