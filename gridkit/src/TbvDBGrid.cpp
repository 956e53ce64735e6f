/*
 * Extends the dataset grid with proportional row heights, width fitting, wrapped titles, frozen
 * columns, cell hints and companions for saving, bookmarks and searching. Most setters store a
 * value and then repaint or rerun one of three layout steps: applyRowHeights, fitColumnWidths and
 * recalcTitleHeight. Those steps resize header sections, whose signals lead back into the same
 * class, so the flags sizingRows_ and fittingWidths_ stop the loop. Input handlers keep the
 * current cell out of the frozen columns and move the dataset instead of scrolling. Loaded must be
 * called once the properties are set, as it starts the companions.
 */
#include "vtx/gridkit/TbvDBGrid.h"

#include "BvGridParts.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/TDBGridSaver.h"
#include "vtx/gridkit/TDBTableSaver.h"
#include "vtx/gridkit/TbvBookMark.h"
#include "vtx/gridkit/bv_Find.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QTimer>
#include <cmath>

namespace vtx::gridkit {

namespace {

// Gives 2 for 2.5 and 4 for 3.5.
int roundHalfEven(double value) {
    return int(std::nearbyint(value)); // the default rounding mode takes halves to even
}

} // namespace

TbvDBGrid::TbvDBGrid(QWidget* parent)
    : core::DatasetGrid(parent), saver_(std::make_unique<TDBGridSaver>(this)),
      bookMarks_(std::make_unique<TbvBookMark>(this)), finder_(std::make_unique<bv_Find>(this)),
      tableSaver_(std::make_unique<TDBTableSaver>(this)), hint_(new QLabel(this, Qt::ToolTip)),
      hintTimer_(new QTimer(this)) {
    // Kept in a variable because its section resizes are connected below.
    auto* titles = new BvTitleHeader(*this);
    useTitleHeader(titles, new BvTitleHeader(*this));
    setVerticalHeader(new BvIndicatorHeader(*this));
    setItemDelegate(new BvCellDelegate(*this));
    setMouseTracking(true);
    hint_->setObjectName(QStringLiteral("CellHint"));
    QPalette hintColours = hint_->palette();
    hintColours.setColor(QPalette::Window, core::colourOf(core::colour::clInfoBk));
    hintColours.setColor(QPalette::WindowText, core::colourOf(core::colour::clInfoText));
    hint_->setPalette(hintColours);
    hint_->setAutoFillBackground(true);
    hint_->setFrameShape(QFrame::Box);
    hintTimer_->setSingleShot(true);
    connect(hintTimer_, &QTimer::timeout, this, &TbvDBGrid::hideHint);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &TbvDBGrid::rowResized);
    // Narrower columns can wrap their captions onto more lines, so the title height follows the
    // widths.
    connect(titles, &QHeaderView::sectionResized, this, [this] {
        fitColumnWidths();
        recalcTitleHeight();
    });
    // Comes last, since it works on the headers installed above.
    applyLayout();
}

// Saves the column layout while both the columns and the saver still exist; the saver is destroyed
// with the other members after this body.
TbvDBGrid::~TbvDBGrid() {
    if (saver_->Enabled) {
        saver_->SaveColumns();
        saver_->Enabled = false;
    }
}

void TbvDBGrid::setOwnerClassName(const QString& name) {
    saver_->OwnerClassName = name;
    tableSaver_->OwnerClassName = name;
}

// Row heights are recomputed on each call, while the companions are started only on the first.
void TbvDBGrid::Loaded() {
    applyRowHeights();
    if (loaded_)
        return;
    // Set before the companions run, so a call that comes back here from one of them does not
    // start them twice.
    loaded_ = true;
    finder_->Loaded();
    bookMarks_->Loaded();
    tableSaver_->Loaded();
    saver_->Loaded();
}

