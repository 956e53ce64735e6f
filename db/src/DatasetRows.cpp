#include "DatasetPrivate.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

#include <algorithm>

namespace vtx::db {

namespace {

// Full rows are read this many at a time, aligned, so that scrolling either way reads each chunk once.
constexpr int kChunk = 256;

// longer is shorter with one id inserted at `at`.
bool differsByOne(const QList<qint64>& longer, const QList<qint64>& shorter, qsizetype at) {
    return at >= 0 && longer.size() == shorter.size() + 1 &&
           std::equal(longer.begin(), longer.begin() + at, shorter.begin()) &&
           std::equal(longer.begin() + at + 1, longer.end(), shorter.begin() + at);
}

} // namespace

Record& Dataset::Private::record(int at) {
    const qint64 id = ids[at];
    if (const auto it = cache.find(id); it != cache.end())
        return it->second;
    loadChunk(ids, at);
    return cache.at(id);
}

void Dataset::Private::loadChunk(const QList<qint64>& list, qsizetype at) {
    QList<qint64> missing;
    const qsizetype start = at - at % kChunk;
    for (qsizetype i = start; i < std::min<qsizetype>(start + kChunk, list.size()); ++i)
        if (!cache.contains(list[i]))
            missing << list[i];
    const QHash<qint64, QVariantList> rows = storage->fetch(missing);
    for (qint64 id : missing) {
        Record& r = cache[id];
        // A row that another connection deleted meanwhile reads as empty until the next refresh.
        r.values = rows.value(id, QVariantList(table.fields.size()));
        calculate(r);
    }
}

void Dataset::Private::calculate(Record& r) {
    r.calculated = QVariantList(calculated.size());
    if (!calcHandler || calculated.isEmpty())
        return;
    whileReading(r, [&] { calcHandler(q); });
}

QVariant Dataset::Private::calculatedValue(int calculatedColumn, const QVariant& value) const {
    const CalculatedField& field = calculated[calculatedColumn];
    if (value.isNull())
        return {};
    if (value.metaType() == field.type)
        return value;
    QVariant converted = value;
    if (!converted.convert(field.type))
        throw Error(ErrorCode::General,
                    QStringLiteral("value \"%1\" does not fit the calculated field %2 of %3")
                        .arg(value.toString(), field.name, label()));
    return converted;
}

FieldCondition Dataset::Private::condition(int column, const QVariant& value, bool czech, bool prefix) const {
    const FieldDef& field = table.fields[column];
    return FieldCondition{column, normalizeValue(field, value), czech, prefix && isText(field.type)};
}

RowSelection Dataset::Private::visibleSelection() const {
    RowSelection selection;
    selection.order = order;
    if (master && linkValues)
        for (int i = 0; i < detailColumns.size(); ++i)
            selection.conditions << condition(detailColumns[i], (*linkValues)[i], true, false);
    if (filtered) {
        selection.filter = &filter;
        selection.today = QDate::currentDate();
    }
    return selection;
}

QList<qint64> Dataset::Private::selectVisible() {
    if (master && !linkValues)
        return {};
    const QList<qint64> found = storage->selectIds(visibleSelection());
    if (!filtered || !recordFilter)
        return found;
    QList<qint64> kept;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (i % kChunk == 0)
            loadChunk(found, i);
        if (whileReading(cache.at(found[i]), [&] { return recordFilter(q); }))
            kept << found[i];
    }
    return kept;
}

void Dataset::Private::requery(std::optional<qint64> keepId, int fallback, Announce announce) {
    const QList<qint64> before = ids;
    ids = selectVisible();
    int target = keepId ? int(ids.indexOf(*keepId)) : -1;
    if (target < 0)
        target = ids.isEmpty() ? -1 : std::clamp(fallback, 0, int(ids.size()) - 1);
    position = target;
    bof = eof = ids.isEmpty();
    if (announce == Announce::Reset || !keepId)
        emit q.rowsReset();
    else
        announceChanges(before, *keepId);
    emit q.currentChanged();
}

void Dataset::Private::announceChanges(const QList<qint64>& before, qint64 touched) {
    if (ids == before) {
        if (const qsizetype at = ids.indexOf(touched); at >= 0)
            emit q.rowChanged(int(at));
    } else if (const qsizetype added = ids.indexOf(touched); differsByOne(ids, before, added)) {
        emit q.rowInserted(int(added));
    } else if (const qsizetype gone = before.indexOf(touched); differsByOne(before, ids, gone)) {
        emit q.rowRemoved(int(gone));
    } else {
        emit q.rowsReset();
    }
}

bool Dataset::Private::goToFirst(const QList<FieldCondition>& conditions) {
    if (ids.isEmpty())
        return false;
    RowSelection selection = visibleSelection();
    selection.conditions += conditions;
    // Matching rows in the current order; the first that is visible (a record filter may hide some).
    for (qint64 id : storage->selectIds(selection)) {
        if (const qsizetype at = ids.indexOf(id); at >= 0) {
            moveCursor(int(at), false, false);
            return true;
        }
    }
    return false;
}

} // namespace vtx::db
