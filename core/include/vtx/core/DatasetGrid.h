#pragma once

#include "vtx/core/GridColumn.h"
#include "vtx/db/Dataset.h"

#include <QFlags>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <utility>

namespace vtx::core {

class FrozenColumnsView;
class GridColumnsModel;

// A grid over a dataset with a collection of columns, each showing one field with its own title, width,
// alignment, colour and font, and the grid-wide colours, fonts and options that layouts keep. The grid's
// current row and the dataset's cursor follow each other. Columns can be added for any field; a column
// whose field the dataset lacks stays empty.
class DatasetGrid : public QTableView {
    Q_OBJECT
    // Paint the data cells of the frozen columns like the fixed cells (in FixedColor).
    Q_PROPERTY(bool fixedColumnsPainted READ fixedColumnsPainted WRITE setFixedColumnsPainted)
public:
    enum Option {
        Indicator = 0x1,
        AlwaysShowEditor = 0x2,
        AlwaysShowSelection = 0x4,
        RowLines = 0x8,
        ColLines = 0x10,
        MultiSelect = 0x20,
        Titles = 0x40,
        RowSelect = 0x80,
        ColumnResize = 0x100,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit DatasetGrid(QWidget* parent = nullptr);
    ~DatasetGrid() override;

    // The rows to show; the columns stay as they are.
    void setDataset(db::Dataset& dataset);
    // The rows to show and one column per field, under the given titles; an unknown field raises NotFound.
    void setDataset(db::Dataset& dataset, const QList<std::pair<QString, QString>>& fieldsAndTitles);
    db::Dataset* dataset() const { return dataset_; }
    // A dataset was given to the grid; it may have gone since.
    bool hasDataSource() const;

    const QList<GridColumn>& columns() const { return columns_; }
    const GridColumn& column(int position) const { return columns_.at(position); }
    // Everything but the identifier, which stays the column's own.
    void setColumn(int position, const GridColumn& column);
    // A new last column for the field, titled by the field's name; its position.
    int addColumn(const QString& fieldName);
    void moveColumn(int from, int to);
    void removeColumn(int position);
    // The colour and fonts a column shows, its own or the grid's.
    int columnColor(int position) const;
    GridFont columnFont(int position) const;
    GridFont columnTitleFont(int position) const;
    int columnTitleColor(int position) const;
    // The width a column takes when it has none of its own.
    int defaultColumnWidth(int position) const;

    int color() const { return color_; }
    void setColor(int color);
    int fixedColor() const { return fixedColor_; }
    void setFixedColor(int color);
    const GridFont& gridFont() const { return font_; }
    void setGridFont(const GridFont& font);
    const GridFont& titleFont() const { return titleFont_; }
    void setTitleFont(const GridFont& font);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool tabStop() const;
    void setTabStop(bool tabStop);
    Options options() const { return options_; }
    void setOptions(Options options);
    void setOption(Option option, bool on);

    // Frozen data columns at the left.
    int fixedCols() const { return fixedCols_; }
    virtual void setFixedCols(int count);
    bool fixedColumnsPainted() const { return fixedColumnsPainted_; }
    void setFixedColumnsPainted(bool painted);

    // The context menu; not owned.
    QMenu* popupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    // Changes between these two calls reach the view once, at the last endLayout.
    void beginLayout();
    void endLayout();

protected:
    // Puts the collection and the settings on the view (section order, widths, hidden columns, palette).
    virtual void applyLayout();
    bool inLayout() const { return layoutLock_ > 0; }
    void changed();
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    // Puts a header of the grid's own kind in place of the standard one, and another of that kind over the
    // frozen columns.
    void useTitleHeader(QHeaderView* header, QHeaderView* frozenHeader = nullptr);
    // A column's width in the collection and on the view, without rebuilding the view.
    void resizeColumn(int position, int width);

private:
    friend class GridColumnsModel;
    void showCursor();
    // The dataset's row, in the given column when it is shown, else in the first shown one.
    void showCursorAt(int preferredColumn);
    void followHeaderMove(int logical, int oldVisual, int newVisual);

    QPointer<QMenu> popupMenu_;
    QPointer<db::Dataset> dataset_; // a grid may outlive it while its window is torn down
    GridColumnsModel* model_;
    FrozenColumnsView* frozen_ = nullptr;
    QList<GridColumn> columns_;
    int nextId_ = 0;
    int color_ = colour::clWindow;
    int fixedColor_ = colour::clBtnFace;
    GridFont font_;
    GridFont titleFont_;
    bool readOnly_ = false;
    Options options_ = Options(Indicator | RowLines | ColLines | Titles | ColumnResize);
    int fixedCols_ = 0;
    bool fixedColumnsPainted_ = false;
    int layoutLock_ = 0;
    bool pending_ = false;
    bool followingCursor_ = false;
    bool movingSection_ = false;
};

} // namespace vtx::core

Q_DECLARE_OPERATORS_FOR_FLAGS(vtx::core::DatasetGrid::Options)