// This and the following companion properties keep no copy in the grid: they read and write the
// companion's own field.
bool TbvDBGrid::SaverEnabled() const {
    return saver_->Enabled;
}
void TbvDBGrid::setSaverEnabled(bool on) {
    saver_->Enabled = on;
}
bool TbvDBGrid::SaverAutoPopup() const {
    return saver_->AutoPopup;
}
void TbvDBGrid::setSaverAutoPopup(bool on) {
    saver_->AutoPopup = on;
}
bool TbvDBGrid::SaverWidthOnly() const {
    return saver_->SaveWidthOnly;
}
void TbvDBGrid::setSaverWidthOnly(bool on) {
    saver_->SaveWidthOnly = on;
}
bool TbvDBGrid::SaverCannotAddColumns() const {
    return saver_->CannotAddColumns;
}
void TbvDBGrid::setSaverCannotAddColumns(bool on) {
    saver_->CannotAddColumns = on;
}
bool TbvDBGrid::BookMarkAutoPopup() const {
    return bookMarks_->AutoPopup;
}
// The bookmark companion reads this flag when its Loaded builds the menu, so it should be set
// before the grid's Loaded.
void TbvDBGrid::setBookMarkAutoPopup(bool on) {
    bookMarks_->AutoPopup = on;
}
bool TbvDBGrid::FinderAutoPopup() const {
    return finder_->AutoPopup;
}
void TbvDBGrid::setFinderAutoPopup(bool on) {
    finder_->AutoPopup = on;
}
bool TbvDBGrid::TableSaverAutoPopup() const {
    return tableSaver_->AutoPopup;
}
void TbvDBGrid::setTableSaverAutoPopup(bool on) {
    tableSaver_->AutoPopup = on;
}

// Leaves at least one column unfrozen: with 5 columns, a count of 7 becomes 4. The upper limit
// needs an active dataset and more than one column; until then only negative counts are corrected,
// to 0.
void TbvDBGrid::setFixedCols(int count) {
    int frozen = std::max(count, 0);
    if (dataset() && dataset()->isActive() && columns().size() > 1)
        frozen = std::min(frozen, int(columns().size()) - 1);
    core::DatasetGrid::setFixedCols(frozen);
}

// Without a current cell, the first column after the frozen ones is reported.
int TbvDBGrid::SelectedIndex() const {
    return currentIndex().isValid() ? currentIndex().column() : fixedCols();
}

// Stays on the current row, or on the dataset's record when no cell is current; a negative record
// number counts as row 0. A frozen column is replaced by the first one after the frozen block.
void TbvDBGrid::setSelectedIndex(int column) {
    const int row =
        currentIndex().isValid() ? currentIndex().row() : std::max(dataset() ? dataset()->recNo() : 0, 0);
    setCurrentIndex(model()->index(row, std::max(column, fixedCols())));
}

void TbvDBGrid::setMaxColumnWidth(int width) {
    maxColumnWidth_ = width;
    fitColumnWidths();
}

void TbvDBGrid::setStrippedRows(int rows) {
    // One is raised to two, and negative counts become 0.
    strippedRows_ = rows == 1 ? 2 : std::max(rows, 0);
    viewport()->update();
}

void TbvDBGrid::setStrippedColor(int color) {
    strippedColor_ = color;
    viewport()->update();
}

// The height is a percentage of baseHeight, not pixels, so it keeps its meaning when the font
// changes. It is held at 1 or more because rows of no height could not be shown.
void TbvDBGrid::setCellHeights(int percent) {
    cellHeights_ = std::max(percent, 1);
    applyRowHeights();
}

void TbvDBGrid::setTitleMinHeight(int percent) {
    titleMinHeight_ = std::max(percent, 1);
    recalcTitleHeight();
}

void TbvDBGrid::setLines3dV(Lines3dTYPE type) {
    lines3dV_ = type;
    viewport()->update();
}

void TbvDBGrid::setLines3dH(Lines3dTYPE type) {
    lines3dH_ = type;
    viewport()->update();
}

void TbvDBGrid::setCellLayout(TTextLayout layout) {
    cellLayout_ = layout;
    viewport()->update();
}

