#pragma once

#include "vtx/core/DatasetGrid.h"

#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vtx::core {
class DatasetNavigator;
class FolderEdit;
} // namespace vtx::core
namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

class AppServer;
class ImportProgressWindow;

// The tab "Mobilní skladník" (tsQTR) of the main form: the interface folder and the receiver of error
// notices of the settings row, the rows staged from the handheld terminals (`Pohyby`, error rows red, edited
// in place), the error texts of the current row, and the button that runs the terminal import at once.
class TabQTR : public QWidget {
    Q_OBJECT
public:
    TabQTR(AppServer& server, QWidget* parent = nullptr);
    ~TabQTR() override;

    // Opens the users, the staged rows and the workers; the export button only for installation 150841.
    void tsQTRShow();
    // Opens the users and lists them.
    void cxDBLookupComboBox2FocusChanged();
    // An error row is drawn white on red, without font style.
    void JvDBGrid1GetCellParams(int recNo, const core::GridColumn& column, core::CellParams& params) const;
    // "Označit větu jako bezchybnou": the current row is taken again by the next run.
    void Oznaitvtujakobezchybnou1Click();
    // "Vymazat vše": empties Pohyby, without a question.
    void Smazatve1Click();
    // Runs the terminal import now, with its progress window, and shows the staged rows afterwards.
    void btnTestQTRClick();

    // The staged rows the grid shows; null while no database is bound.
    db::Dataset* tblPohyby() const { return tblPohyby_.get(); }

    core::FolderEdit* cxDBShellComboBox2;
    QComboBox* cxDBLookupComboBox2;
    core::DatasetGrid* JvDBGrid1;
    QMenu* pmQTR;
    QAction* Oznaitvtujakobezchybnou1;
    QAction* Smazatve1;
    QLabel* lblChyba;
    QPlainTextEdit* DBMemo1;
    QLabel* JvDBStatusLabel1; // the record number
    core::DatasetNavigator* DBNavigator1 = nullptr;
    QPushButton* btnTestQTR;
    QPushButton* btnTestExportMobilniSkladnik;
    // "Import ..." of the last run started here; null before the first.
    ImportProgressWindow* progress() const { return progress_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind();
    void showCurrentRow();
    void showSettingsRow();
    void fillUsers();
    void editSettingsRow(const QString& field, const QVariant& value);

    AppServer& server_;
    std::unique_ptr<db::Dataset> tblPohyby_;
    QVBoxLayout* navigatorPlace_;
    ImportProgressWindow* progress_ = nullptr;
    bool loading_ = false;
};

} // namespace vtx::appserver
