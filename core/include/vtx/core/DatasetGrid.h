#pragma once

#include "vtx/core/GridColumn.h"
#include "vtx/db/Dataset.h"

#include <QFlags>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <utility>

namespace vtx::core {

class FrozenColumnsView;
class GridColumnsModel;

// What a data cell is drawn with: its column's font (with the text colour) and background colour.
struct CellParams {
    GridFont font;
    int background = colour::clWindow;
};

// A grid over a dataset with a collection of columns, each showing one field with its own title, width,
// alignment, colour and font, and the grid-wide colours, fonts and options that layouts keep. The grid's
// current row and the dataset's cursor follow each other. Columns can be added for any field; a column
// whose field the dataset lacks stays empty. With editing on, a cell of a data field takes a typed value into
// the dataset's row buffer (the row goes into edit state); the row is posted when the cursor leaves it or
// when the owner posts.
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
    // Lets the owner change how a data cell of a row is drawn; it reads the row's values with
    // Dataset::valueAt, without moving the cursor.
    using GetCellParams = std::function<void(int recNo, const GridColumn& column, CellParams& params)>;

    explicit DatasetGrid(QWidget* parent = nullptr);
    ~DatasetGrid() override;

    // The rows to show; the columns stay as they are.
    void setDataset(db::Dataset& dataset);
    // The rows to show and one column per field, under the given titles; an unknown field raises NotFound.
    void setDataset(db::Dataset& dataset, const QList<std::pair<QString, QString>>& fieldsAndTitles);
    // Shows no rows any more, before the dataset goes; the columns stay.
    void clearDataset();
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
    void setReadOnly(bool readOnly);
    // Cells take typed values; off by default. A read-only grid or column, or a calculated field, is never
    // edited.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    bool isCellEditable(int position) const;

    // How each data cell is drawn: the column's font and colour, then the handler's changes.
    CellParams cellParams(int recNo, int position) const;
    void setCellParamsHandler(GetCellParams handler);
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
    // A typed value into the row buffer; a refusal is shown, and false.
    bool writeCell(int recNo, int position, const QVariant& value);
    void moveCursorTo(int recNo);
    void showFailure(const QString& message);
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
    bool editing_ = false;
    GetCellParams cellParamsHandler_;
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