void TbvDBGrid::setTitleLayout(TTextLayout layout) {
    titleLayout_ = layout;
    horizontalHeader()->viewport()->update();
}

void TbvDBGrid::setGridLineWidth(int width) {
    gridLineWidth_ = std::max(width, 0);
    // The line width is part of baseHeight, so all heights that derive from it change too.
    applyRowHeights();
}

void TbvDBGrid::setRowSizing(bool on) {
    rowSizing_ = on;
    verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TbvDBGrid::setColMoving(bool on) {
    colMoving_ = on;
    horizontalHeader()->setSectionsMovable(on);
}

void TbvDBGrid::setAutoSizeColumns(bool on) {
    autoSizeColumns_ = on;
    fitColumnWidths();
}

void TbvDBGrid::setAutoTitleHeight(bool on) {
    autoTitleHeight_ = on;
    recalcTitleHeight();
}

void TbvDBGrid::setDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    viewport()->update();
}

void TbvDBGrid::setOnDrawDataCell(DrawDataCell handler) {
    onDrawDataCell_ = std::move(handler);
    viewport()->update();
}

void TbvDBGrid::setOnDrawColumnCell(DrawColumnCell handler) {
    onDrawColumnCell_ = std::move(handler);
    viewport()->update();
}

// The 100 percent that row and title heights refer to: the text height plus 3 pixels and, with row
// lines on, the line width. A text height of 13 and a line of 1 give 17.
int TbvDBGrid::baseHeight() const {
    const QFontMetrics metrics(gridFont().toQFont());
    return metrics.boundingRect(QStringLiteral("Wg")).height() + 3 +
           (options().testFlag(RowLines) ? gridLineWidth_ : 0);
}

// Skips hidden and zero-width columns after the frozen ones, but stops at the last column even if
// that one is hidden. With no columns the result is 0.
int TbvDBGrid::firstScrollableColumn() const {
    int column = fixedCols();
    while (column < columns().size() - 1 && (!columns()[column].visible || columnWidth(column) <= 0))
        ++column;
    return std::min(column, std::max(int(columns().size()) - 1, 0));
}

bool TbvDBGrid::isHintShown() const {
    return hint_->isVisible();
}

// The base layout runs first, because fitColumnWidths and recalcTitleHeight do nothing while
// inLayout() is true. Widths are fitted before the titles are measured, since captions wrap to the
// column width.
void TbvDBGrid::applyLayout() {
    core::DatasetGrid::applyLayout();
    horizontalHeader()->setSectionsMovable(colMoving_);
    verticalHeader()->setSectionResizeMode(rowSizing_ ? QHeaderView::Interactive : QHeaderView::Fixed);
    applyRowHeights();
    fitColumnWidths();
    recalcTitleHeight();
    // The current column stays, but not among the frozen ones.
    if (fixedCols() > 0 && currentIndex().isValid() && currentIndex().column() < firstScrollableColumn())
        setCurrentIndex(model()->index(currentIndex().row(), firstScrollableColumn()));
}

void TbvDBGrid::applyRowHeights() {
    // With a base of 17, 150 percent is 25.5 and gives 26, while 250 percent is 42.5 and gives 42.
    const int height = roundHalfEven(baseHeight() * cellHeights_ / 100.0);
    // Makes rowResized ignore the changes made here; otherwise it would compute the percentage
    // again from a rounded height.
    const QScopedValueRollback sizing(sizingRows_, true);
    // The style's own minimum could otherwise keep small percentages from taking effect.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    recalcTitleHeight();
}

// Dragging one row resizes them all: its height is turned into a percentage and applied to the
// whole grid. With a base of 17, a row dragged to 34 sets 200 percent.
void TbvDBGrid::rowResized(int, int, int newHeight) {
    if (sizingRows_ || newHeight == verticalHeader()->defaultSectionSize())
        return;
    cellHeights_ = std::max(roundHalfEven(newHeight * 100.0 / baseHeight()), 1);
    applyRowHeights();
}

