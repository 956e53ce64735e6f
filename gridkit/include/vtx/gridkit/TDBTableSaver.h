#pragma once

#include "vtx/gridkit/GridCompanion.h"
#include "vtx/gridkit/TableExportRequest.h"

#include <functional>

class QWidget;

namespace vtx::gridkit {

// Writes what the export dialog asks for; false when the dialog must show again. dialog is the export
// dialog, for the writer's own hiding and showing.
using TableWriter = std::function<bool(const TableExportRequest& request, QWidget* dialog)>;

// The table saver's menu for a grid without one, and the items it adds.
class TbvTabSaverPopupMenu : public TbvCommonGridPopupMenu {
    Q_OBJECT
public:
    using TbvCommonGridPopupMenu::TbvCommonGridPopupMenu;
};
class TbvTabSaverMenuItem : public TbvCommonGridMenuItem {
    Q_OBJECT
public:
    using TbvCommonGridMenuItem::TbvCommonGridMenuItem;
};

// "Save to file" in a grid's menu: asks for a target file, then lets the user choose, name and order the
// grid's columns in the export dialog, whose Ok hands the choice to the writer.
class TDBTableSaver : public GridCompanion {
    Q_OBJECT
public:
    // A TbvDBGrid owner becomes the grid.
    explicit TDBTableSaver(QObject* owner = nullptr);

    bool Enabled = true;
    // The class name of the form that holds the grid, first part of the column-choice files' names.
    QString OwnerClassName;
    // The program's "Gridy" folder.
    QString Folder;
    // Starts as the default writer: the export's own (SaveTableToFileOk) unless another was installed.
    TableWriter Writer;

    // The writer every later table saver starts with; an empty one brings back the export's own.
    static void setDefaultWriter(TableWriter writer);

    // Once the grid is set up: adds the menu item.
    void Loaded();
    // Exports the grid's dataset: asks for the file unless a name is given and the dialog is not to be shown.
    void SaveToFile(const QString& fileName = {}, bool showDialog = true);

private:
    void addMenuItems() override;
};

// The export of a grid: the save dialog (when it is to be shown or no name is given), the checks, then the
// export dialog, shown or pressed Ok at once. variantBase names the grid's column-choice files
// ("TSeeTableForm.Grid"); a name without extension gets ".db".
void SaveTableToFile(core::DatasetGrid* grid, const QString& folder, const QString& variantBase,
                     const QString& fileName, bool showDialog, const TableWriter& writer);
// The same for a dataset without a grid: the dialog offers every field of the dataset under its name.
void SaveTableToFile(db::Dataset& dataset, const QString& folder, const QString& variantBase,
                     const QString& fileName, bool showDialog, const TableWriter& writer);

// The filter of the save dialog: the formats the writers know.
QString ExportFileFilter();

} // namespace vtx::gridkit
