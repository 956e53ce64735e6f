#pragma once

#include <QObject>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vtx::db {
class Dataset;
}
namespace vtx::core {
class DatasetGrid;
class DatasetNavigator;
class FolderEdit;
} // namespace vtx::core

namespace vtx::appserver {

class AppServer;

// The main form's tabs of the fault-report imports: tsHolvetra (fault readers) and tsDrevina (HYDRA), each
// with the interface folder, the lines of the file read last and its "Test" button.
class FaultReportTabs : public QObject {
    Q_OBJECT
public:
    FaultReportTabs(AppServer& server, QWidget* tsHolvetra, QWidget* tsDrevina, QObject* parent = nullptr);
    ~FaultReportTabs() override;

    // The settings row's folder and report type into the inputs.
    void showSettingsRow();

    // The report types are read while the Holvetra tab is shown.
    void tsHolvetraShow();
    void tsHolvetraHide();
    void cxDBLookupComboBox1FocusChanged();
    // Post the settings row, run the import at once and show a failure in a box.
    void btnTestHolvetraClick();
    void btnTestDrevinaClick();

    core::FolderEdit* cxDBShellComboBox1;
    QComboBox* cxDBLookupComboBox1; // VtxAppServ.TypHlas from TypHlas
    core::DatasetGrid* DBGrid1;     // CSV
    core::DatasetNavigator* DBNavigator1;
    QLabel* lblRecNo1;
    QPushButton* btnTestHolvetra;

    core::FolderEdit* cxDBShellComboBox5;
    core::DatasetGrid* DBGrid2; // CSVdrevina
    QPlainTextEdit* DBMemo2;    // its Popis
    core::DatasetNavigator* DBNavigator2;
    QLabel* lblRecNo2;
    QPushButton* btnTestDrevina;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fillReportTypes();
    void editSettingsRow(const QString& field, const QVariant& value);
    void runTest(bool hydra);

    AppServer& server_;
    QWidget* tsHolvetra_;
    std::unique_ptr<db::Dataset> TypHlas_;
    bool loading_ = false;
};

} // namespace vtx::appserver
