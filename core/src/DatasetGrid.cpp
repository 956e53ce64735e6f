/*
 * Shows a dataset in a table view whose columns come from the grid's own list, not from the
 * header. Setters such as setColor() and setColumn() end in changed(), which runs applyLayout() at
 * once or marks it pending while a beginLayout() is open. applyLayout() pushes the stored settings
 * into the Qt view and puts the current cell back. The cursor is kept in step both ways: a new
 * current row moves the dataset, and dataset signals move the current cell. The flags
 * followingCursor_ and movingSection_ mark changes the grid makes itself, so that its own handlers
 * do not answer them.
 */
#include "vtx/core/DatasetGrid.h"

#include "FrozenColumnsView.h"
#include "GridColumnsModel.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/platform/Error.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QScopedValueRollback>

namespace vtx::core {

DatasetGrid::DatasetGrid(QWidget* parent) : QTableView(parent), model_(new GridColumnsModel(*this, this)) {
    // setModel() has to come first: it creates the selection model whose signal is connected
    // below.
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // followingCursor_ is set while showCursorAt() moves the current cell, so the
                // dataset's own move is not sent back to it. While its controls are disabled the
                // dataset is left alone too.
                if (dataset_ && !followingCursor_ && current.isValid() && !dataset_->controlsDisabled())
                    moveCursorTo(current.row());
            });
    useTitleHeader(new QHeaderView(Qt::Horizontal, this));
    // The frozen view comes after the header and before the first applyLayout(), which syncs it.
    // Handlers that may run earlier therefore test frozen_.
    frozen_ = new FrozenColumnsView(*this);
    applyLayout();
}

void DatasetGrid::useTitleHeader(QHeaderView* header, QHeaderView* frozenHeader) {
    setHorizontalHeader(header);
    if (frozenHeader)
        frozen_->useTitleHeader(frozenHeader);
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int width) {
        // Only a width dragged by the user is stored. Widths set under movingSection_ may be
        // computed defaults, and hiding a section reports width 0, which would wipe out the width
        // to restore when the column is shown again.
        if (!movingSection_ && logical < columns_.size() && columns_[logical].visible && width > 0)
            columns_[logical].width = width;
        if (frozen_ && logical < fixedCols_)
            frozen_->sync();
    });
    connect(header, &QHeaderView::sectionMoved, this, &DatasetGrid::followHeaderMove);
}

DatasetGrid::~DatasetGrid() = default;

void DatasetGrid::setDataset(db::Dataset& dataset) {
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    // deleteLater() only schedules the deletion, so the old model still exists while setSource()
    // below replaces it.
    if (db::DatasetModel* old = model_->source())
        old->deleteLater();
    dataset_ = &dataset;
    model_->setSource(new db::DatasetModel(dataset, model_));
    connect(dataset_, &db::Dataset::currentChanged, this, &DatasetGrid::showCursor);
    connect(dataset_, &db::Dataset::rowsReset, this, &DatasetGrid::showCursor);
    connect(dataset_, &db::Dataset::controlsEnabled, this, &DatasetGrid::showCursor);
    // A row buffer begun, cancelled or posted elsewhere changes what the current row shows.
    connect(dataset_, &db::Dataset::stateChanged, viewport(), qOverload<>(&QWidget::update));
    changed();
}

void DatasetGrid::clearDataset() {
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = nullptr;
    if (db::DatasetModel* old = model_->source()) {
        // The source is taken away before the old model is released, so the column model no longer
        // refers to it; hasDataSource() then answers false.
        model_->setSource(nullptr);
        old->deleteLater();
    }
    changed();
}

bool DatasetGrid::hasDataSource() const {
    return model_->source() != nullptr;
}

void DatasetGrid::setDataset(db::Dataset& dataset,
                             const QList<std::pair<QString, QString>>& fieldsAndTitles) {
    // Each addColumn() and the inner setDataset() call changed(). The lock gathers these calls
    // into a single applyLayout() in endLayout().
    beginLayout();
    for (const auto& [field, title] : fieldsAndTitles) {
        if (dataset.fieldIndex(field) < 0)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("%1 has no field %2").arg(dataset.table().name, field));
        // addColumn() has used the field name as caption; the title replaces it before any layout
        // is applied, so default widths are measured with the real title.
        columns_[addColumn(field)].caption = title;
    }
    setDataset(dataset);
    endLayout();
}

