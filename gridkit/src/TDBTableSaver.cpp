/*
 * Saves the data of a grid, or of a dataset alone, to a table file. A menu entry and direct calls
 * meet in one routine, which settles the file name, refuses a source that is missing or closed,
 * and hands over to the column choice form. That form does the export through a TableWriter. Each
 * saver picks its writer when it is constructed, so a program that installs its own has to do so
 * before the savers are created.
 */
#include "vtx/gridkit/TDBTableSaver.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TSaveTableGetColumnsForm.h"
#include "vtx/gridkit/TableExport.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/Utilities.h"
#include "vtx/platform/DataFolders.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <memory>

namespace vtx::gridkit {

namespace {

// Set by a program or a test; without it the export's own writers.
TableWriter& installedWriter() {
    static TableWriter writer;
    return writer;
}

TableWriter defaultWriter() {
    if (installedWriter())
        return installedWriter();
    // SaveTableToFileOk works on a copy, so whatever it changes in the request does not reach the
    // caller's.
    return [](const TableExportRequest& request, QWidget*) {
        TableExportRequest written = request;
        return SaveTableToFileOk(written);
    };
}

} // namespace

TDBTableSaver::TDBTableSaver(QObject* owner)
    : GridCompanion(owner), Folder(gridFolder()), Writer(defaultWriter()) {
}

void TDBTableSaver::setDefaultWriter(TableWriter writer) {
    installedWriter() = std::move(writer);
}

void TDBTableSaver::Loaded() {
    if (loaded_)
        return;
    // Stays set even when addMenuItems() returns early: turning Enabled or AutoPopup on later and
    // calling Loaded() again adds nothing.
    loaded_ = true;
    addMenuItems();
}

void TDBTableSaver::addMenuItems() {
    auto* own = qobject_cast<TbvDBGrid*>(grid_.data());
    // A TbvDBGrid has a saver of its own. While that one offers its menu entry, any other saver
    // attached to the grid stays out, or the menu would offer saving twice.
    if (!Enabled || !grid_ || !AutoPopup || (own && &own->tableSaver() != this && own->TableSaverAutoPopup()))
        return;
    QMenu* menu = companionMenu(
        *grid_, [this] { return ownMenu_ = new TbvTabSaverPopupMenu; },
        [this] { return new TbvTabSaverMenuItem(this); });
    auto* item = new TbvTabSaverMenuItem(QIcon(QStringLiteral(":/gridkit/DBTABSAVIMAGE.xpm")),
                                         QStringLiteral("Save to file"), this);
    connect(item, &QAction::triggered, this, [this] { SaveToFile(); });
    menu->addAction(item);
}

void TDBTableSaver::SaveToFile(const QString& fileName, bool showDialog) {
    if (!grid_) {
        ShowInfoBox(QStringLiteral("The grid is not defined"), QStringLiteral("!"));
        return;
    }
    // The owner's class and the grid's name make the base name of the stored column choice:
    // TOrders and Grid1 give TOrders.Grid1, which exportTable turns into TOrders.Grid1.mem.
    // Renaming either one loses the link to the stored choice.
    SaveTableToFile(grid_, Folder, OwnerClassName + QLatin1Char('.') + grid_->objectName(), fileName,
                    showDialog, Writer);
}

QString ExportFileFilter() {
    return QStringLiteral("All (*.*);;Paradox (*.db);;DBase (*.dbf);;Text Files (*.txt);;Excel (*.xlsx);;"
                          "OpenDocument Text (*.odt);;Excel -CSV (*.csv)");
}

namespace {

// The export of a grid's dataset, or without a grid of a dataset with all its fields.
void exportTable(core::DatasetGrid* grid, db::Dataset* source, const QString& folder,
                 const QString& variantBase, const QString& fileName, bool showDialog,
                 const TableWriter& writer) {
    QString target = fileName;
    // Callers that pass a name and no showDialog never see the file dialog; a missing name brings
    // it up in either case.
    if (showDialog || fileName.isEmpty()) {
        QFileDialog save(nullptr);
        save.setOption(QFileDialog::DontUseNativeDialog);
        save.setAcceptMode(QFileDialog::AcceptSave);
        save.setNameFilters(ExportFileFilter().split(QStringLiteral(";;")));
        save.setDefaultSuffix(QStringLiteral("db"));
        if (!fileName.isEmpty())
            save.selectFile(fileName);
        if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty())
            return;
        target = save.selectedFiles().constFirst();
    }
    db::Dataset* dataset = grid ? grid->dataset() : source;
    // A grid without a dataset is reported as closed too. The case of neither grid nor dataset has
    // to pass this test to get its own message below.
    if ((grid || source) && (!dataset || !dataset->isActive())) {
        ShowInfoBox(QStringLiteral("Table is closed."), QStringLiteral("!"));
        return;
    }
    if (!grid && !source) {
        ShowInfoBox(QStringLiteral("The grid is not defined"), QStringLiteral("!"));
        return;
    }
    if (target.trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("The source table is not defined!"), QStringLiteral("!"));
        return;
    }
    // Any suffix counts, known or not: "orders" becomes "orders.db", while "orders.2" stays as it
    // is.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".db"); // a name without extension is written as a Paradox table
    const QString defaultPath =
        LanguageFolder(folder) + QLatin1Char('/') + variantBase + QStringLiteral(".mem");
    std::unique_ptr<TSaveTableGetColumnsForm> form =
        grid ? std::make_unique<TSaveTableGetColumnsForm>(*grid, defaultPath, target, writer)
             : std::make_unique<TSaveTableGetColumnsForm>(*dataset, defaultPath, target, writer);
    if (showDialog) {
        form->exec();
        return;
    }
    // The form is worked without being shown: FormShow() fills the rows that its show event would
    // fill, and BitBtnOkClick() exports them. Calling them in the other order would export no
    // columns. If the export is refused, exec() shows the form, which fills its rows afresh, and
    // the user can go on from there.
    form->CheckShowResult->setChecked(false);
    form->FormShow();
    if (!form->BitBtnOkClick())
        form->exec();
}

} // namespace

void SaveTableToFile(core::DatasetGrid* grid, const QString& folder, const QString& variantBase,
                     const QString& fileName, bool showDialog, const TableWriter& writer) {
    exportTable(grid, nullptr, folder, variantBase, fileName, showDialog, writer);
}

void SaveTableToFile(db::Dataset& dataset, const QString& folder, const QString& variantBase,
                     const QString& fileName, bool showDialog, const TableWriter& writer) {
    exportTable(nullptr, &dataset, folder, variantBase, fileName, showDialog, writer);
}

} // namespace vtx::gridkit
