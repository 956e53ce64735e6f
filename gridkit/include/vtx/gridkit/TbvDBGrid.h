#pragma once

#include "vtx/core/DatasetGrid.h"

#include <QPointer>
#include <functional>
#include <memory>

class QPainter;
class QTimer;
class QLabel;

namespace vtx::gridkit {

class TDBGridSaver;
class TDBTableSaver;
class TbvBookMark;
class bv_Find;

enum Lines3dTYPE { c3dNONE = 0, c3dOUTER = 1, c3dINNER = 2 };
enum TTextLayout { tlTop = 0, tlCenter = 1, tlBottom = 2 };
enum GridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, GridDrawStateFlag)

// The kit's data grid: frozen data columns, word-wrapped titles and cells, row and title heights in percent
// of the font's height, striped rows, 3-D cell edges, hints for cells whose text does not fit, automatic
// column widths and a maximal column width, with its own layout saver, finder, table saver and bookmarks.
// Only the rows on the screen are read: nothing here walks the dataset.
class TbvDBGrid : public core::DatasetGrid {
    Q_OBJECT
public:
    // Lets the owner change the font and background of each data cell.
    using GetCellParams =
        std::function<void(const QString& field, core::GridFont& font, int& background, bool highlight)>;
    // Let a screen draw a data cell itself. The painter holds the cell's font, text colour (pen) and
    // background (brush); the cell's index reads the drawn record's value without moving the dataset.
    using DrawDataCell = std::function<void(QPainter& canvas, const QRect& rect, const QString& field,
                                            const QModelIndex& cell, TGridDrawState state)>;
    using DrawColumnCell =
        std::function<void(QPainter& canvas, const QRect& rect, const core::GridColumn& column,
                           const QModelIndex& cell, TGridDrawState state)>;

    explicit TbvDBGrid(QWidget* parent = nullptr);
    // Saves the layout when the own saver is enabled.
    ~TbvDBGrid() override;

    TDBGridSaver& layoutSaver() const { return *saver_; }
    TbvBookMark& bookMarks() const { return *bookMarks_; }
    bv_Find& finder() const { return *finder_; }
    TDBTableSaver& tableSaver() const { return *tableSaver_; }
    // The class name of the form that holds the grid, which names its layout and column-choice files
    // ("TSeeTableForm").
    void setOwnerClassName(const QString& name);

    // Restores the layout once the grid's columns and dataset are set, as a form does after loading.
    void Loaded();

    bool SaverEnabled() const;
    void setSaverEnabled(bool on);
    bool SaverAutoPopup() const;
    void setSaverAutoPopup(bool on);
    bool SaverWidthOnly() const;
    void setSaverWidthOnly(bool on);
    bool SaverCannotAddColumns() const;
    void setSaverCannotAddColumns(bool on);
    bool BookMarkAutoPopup() const;
    void setBookMarkAutoPopup(bool on);
    bool FinderAutoPopup() const;
    void setFinderAutoPopup(bool on);
    bool TableSaverAutoPopup() const;
    void setTableSaverAutoPopup(bool on);

