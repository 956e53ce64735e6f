#include "GridColumnsModel.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/DatasetModel.h"

namespace vtx::core {

GridColumnsModel::GridColumnsModel(const DatasetGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {
}

void GridColumnsModel::setSource(db::DatasetModel* source) {
    beginResetModel();
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GridColumnsModel::beginResetModel);
    connect(source, &QAbstractItemModel::modelReset, this, &GridColumnsModel::endResetModel);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, &GridColumnsModel::endInsertRows);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, &GridColumnsModel::endRemoveRows);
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

void GridColumnsModel::rebuild() {
    shown_.clear();
    const db::Dataset* dataset = source_ ? &source_->dataset() : nullptr;
    const QList<GridColumn>& columns = grid_.columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridFont font = grid_.columnFont(i);
        const GridFont title = grid_.columnTitleFont(i);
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
        if (!source_ || shown.field < 0)
            return {};
        return source_->data(source_->index(index.row(), shown.field), role);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(shown.alignment);
    case Qt::FontRole:
        return shown.font;
    case Qt::ForegroundRole:
        return shown.foreground;
    case Qt::BackgroundRole:
        return shown.background;
    default:
        return {};
    }
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= shown_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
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

void GridColumnsModel::fetchMore(const QModelIndex& parent) {
    if (source_)
        source_->fetchMore(parent);
}

} // namespace vtx::core
