#pragma once

#include "vtx/core/DatasetGrid.h"
#include "vtx/gridkit/ColumnLine.h"
#include "vtx/gridkit/GridCompanion.h"
#include "vtx/gridkit/LayoutList.h"
#include "vtx/gridkit/Menus.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace vtx::gridkit {

class TbvDBGrid;

// The grid-wide settings a layout file keeps, each under its key.
enum class GridKey {
    FixedCols,
    IsFixedColor,
    Indicator,
    TabStop,
    AlwaysShowEditor,
    AlwaysShowSelection,
    RowLine,
    ColLines,
    MultiSelect,
    Title,
    SelectRows,
    Color,
    FixedColor,
    ReadOnly,
    CellHeights,
    StrippedRows,
    StrippedColor,
    TitleMinHeight,
    MaxColumnWidth,
    Enter2Tab,
    HintCells,
    Lines3dV,
    Lines3dH,
    CellLayout,
    TitleLayout,
    RowSizing,
    ColSizing,
    ColMoving,
    AutoSizeColumns,
    HintInterval,
    GridLineWidth,
};

// The saver's menu for a grid that has none, and the items it adds.
class TbvSaverPopupMenu : public TbvCommonGridPopupMenu {
    Q_OBJECT
public:
    using TbvCommonGridPopupMenu::TbvCommonGridPopupMenu;
};
class TbvSaverMenuItem : public TbvCommonGridMenuItem {
    Q_OBJECT
public:
    using TbvCommonGridMenuItem::TbvCommonGridMenuItem;
};

// Keeps a user's layout of one grid in a layout file: the columns' order, widths, visibility, titles,
// alignments, colours and fonts, columns the user added, and the grid-wide settings. The file is
// "<folder>/[<language>/]<owner class>.<grid name>[.<variant>].grd", the language folder only for languages
// other than Czech. The layout list is the working copy of the file while the form lives: setters change it,
// SaveLayoutFile writes it; destroying the saver does not save.
class TDBGridSaver : public GridCompanion {
    Q_OBJECT
public:
    // owner: a TbvDBGrid owner becomes the saver's grid.
    explicit TDBGridSaver(QObject* owner = nullptr);

    bool Enabled = true;
    bool SaveWidthOnly = false;
    QString ThVariant;
    bool CannotAddColumns = false;
    // The class name of the form that holds the grid ("TfrmMain"), first part of the file name.
    QString OwnerClassName;
    // The program's "Gridy" folder.
    QString Folder;

    // Once the form holding the grid has been built: notes the designed read-only, adds the "Grid editor"
    // item and restores (the first time only).
    void Loaded();
    // What the form runs when it is destroyed, before its own handler: save, then switch off. With failures,
    // a file that cannot be written is added there instead of being shown.
    void OwnerFormDestroy(QStringList* failures = nullptr);
    // The grid editor, modal; nothing for a grid without columns.
    void ShowColumnsEditor();
    // Applies the stored layout now when the grid's columns have been made since a restore had to wait for
    // them (it runs by itself once the screen that makes them returns to the event loop).
    void RestorePendingLayout();

    QString LayoutFileName(const QString& name = {}) const;
    void ForceLayoutFolder() const;
    void LoadLayoutList();
    // A grid whose columns are not made yet (its screen makes them when first shown) is restored once they
    // are. A grid-wide value that does not convert is dropped from the list and the repaired file written.
    void RestoreLayout();
    std::optional<ColumnLine> ReadColumnLine(int position);
    // Nothing for a grid whose columns are not made yet or not restored yet: its file stays as it is.
    void SaveColumns(QStringList* failures = nullptr);
    // Drops the column lines from count on and writes the list; a failed write keeps the old file and is
    // added to failures, or without them reported in an error box.
    void SaveLayoutFile(int count, QStringList* failures = nullptr);
    void WriteColumnLine(int position, const ColumnLine& line, int gridColor);
    void DeleteLayout();
    bool IsInsertedColumn(int id) const { return inserted_.contains(id); }
    QList<int>& insertedColumns() { return inserted_; }
    bool designedReadOnly() const { return designedReadOnly_; }
    const LayoutList* layoutList() const { return list_.get(); }

    // Grid-wide accessors. A getter gives the grid's value, or the key's fallback for a grid that lacks it;
    // a setter sets the grid, loads the list and stores the key (nothing without a grid or for a grid that
    // lacks the key).
    QVariant get(GridKey key) const;
    void set(GridKey key, const QVariant& value);
    std::optional<core::GridFont> font() const;
    void setFont(const core::GridFont& font);
    std::optional<core::GridFont> titleFont() const;
    void setTitleFont(const core::GridFont& font);

    TbvDBGrid* bvGrid() const;

private:
    void addMenuItems() override;
    void waitForColumns();
    void writeList(QStringList* failures);
    // A grid-wide value that does not convert: the grid keeps its own, the file loses the line.
    void dropBadValue(const QString& key);
    void restoreGridWide();
    void restoreColumns();
    // Keeps a layout file that does not read cleanly as "<name>.grd.bad", before anything overwrites it.
    void keepBadCopy(bool unreadable = false);

    std::unique_ptr<LayoutList> list_;
    QString loadedPath_;
    bool badCopyKept_ = false;
    bool repaired_ = false;
    bool restorePending_ = false;
    bool restoreQueued_ = false;
    QMetaObject::Connection columnsWatch_;
    QList<int> inserted_;
    bool designedReadOnly_ = false;
};

} // namespace vtx::gridkit