void DatasetGrid::setColumn(int position, const GridColumn& column) {
    // The id belongs to the place in the list, so whatever id the given column carries is dropped.
    const int id = columns_[position].id;
    columns_[position] = column;
    columns_[position].id = id;
    changed();
}

// Appends a visible-by-default description and returns its position. Ids come from a running
// counter, so the id of a removed column is not handed out again, while positions shift with every
// move or removal.
int DatasetGrid::addColumn(const QString& fieldName) {
    GridColumn column;
    column.id = nextId_++;
    column.fieldName = fieldName;
    column.caption = fieldName;
    columns_.append(column);
    changed();
    return int(columns_.size()) - 1;
}

void DatasetGrid::moveColumn(int from, int to) {
    if (from == to)
        return;
    columns_.move(from, to);
    changed();
}

void DatasetGrid::removeColumn(int position) {
    columns_.removeAt(position);
    changed();
}

int DatasetGrid::columnColor(int position) const {
    // A column without a colour of its own follows the grid's, so a later setColor() reaches it.
    // The fonts and title colours below work the same way.
    return columns_.at(position).color.value_or(color_);
}

GridFont DatasetGrid::columnFont(int position) const {
    return columns_.at(position).font.value_or(font_);
}

GridFont DatasetGrid::columnTitleFont(int position) const {
    return columns_.at(position).titleFont.value_or(titleFont_);
}

int DatasetGrid::columnTitleColor(int position) const {
    return columns_.at(position).titleColor.value_or(fixedColor_);
}

namespace {

// What a field without a size shows at its widest: dates and times in the locale's form, whose digits are
// wider than an average character; free text (memos, calculated texts) a fair share of a line.
QString widestValueText(const db::FieldDef* def, QMetaType type) {
    // Day, month, hour, minute and second all have two digits, so a format without leading zeros
    // still gives its longest form.
    const QDate date(2000, 12, 28);
    const QTime time(23, 58, 58);
    switch (type.id()) {
    case QMetaType::QDate:
        return db::fieldDisplayText(def, date);
    case QMetaType::QDateTime:
        return db::fieldDisplayText(def, QDateTime(date, time));
    case QMetaType::QTime:
        return db::fieldDisplayText(def, time);
    case QMetaType::QString:
        // A size of 12 gives 12 characters, 200 is cut to 40, and a missing or non-positive size
        // gives 30.
        return QString(def && def->size > 0 ? std::min(def->size, 40) : 30, QLatin1Char('x'));
    default:
        return QString(10, QLatin1Char('x'));
    }
}

} // namespace

// Measures a sample text in the column's font and, when titles are shown, the caption in the title
// font; the wider one wins. With ten characters averaging 7 pixels but measuring 60 together, the
// value needs max(70, 60) + 4 = 74; a caption of 90 pixels raises that to 94. Without a dataset or
// a matching field the width is 64.
int DatasetGrid::defaultColumnWidth(int position) const {
    const GridColumn& column = columns_.at(position);
    const int field = dataset_ ? dataset_->fieldIndex(column.fieldName) : -1;
    if (field < 0)
        return 64;
    const QFontMetrics metrics(columnFont(position).toQFont());
    const QString widest = widestValueText(dataset_->fieldDef(field), dataset_->fieldType(field));
    const int width =
        std::max(int(widest.size()) * metrics.averageCharWidth(), metrics.horizontalAdvance(widest)) + 4;
    if (!options_.testFlag(Titles))
        return width;
    return std::max(width,
                    QFontMetrics(columnTitleFont(position).toQFont()).horizontalAdvance(column.caption) + 4);
}

void DatasetGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    changed();
}

void DatasetGrid::setEditing(bool editing) {
    editing_ = editing;
    changed();
}

bool DatasetGrid::isCellEditable(int position) const {
    // The order matters: the dataset and the range of the position are checked before
    // columns_[position] and dataset_ are used.
    if (!editing_ || readOnly_ || !dataset_ || position < 0 || position >= columns_.size() ||
        columns_[position].readOnly)
        return false;
    const db::FieldDef* field = dataset_->fieldDef(dataset_->fieldIndex(columns_[position].fieldName));
    // A column whose field has no definition cannot be edited, nor can an auto-increment field.
    return field && field->type != db::FieldType::AutoInc;
}

