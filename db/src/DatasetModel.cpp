/*
 * Presents a dataset as a flat Qt table model that reveals its rows in chunks. Cell values are
 * read from the dataset on demand; the model itself keeps only the number of rows revealed and a
 * stale flag. Dataset signals are turned into the matching model notifications, limited to the
 * revealed rows. While the dataset's controls are disabled these signals only set the flag, and
 * enabling them again leads to a single reload.
 */
#include "vtx/db/DatasetModel.h"

#include "vtx/db/Currency.h"
#include "vtx/platform/Error.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace vtx::db {

namespace {

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return true;
    default:
        return value.userType() == qMetaTypeId<Currency>();
    }
}

// Booleans give no text because they are shown as a check mark, and byte arrays have no text form
// here.
QVariant displayText(const FieldDef* field, const QVariant& value) {
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return {};
    case QMetaType::Double:
        // With two decimals 2.5 is shown as 2.50, using the locale's separator. Without a positive
        // count the shortest form that reads back as the same number is used.
        if (field && field->decimals > 0)
            return locale.toString(value.toDouble(), 'f', field->decimals);
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::QString:
        // Line breaks and runs of spaces in a memo are collapsed to single spaces, so it fits a
        // one-line cell.
        return field && field->type == FieldType::Memo ? value.toString().simplified() : value;
    default:
        // The type id of Currency is assigned at run time, so it cannot be a case label.
        if (value.userType() == qMetaTypeId<Currency>())
            return locale.toString(value.value<Currency>().toDouble(), 'f', 2);
        return value.toString();
    }
}

} // namespace

QString fieldDisplayText(const FieldDef* field, const QVariant& value) {
    return value.isNull() ? QString() : displayText(field, value).toString();
}

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
    connect(&dataset_, &Dataset::rowsReset, this, &DatasetModel::reload);
    connect(&dataset_, &Dataset::rowInserted, this, &DatasetModel::rowInserted);
    connect(&dataset_, &Dataset::rowRemoved, this, &DatasetModel::rowRemoved);
    connect(&dataset_, &Dataset::rowChanged, this, &DatasetModel::rowChanged);
    connect(&dataset_, &Dataset::controlsEnabled, this, &DatasetModel::catchUp);
    // Set without model notifications, as no view can be attached during construction.
    fetched_ = std::min(kFetchChunk, dataset_.recordCount());
}

// Reports the revealed rows, not the dataset's full count; views ask for the rest through
// fetchMore.
int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fetched_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataset_.fieldCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    // Other roles are turned away before the dataset is read, so they cost no row access.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole &&
                             role != Qt::TextAlignmentRole))
        return {};
    QVariant value;
    try {
        value = dataset_.valueAt(index.row(), index.column());
    } catch (const Error&) {
        // A grid cannot raise while it paints; the dataset's next operation raises the same error.
        return {};
    }
    switch (role) {
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (value.typeId() != QMetaType::Bool)
            return {};
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return isNumber(value) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return value.isNull() ? QVariant() : displayText(dataset_.fieldDef(index.column()), value);
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= dataset_.fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const FieldDef* field = dataset_.fieldDef(section);
    // Calculated fields have no definition, so they fall back to their name, as do fields without
    // a description.
    return field && !field->description.isEmpty() ? field->description : dataset_.fieldName(section);
}

// Nothing is revealed while controls are disabled, since the record count may already differ from
// what the views have been told.
bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !dataset_.controlsDisabled() && fetched_ < dataset_.recordCount();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int more = std::min(kFetchChunk, dataset_.recordCount() - fetched_);
    // Both ends are inclusive: with 100 rows revealed and 30 to add, the range is 100 to 129.
    beginInsertRows({}, fetched_, fetched_ + more - 1);
    fetched_ += more;
    endInsertRows();
}

// Returns true when the caller must skip its notification, and records that a reload is owed.
bool DatasetModel::deferred() {
    if (!dataset_.controlsDisabled())
        return false;
    stale_ = true;
    return true;
}

void DatasetModel::catchUp() {
    if (stale_)
        reload();
}

// Starts over with the first chunk, so rows revealed later have to be fetched again.
void DatasetModel::reload() {
    if (deferred())
        return;
    stale_ = false;
    beginResetModel();
    fetched_ = std::min(kFetchChunk, dataset_.recordCount());
    endResetModel();
}

void DatasetModel::rowInserted(int row) {
    if (deferred())
        return;
    // Beyond the fetched rows the new row arrives with a later fetchMore.
    if (row > fetched_ || (row == fetched_ && fetched_ < dataset_.recordCount() - 1))
        return;
    beginInsertRows({}, row, row);
    ++fetched_;
    endInsertRows();
}

void DatasetModel::rowRemoved(int row) {
    if (deferred())
        return;
    // A row not yet revealed can vanish silently, as the views never knew of it.
    if (row >= fetched_)
        return;
    beginRemoveRows({}, row, row);
    --fetched_;
    endRemoveRows();
}

void DatasetModel::rowChanged(int row) {
    if (deferred())
        return;
    if (row < fetched_)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace vtx::db
