/*
 * Maps a dataset model, whose columns are fields, onto the grid's own column list. Row numbers are
 * the same on both sides, so the source's row signals are passed on unchanged, while columns go
 * through shown_, a list with one prepared entry per grid column. setSource() and reset() refill
 * that list inside a model reset; data(), flags() and headerData() then read it by column number.
 * Writes go back through the grid's writeCell(), not through the source model.
 */
#include "GridColumnsModel.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Currency.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/platform/Error.h"

namespace vtx::core {

GridColumnsModel::GridColumnsModel(DatasetGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {
}

// The swap happens inside one model reset, so that views drop their indexes before rows and
// columns change. Signals of the former source are cut first, or its later changes would still be
// announced here.
void GridColumnsModel::setSource(db::DatasetModel* source) {
    beginResetModel();
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (!source) {
        rebuild();
        endResetModel();
        return;
    }
    // The source's reset is passed on as this model's own. It does not refill shown_, so the field
    // numbers stay as they were until reset() or setSource() runs.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GridColumnsModel::beginResetModel);
    connect(source, &QAbstractItemModel::modelReset, this, &GridColumnsModel::endResetModel);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, &GridColumnsModel::endInsertRows);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, &GridColumnsModel::endRemoveRows);
    // Source columns are field numbers and do not line up with grid columns, so a change is
    // widened to the full width of its rows. With no columns the right-hand index would be column
    // -1, hence the test.
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (!shown_.isEmpty())
                    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
            });
    rebuild();
    endResetModel();
}

void GridColumnsModel::reset() {
    beginResetModel();
    rebuild();
    endResetModel();
}

// Entry i of shown_ belongs to grid column i, so the order must not differ. Call it only between
// beginResetModel() and endResetModel(), since the column count may change.
void GridColumnsModel::rebuild() {
    shown_.clear();
    const db::Dataset* dataset = source_ ? &source_->dataset() : nullptr;
    const QList<GridColumn>& columns = grid_.columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridFont font = grid_.columnFont(i);
        const GridFont title = grid_.columnTitleFont(i);
        // Columns counted as fixed take the grid's fixed colour when the grid paints them so: with
        // 2 fixed columns, columns 0 and 1 take it and column 2 keeps its own.
        const bool frozenLikeFixed = grid_.fixedColumnsPainted() && i < grid_.fixedCols();
        Shown shown;
        shown.field = dataset ? dataset->fieldIndex(columns[i].fieldName) : -1;
        shown.alignment = qtAlignment(columns[i].alignment);
        shown.font = font.toQFont();
        shown.foreground = colourOf(font.color);
        shown.background = colourOf(frozenLikeFixed ? grid_.fixedColor() : grid_.columnColor(i));
        shown.titleFont = title.toQFont();
        shown.titleForeground = colourOf(title.color);
        shown.titleAlignment = qtAlignment(columns[i].titleAlignment);
        shown_.append(shown);
    }
}

int GridColumnsModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() || !source_ ? 0 : source_->rowCount();
}

int GridColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant GridColumnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= shown_.size())
        return {};
    const Shown& shown = shown_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::CheckStateRole:
        // A column without a field shows no value but still gets its alignment, font and colours
        // below.
        if (!source_ || shown.field < 0)
            return {};
        return cellValue(index, shown, role);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(shown.alignment);
    case Qt::FontRole:
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        return drawnWith(index, shown, role);
    default:
        return {};
    }
}

// Tells whether the row's current values lie in the edit buffer and not yet in the stored rows. It
// needs a source, which cellValue() has by the time it asks.
bool GridColumnsModel::isBufferRow(int row) const {
    const db::Dataset& dataset = source_->dataset();
    return dataset.state() == db::DatasetState::Edit && dataset.recNo() == row;
}

// Editing takes the raw value so that an editor of the right type opens, whereas display and check
// state take the formatted form. On both paths the row in edit is read by field name from the
// buffer and other rows by row number. The caller has checked that there is a source and a field.
QVariant GridColumnsModel::cellValue(const QModelIndex& index, const Shown& shown, int role) const {
    const db::Dataset& dataset = source_->dataset();
    if (role == Qt::EditRole) {
        QVariant value;
        try {
            value = isBufferRow(index.row()) ? dataset.value(dataset.fieldName(shown.field))
                                             : dataset.valueAt(index.row(), shown.field);
        } catch (const Error&) {
            return {}; // the dataset's next operation raises the same error
        }
        // An editor is chosen by the value's type: an empty cell gets its field's, an amount a number.
        if (value.userType() == qMetaTypeId<db::Currency>())
            return value.value<db::Currency>().toDouble();
        return value.isNull() ? QVariant(dataset.fieldType(shown.field)) : value;
    }
    // Outside the row in edit the source model already formats the text and check state.
    if (!isBufferRow(index.row()))
        return source_->data(source_->index(index.row(), shown.field), role);
    const QVariant value = dataset.value(dataset.fieldName(shown.field));
    // An invalid variant means no check box, so fields that are not boolean draw none.
    if (role == Qt::CheckStateRole)
        return value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked)
                                                 : QVariant();
    const QString text = db::fieldDisplayText(dataset.fieldDef(shown.field), value);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant GridColumnsModel::drawnWith(const QModelIndex& index, const Shown& shown, int role) const {
    // Without a handler the look is the same for each row of a column, so the prepared font and
    // brushes serve. With one, the parameters are asked for anew for each cell and role, which
    // makes the handler a frequent call during painting.
    if (!grid_.cellParamsHandler_ || !source_) {
        if (role == Qt::FontRole)
            return shown.font;
        return role == Qt::ForegroundRole ? shown.foreground : shown.background;
    }
    const CellParams params = grid_.cellParams(index.row(), index.column());
    if (role == Qt::FontRole)
        return params.font.toQFont();
    return role == Qt::ForegroundRole ? colourOf(params.font.color) : colourOf(params.background);
}

Qt::ItemFlags GridColumnsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !grid_.isCellEditable(index.column()))
        return flags;
    const db::Dataset& dataset = source_->dataset();
    // A boolean cell is toggled by its check box, so it gets that flag in place of the one that
    // opens an editor.
    if (dataset.fieldType(shown_[index.column()].field).id() == QMetaType::Bool)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool GridColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() >= shown_.size())
        return false;
    QVariant written = value;
    // A check box sends a state number, not a boolean: Qt::Checked, which is 2, becomes true and
    // anything else false.
    if (role == Qt::CheckStateRole)
        written = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    if (!grid_.writeCell(index.row(), index.column(), written))
        return false;
    // The whole row is announced because other columns may show the same field or be coloured by
    // its value.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // An empty text replaces the row numbers that Qt's default would put in the row header.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= shown_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The caption is read from the grid at each call, unlike the title's font and colour,
        // which wait for the next rebuild().
        return grid_.column(section).caption;
    case Qt::FontRole:
        return shown_[section].titleFont;
    case Qt::ForegroundRole:
        return shown_[section].titleForeground;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(shown_[section].titleAlignment);
    default:
        return {};
    }
}

bool GridColumnsModel::canFetchMore(const QModelIndex& parent) const {
    return source_ && source_->canFetchMore(parent);
}

// The rows fetched come back through the source's insert signals, which setSource() connected.
void GridColumnsModel::fetchMore(const QModelIndex& parent) {
    if (source_)
        source_->fetchMore(parent);
}

} // namespace vtx::core