// Makes the title row as high as the tallest wrapped caption among the visible columns, but no
// lower than titleMinHeight_ percent of baseHeight. It does nothing when automatic height is off.
void TbvDBGrid::recalcTitleHeight() {
    auto* titles = dynamic_cast<BvTitleHeader*>(horizontalHeader());
    if (!titles || !autoTitleHeight_ || inLayout())
        return;
    if (!options().testFlag(Titles)) {
        titles->setTitleHeight(verticalHeader()->defaultSectionSize());
        return;
    }
    int highest = 0;
    for (int i = 0; i < columns().size(); ++i) {
        if (!columns()[i].visible)
            continue;
        const QFontMetrics metrics(columnTitleFont(i).toQFont());
        // The caption gets the column width less 4 pixels, and so much height that only the width
        // limits the wrapping.
        const QRect room(0, 0, std::max(columnWidth(i) - 4, 1), 100000);
        highest = std::max(
            highest,
            metrics
                .boundingRect(room, int(Qt::TextWordWrap | core::qtAlignment(columns()[i].titleAlignment)),
                              columns()[i].caption)
                .height());
    }
    // A tallest caption of 28 with a base of 17 and a minimum of 100 percent gives 30, the larger
    // of 30 and 17.
    titles->setTitleHeight(std::max(highest + 2, baseHeight() * titleMinHeight_ / 100));
}

// Cuts columns to the maximum width first and then, with automatic sizing on, scales the visible
// ones to fill the viewport.
void TbvDBGrid::fitColumnWidths() {
    if (fittingWidths_ || inLayout())
        return;
    // resizeColumn raises sectionResized, which calls this method again; the flag makes that inner
    // call return at once.
    const QScopedValueRollback fitting(fittingWidths_, true);
    for (int i = 0; i < columns().size(); ++i)
        if (columns()[i].visible && columnWidth(i) > maxColumnWidth_)
            resizeColumn(i, maxColumnWidth_);
    if (!autoSizeColumns_)
        return;
    const int available = viewport()->width();
    int sum = 0;
    for (int i = 0; i < columns().size(); ++i)
        if (columns()[i].visible && columnWidth(i) > 0)
            sum += columnWidth(i);
    // Widths of 100 and 200 in a viewport of 450 give 1.5, hence 150 and 300. The factor of 1 for
    // a zero sum avoids a division by zero.
    const double factor = sum == 0 ? 1.0 : double(available) / sum;
    if (factor == 1.0)
        return;
    // Each width stays between 1 and the maximum, so rounding or a capped column can leave the
    // total a little off the viewport width.
    for (int i = 0; i < columns().size(); ++i)
        if (columns()[i].visible && columnWidth(i) > 0)
            resizeColumn(i,
                         std::min(maxColumnWidth_, std::max(1, int(std::lround(columnWidth(i) * factor)))));
}

void TbvDBGrid::keyPressEvent(QKeyEvent* event) {
    hideHint();
    if (enter2Tab_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The Tab goes straight to the base class with the same modifiers, so Shift+Enter arrives
        // as Shift+Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, event->modifiers());
        core::DatasetGrid::keyPressEvent(&tab);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (dataset() && dataset()->isActive()) {
        const int row = currentIndex().isValid() ? currentIndex().row() : std::max(dataset()->recNo(), 0);
        const auto goToColumn = [&](int column) { setCurrentIndex(model()->index(row, column)); };
        switch (event->key()) {
        case Qt::Key_Home:
            // Plain Home is handled here only when there are frozen columns to stay out of;
            // otherwise the base class gets it.
            if (!ctrl && fixedCols() > 0 && columns().size() > 1 && !options().testFlag(RowSelect)) {
                goToColumn(firstScrollableColumn());
                return;
            }
            if (ctrl) {
                dataset()->first();
                return;
            }
            break;
        case Qt::Key_End:
            if (ctrl) {
                dataset()->last();
                return;
            }
            break;
        case Qt::Key_Left:
            if (ctrl) {
                goToColumn(firstScrollableColumn());
                return;
            }
            // Swallowed at the first scrollable column, because the base class would step into the
            // frozen ones.
            if (currentIndex().isValid() && currentIndex().column() == firstScrollableColumn())
                return;
            break;
        default:
            break;
        }
    }
    core::DatasetGrid::keyPressEvent(event);
}

void TbvDBGrid::mousePressEvent(QMouseEvent* event) {
    setFocus();
    hideHint();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.column() < fixedCols() && dataset() && dataset()->isActive()) {
        // A frozen cell selects its row, as the indicator does.
        dataset()->moveTo(index.row());
        return;
    }
    core::DatasetGrid::mousePressEvent(event);
}

