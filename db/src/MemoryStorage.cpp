/*
 * Keeps a dataset's rows in an ordered map from id to values and answers selections by scanning
 * it. selectIds() passes each row through matches(), sorts the hits and returns ids alone; fetch()
 * then turns ids into rows. Selection and sorting share compareValues(), so a condition and a sort
 * key treat nulls, text and currency alike. Rows are held by field position, so a values list
 * passed in must follow the order of the table's fields.
 */
#include "MemoryStorage.h"

#include "vtx/db/Currency.h"
#include "vtx/db/SqlDialect.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vtx::db {

namespace {

const QCollator& czechCollator() {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive); // secondary strength: accents count, case does not
        return c;
    }();
    return collator;
}

// Without `czech` the comparison is case-sensitive by code unit. The result is reduced to -1, 0 or
// 1.
int compareText(const QString& a, const QString& b, bool czech) {
    const int r = czech ? czechCollator().compare(a, b) : a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Nulls lowest, as the engines order them in a dataset.
int compareValues(const FieldDef& field, const QVariant& a, const QVariant& b, bool czech) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    if (isText(field.type) || field.type == FieldType::Memo)
        return compareText(a.toString(), b.toString(), czech);
    if (field.type == FieldType::Currency)
        return a.value<Currency>() < b.value<Currency>()    ? -1
               : a.value<Currency>() == b.value<Currency>() ? 0
                                                            : 1;
    // Values that QVariant cannot order come out as 0, so they count as equal.
    const QPartialOrdering order = QVariant::compare(a, b);
    return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
}

// A prefix condition cuts the value to the prefix's length first: "Novák" against "nov" compares
// "Nov" with "nov", equal under the Czech collator and different without it. A null on either side
// skips this and goes to compareValues(), where null matches only null.
bool satisfies(const FieldDef& field, const QVariant& value, const FieldCondition& c) {
    if (c.prefix && !c.value.isNull() && !value.isNull()) {
        const QString prefix = c.value.toString();
        return compareText(value.toString().left(prefix.size()), prefix, c.czech) == 0;
    }
    return compareValues(field, value, c.value, c.czech) == 0;
}

} // namespace

bool MemoryStorage::matches(const QVariantList& row, const RowSelection& selection) const {
    for (const FieldCondition& c : selection.conditions)
        if (!satisfies(table_.fields[c.column], row[c.column], c))
            return false;
    if (!selection.filter || selection.filter->isEmpty())
        return true;
    return selection.filter->matches(
        table_, [&](const QString& name) { return row.value(table_.fieldIndex(name)); }, selection.today);
}

QList<qint64> MemoryStorage::selectIds(const RowSelection& selection) {
    std::vector<std::pair<qint64, const QVariantList*>> found;
    for (const auto& [id, row] : rows_)
        if (matches(row, selection))
            found.emplace_back(id, &row);
    // Ids ascend already, so a stable sort leaves ties in the order rows were added.
    std::stable_sort(found.begin(), found.end(), [&](const auto& x, const auto& y) {
        // The first key that differs decides; later keys serve only rows equal in all earlier
        // ones.
        for (const OrderKey& key : selection.order) {
            const int r = compareValues(table_.fields[key.column], (*x.second)[key.column],
                                        (*y.second)[key.column], true);
            if (r != 0)
                return key.descending ? r > 0 : r < 0;
        }
        return false;
    });
    QList<qint64> ids;
    ids.reserve(qsizetype(found.size()));
    for (const auto& entry : found)
        ids << entry.first;
    return ids;
}

// Rows come back whole, whatever columns are asked for. An id with no row is left out of the
// result.
QHash<qint64, QVariantList> MemoryStorage::fetch(const QList<qint64>& ids, const QList<int>&) {
    QHash<qint64, QVariantList> out;
    for (qint64 id : ids)
        if (const auto it = rows_.find(id); it != rows_.end())
            out.insert(id, it->second);
    return out;
}

qint64 MemoryStorage::insert(const QVariantList& values, const QList<bool>& assigned) {
    QVariantList row = values;
    // A default fills only a field that was not assigned, so an explicitly assigned null stays
    // null.
    for (int i = 0; i < table_.fields.size(); ++i)
        if (!assigned[i] && table_.fields[i].defaultValue)
            row[i] = normalizeValue(table_.fields[i], *table_.fields[i].defaultValue);
    rows_.emplace(nextId_, row);
    // The counter is not reset by discard(), so an id is not given to a second row.
    return nextId_++;
}

void MemoryStorage::update(qint64 id, const QVariantList& values, const QList<bool>& changed) {
    // at() throws std::out_of_range for an id that has no row.
    QVariantList& row = rows_.at(id);
    for (int i = 0; i < table_.fields.size(); ++i)
        if (changed[i])
            row[i] = values[i];
}

} // namespace vtx::db