    void setFixedCols(int count) override;
    int SelectedIndex() const;
    void setSelectedIndex(int column);
    int MaxColumnWidth() const { return maxColumnWidth_; }
    void setMaxColumnWidth(int width);
    int StrippedRows() const { return strippedRows_; }
    void setStrippedRows(int rows);
    int StrippedColor() const { return strippedColor_; }
    void setStrippedColor(int color);
    int CellHeights() const { return cellHeights_; }
    void setCellHeights(int percent);
    int TitleMinHeight() const { return titleMinHeight_; }
    void setTitleMinHeight(int percent);
    bool Enter2Tab() const { return enter2Tab_; }
    void setEnter2Tab(bool on) { enter2Tab_ = on; }
    Lines3dTYPE Lines3dV() const { return lines3dV_; }
    void setLines3dV(Lines3dTYPE type);
    Lines3dTYPE Lines3dH() const { return lines3dH_; }
    void setLines3dH(Lines3dTYPE type);
    bool HintCells() const { return hintCells_; }
    void setHintCells(bool on) { hintCells_ = on; }
    TTextLayout CellLayout() const { return cellLayout_; }
    void setCellLayout(TTextLayout layout);
    TTextLayout TitleLayout() const { return titleLayout_; }
    void setTitleLayout(TTextLayout layout);
    int GridLineWidth() const { return gridLineWidth_; }
    void setGridLineWidth(int width);
    bool RowSizing() const { return rowSizing_; }
    void setRowSizing(bool on);
    bool ColSizing() const { return options().testFlag(ColumnResize); }
    void setColSizing(bool on) { setOption(ColumnResize, on); }
    bool ColMoving() const { return colMoving_; }
    void setColMoving(bool on);
    bool AutoSizeColumns() const { return autoSizeColumns_; }
    void setAutoSizeColumns(bool on);
    int HintInterval() const { return hintInterval_; }
    void setHintInterval(int ms) { hintInterval_ = ms; }
    void setOnGetCellParams(GetCellParams handler) { onGetCellParams_ = std::move(handler); }
    const GetCellParams& onGetCellParams() const { return onGetCellParams_; }
    // Off: the grid draws neither the text nor the focus of a data cell, the handlers below draw the cell.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void setDefaultDrawing(bool on);
    void setOnDrawDataCell(DrawDataCell handler);
    const DrawDataCell& OnDrawDataCell() const { return onDrawDataCell_; }
    void setOnDrawColumnCell(DrawColumnCell handler);
    const DrawColumnCell& OnDrawColumnCell() const { return onDrawColumnCell_; }

    // The layout saver switches the title height off while it restores; on recalculates it.
    bool autoTitleHeight() const { return autoTitleHeight_; }
    void setAutoTitleHeight(bool on);
    // The text height of "Wg" in the grid's font plus 3, plus the line width with row lines.
    int baseHeight() const;
    // The first column after the frozen ones that has a width.
    int firstScrollableColumn() const;
    // The cell whose text the hint shows; (-1, -1) when none.
    QPoint hintedCell() const { return hintedCell_; }
    bool isHintShown() const;

signals:
    // After the own layout saver has restored the layout.
    void AfterRestore();

protected:
    void applyLayout() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyRowHeights();
    void recalcTitleHeight();
    void fitColumnWidths();
    void rowResized(int row, int oldHeight, int newHeight);
    void hideHint();
    void showHintFor(const QModelIndex& index);

    std::unique_ptr<TDBGridSaver> saver_;
    std::unique_ptr<TbvBookMark> bookMarks_;
    std::unique_ptr<bv_Find> finder_;
    std::unique_ptr<TDBTableSaver> tableSaver_;
    int maxColumnWidth_ = 500;
    int strippedRows_ = 0;
    int strippedColor_ = 0xF4F7F4;
    int cellHeights_ = 100;
    int titleMinHeight_ = 100;
    bool enter2Tab_ = false;
    Lines3dTYPE lines3dV_ = c3dNONE;
    Lines3dTYPE lines3dH_ = c3dNONE;
    bool hintCells_ = true;
    TTextLayout cellLayout_ = tlCenter;
    TTextLayout titleLayout_ = tlCenter;
    int gridLineWidth_ = 1;
    bool rowSizing_ = true;
    bool colMoving_ = true;
    bool autoSizeColumns_ = false;
    int hintInterval_ = 5000;
    bool autoTitleHeight_ = true;
    bool fittingWidths_ = false;
    bool sizingRows_ = false;
    bool loaded_ = false;
    GetCellParams onGetCellParams_;
    bool defaultDrawing_ = true;
    DrawDataCell onDrawDataCell_;
    DrawColumnCell onDrawColumnCell_;
    QLabel* hint_;
    QTimer* hintTimer_;
    QPoint hintedCell_{-1, -1};
};

} // namespace vtx::gridkit

Q_DECLARE_OPERATORS_FOR_FLAGS(vtx::gridkit::TGridDrawState)