// With nothing connected to doubleClicked, a double click triggers the popup menu's default item.
// The event then ends here even if there is no such item or it is disabled.
void TbvDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&QAbstractItemView::doubleClicked)) && popupMenu()) {
        if (QAction* item = popupMenu()->defaultAction(); item && item->isVisible() && item->isEnabled())
            item->trigger();
        return;
    }
    core::DatasetGrid::mouseDoubleClickEvent(event);
}

// Each wheel event moves the dataset by one record, however large its delta. It is accepted even
// without an active dataset, so a parent widget does not scroll instead.
void TbvDBGrid::wheelEvent(QWheelEvent* event) {
    hideHint();
    if (dataset() && dataset()->isActive()) {
        if (event->angleDelta().y() > 0)
            dataset()->prior();
        else if (event->angleDelta().y() < 0)
            dataset()->next();
        viewport()->update();
    }
    event->accept();
}

void TbvDBGrid::leaveEvent(QEvent* event) {
    hideHint();
    core::DatasetGrid::leaveEvent(event);
}

void TbvDBGrid::resizeEvent(QResizeEvent* event) {
    core::DatasetGrid::resizeEvent(event);
    fitColumnWidths();
}

void TbvDBGrid::mouseMoveEvent(QMouseEvent* event) {
    core::DatasetGrid::mouseMoveEvent(event);
    if (!hintCells_ || !dataset() || !dataset()->isActive())
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // The last cell is remembered, so moving within it does not measure the text again or restart
    // the hint's timer.
    if (!index.isValid() || QPoint(index.column(), index.row()) == hintedCell_)
        return;
    hintedCell_ = QPoint(index.column(), index.row());
    showHintFor(index);
}

// Shows the full text over a cell that is too small for it, and does nothing when the text fits.
void TbvDBGrid::showHintFor(const QModelIndex& index) {
    const QString text = index.data().toString();
    const QRect cell = visualRect(index);
    const QFontMetrics metrics(columnFont(index.column()).toQFont());
    const int line = metrics.height();
    bool fits = metrics.horizontalAdvance(text) <= cell.width() - 5 && cell.height() >= line;
    // Text too wide for one line may still fit when wrapped, which is worth measuring only if the
    // cell has room for two lines.
    if (!fits && cell.height() >= 2 * line) {
        const QRect wrapped = metrics.boundingRect(cell.adjusted(2, 2, -3, 0), Qt::TextWordWrap, text);
        fits = wrapped.height() <= cell.height() - 2;
    }
    if (fits)
        return;
    hint_->setFont(gridFont().toQFont());
    hint_->setText(text);
    // Must come before the position is worked out, which uses the hint's new width.
    hint_->adjustSize();
    const bool right = columns()[index.column()].alignment == core::GridAlignment::Right;
    // In a right-aligned column the hint ends at the cell's right edge and grows to the left: with
    // that edge at 179, a hint 120 wide starts at 60.
    const QPoint at =
        viewport()->mapToGlobal(QPoint(right ? cell.right() - hint_->width() + 1 : cell.left(), cell.top()));
    hint_->move(at);
    hint_->show();
    hintTimer_->start(hintInterval_);
}

void TbvDBGrid::hideHint() {
    hintTimer_->stop();
    hint_->hide();
}

} // namespace vtx::gridkit