// Starts from the column's font and colour, falling back to the grid's, and lets the handler
// adjust them for this cell. The handler is called only while the dataset is active.
CellParams DatasetGrid::cellParams(int recNo, int position) const {
    CellParams params{columnFont(position), columnColor(position)};
    if (cellParamsHandler_ && dataset_ && dataset_->isActive())
        cellParamsHandler_(recNo, columns_.at(position), params);
    return params;
}

void DatasetGrid::setCellParamsHandler(GetCellParams handler) {
    cellParamsHandler_ = std::move(handler);
    changed();
}

bool DatasetGrid::writeCell(int recNo, int position, const QVariant& value) {
    if (!isCellEditable(position))
        return false;
    try {
        // setValue() works on the current record, so the dataset must stand on the edited row
        // first. That move can itself fail when it has to post another row; the error is shown and
        // the cell is refused.
        if (dataset_->recNo() != recNo && !dataset_->moveTo(recNo))
            return false;
        dataset_->edit();
        dataset_->setValue(columns_[position].fieldName, value);
    } catch (const Error& e) {
        showFailure(e.fullMessage());
        return false;
    }
    return true;
}

void DatasetGrid::moveCursorTo(int recNo) {
    try {
        dataset_->moveTo(recNo); // posts a row edited in the grid
    } catch (const Error& e) {
        showFailure(e.fullMessage());
        showCursor(); // back on the row that could not be posted
    }
}

void DatasetGrid::showFailure(const QString& message) {
    showError(QCoreApplication::applicationName(), message);
}

void DatasetGrid::setColor(int color) {
    color_ = color;
    changed();
}

void DatasetGrid::setFixedColor(int color) {
    fixedColor_ = color;
    changed();
}

void DatasetGrid::setGridFont(const GridFont& font) {
    font_ = font;
    changed();
}

void DatasetGrid::setTitleFont(const GridFont& font) {
    titleFont_ = font;
    changed();
}

bool DatasetGrid::tabStop() const {
    return focusPolicy() & Qt::TabFocus;
}

void DatasetGrid::setTabStop(bool tabStop) {
    // Without the tab stop the grid still takes the focus on a click.
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void DatasetGrid::setOptions(Options options) {
    options_ = options;
    changed();
}

void DatasetGrid::setOption(Option option, bool on) {
    // setFlag() already changes options_ in place; going through setOptions() adds the layout
    // update.
    setOptions(options_.setFlag(option, on));
}

void DatasetGrid::setFixedCols(int count) {
    fixedCols_ = std::max(count, 0);
    changed();
}

void DatasetGrid::setFixedColumnsPainted(bool painted) {
    fixedColumnsPainted_ = painted;
    changed();
}

void DatasetGrid::beginLayout() {
    ++layoutLock_;
}

void DatasetGrid::endLayout() {
    // Locks nest, and only the outermost endLayout() applies anything: after two beginLayout()
    // calls the first endLayout() leaves the count at 1 and pending_ set. Without a change in
    // between no layout is run.
    if (--layoutLock_ == 0 && pending_) {
        pending_ = false;
        applyLayout();
    }
}

void DatasetGrid::changed() {
    if (layoutLock_ > 0)
        pending_ = true;
    else
        applyLayout();
}

void DatasetGrid::applyLayout() {
    // Resizing and hiding below raise header signals; the flag keeps them from being stored as the
    // user's widths.
    const QScopedValueRollback moving(movingSection_, true);
    // The current column is read before the model reset, which can lose the current index, and is
    // handed to showCursorAt() at the end.
    const int keptColumn = currentIndex().isValid() ? currentIndex().column() : -1;
    model_->reset();
    QHeaderView* titles = horizontalHeader();
    for (int i = 0; i < columns_.size(); ++i) {
        setColumnHidden(i, !columns_[i].visible);
        // A stored width of 0 means the default. If that comes to 74, the section gets 74 but the
        // column keeps 0, so a later font or caption change gives a new default.
        if (columns_[i].visible)
            setColumnWidth(i, columns_[i].width > 0 ? columns_[i].width : defaultColumnWidth(i));
    }
    titles->setVisible(options_.testFlag(Titles));
    titles->setSectionsMovable(options_.testFlag(ColumnResize));
    titles->setSectionResizeMode(options_.testFlag(ColumnResize) ? QHeaderView::Interactive
                                                                 : QHeaderView::Fixed);
    verticalHeader()->setVisible(options_.testFlag(Indicator));
    verticalHeader()->setFixedWidth(12);
    // The view has one switch for its grid, so either option turns on both row and column lines.
    setShowGrid(options_ & (RowLines | ColLines));
    setSelectionBehavior(options_.testFlag(RowSelect) ? SelectRows : SelectItems);
    setSelectionMode(options_.testFlag(MultiSelect) ? ExtendedSelection : SingleSelection);
    setEditTriggers(editing_ && !readOnly_ ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colourOf(color_));
    colours.setColor(QPalette::Text, colourOf(font_.color));
    colours.setColor(QPalette::Button, colourOf(fixedColor_));
    setPalette(colours);
    setFont(font_.toQFont());
    titles->setFont(titleFont_.toQFont());
    // font() already returns the font set above. A font 16 pixels high gives rows of 20 with row
    // lines and 19 without.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 3 +
                                            (options_.testFlag(RowLines) ? 1 : 0));
    if (frozen_)
        frozen_->sync();
    showCursorAt(keptColumn);
}

void DatasetGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (frozen_ && frozen_->isVisible())
        frozen_->place();
}

void DatasetGrid::updateGeometries() {
    QTableView::updateGeometries();
    // The frozen columns lie over this view, so they are placed again whenever its geometry is
    // recalculated.
    if (frozen_ && frozen_->isVisible())
        frozen_->place();
}

void DatasetGrid::resizeColumn(int position, int width) {
    columns_[position].width = width;
    // The width is stored directly, so the header's handler need not record it. The handler still
    // syncs the frozen view when the column is among the fixed ones.
    const QScopedValueRollback moving(movingSection_, true);
    setColumnWidth(position, width);
}

void DatasetGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_)
        popupMenu_->popup(event->globalPos());
    else
        QTableView::contextMenuEvent(event);
}

// Turns a dragged section into a move in columns_. Dragging position 1 to 3 first moves the
// section back from 3 to 1, then moves the column from 1 to 3. Visual and logical order thus stay
// equal, which is why a logical index can serve as a position in columns_.
void DatasetGrid::followHeaderMove(int logical, int oldVisual, int newVisual) {
    if (movingSection_)
        return;
    {
        // The collection gives the order: the section goes back and the column moves instead.
        const QScopedValueRollback moving(movingSection_, true);
        // This raises sectionMoved again; movingSection_ makes that nested call return at once.
        // The scope ends before moveColumn() starts a layout of its own.
        horizontalHeader()->moveSection(newVisual, oldVisual);
    }
    moveColumn(logical, newVisual);
}

void DatasetGrid::showCursor() {
    showCursorAt(currentIndex().isValid() ? currentIndex().column() : -1);
}

// Makes the dataset's record the current cell, keeping the preferred column when it exists and is
// visible and otherwise taking the first visible one. A call made while controls are disabled does
// nothing; the controlsEnabled signal brings it back later.
void DatasetGrid::showCursorAt(int preferredColumn) {
    if (!dataset_ || inLayout() || dataset_->controlsDisabled())
        return;
    const QScopedValueRollback following(followingCursor_, true);
    const int row = dataset_->recNo();
    // The model loads its rows in portions. With 256 rows loaded and record 500 current, fetching
    // goes on until row 500 exists or nothing more can be fetched.
    while (row >= model_->rowCount() && model_->canFetchMore({}))
        model_->fetchMore({});
    int first = 0;
    while (first < columns_.size() && !columns_[first].visible)
        ++first;
    // A negative record number, a row that could not be loaded or a grid without visible columns
    // leaves no current cell.
    if (row < 0 || row >= model_->rowCount() || first >= columns_.size()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const int column =
        preferredColumn >= 0 && preferredColumn < columns_.size() && !isColumnHidden(preferredColumn)
            ? preferredColumn
            : first;
    const QModelIndex current = model_->index(row, column);
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
    if (options_.testFlag(RowSelect))
        how |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(current, how);
    scrollTo(current);
}

} // namespace vtx::core
