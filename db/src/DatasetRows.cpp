/*
 * Keeps the visible rows as a list of ids and reads their values on demand into a bounded cache.
 * record() finds a row or has loadChunk() read its neighbourhood; rowValue() adds a field that the
 * cached rows still lack. requery() takes a new id list from selectVisible(), places the cursor
 * and announces the difference. Searches and forward reading start from the same
 * visibleSelection(), so they respect the order, master link and filter in force.
 */
#include "DatasetPrivate.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

#include <algorithm>
#include <numeric>

namespace vtx::db {

namespace {

// Full rows are read this many at a time, aligned, so that scrolling either way reads each chunk once.
constexpr int kChunk = 256;
// Rows kept once read: a walk over a large table keeps the chunks around it, not every row it passed (a row
// of m_Stroje holds 156 values).
constexpr size_t kCachedRows = 16 * kChunk;

// longer is shorter with one id inserted at `at`.
bool differsByOne(const QList<qint64>& longer, const QList<qint64>& shorter, qsizetype at) {
    // With at = 1, {4,7,9} and {4,9} differ by one. The first two tests also guard the iterators:
    // indexOf gives -1 for an absent id, and the sizes must fit before elements are compared.
    return at >= 0 && longer.size() == shorter.size() + 1 &&
           std::equal(longer.begin(), longer.begin() + at, shorter.begin()) &&
           std::equal(longer.begin() + at + 1, longer.end(), shorter.begin() + at);
}

} // namespace

// The position must be a valid index into ids. The reference lasts until a later chunk read
// empties the cache, unless the row is the current one.
Record& Dataset::Private::record(int at) {
    const qint64 id = ids[at];
    if (const auto it = cache.find(id); it != cache.end())
        return it->second;
    loadChunk(ids, at);
    return cache.at(id);
}

void Dataset::Private::loadChunk(const QList<qint64>& list, qsizetype at) {
    // A row being calculated or filtered is in use; otherwise only the current row may be held by a caller.
    if (cache.size() >= kCachedRows && !reading)
        forgetRowsButCurrent();
    QList<qint64> missing;
    missing.reserve(kChunk);
    // Position 300 gives start 256, so the chunk covers rows 256 to 511, or fewer at the end of
    // the list. Rows already cached are not read again.
    const qsizetype start = at - at % kChunk;
    for (qsizetype i = start; i < std::min<qsizetype>(start + kChunk, list.size()); ++i)
        if (!cache.contains(list[i]))
            missing << list[i];
    const QList<int> columns = wantedColumns();
    // Sharing the wholeRow object itself matters: loadWholeRow() recognises complete rows by this
    // pointer.
    const ColumnPlaces places = columns.size() == table.fields.size() ? wholeRow : placesOf(columns);
    const QHash<qint64, QVariantList> rows = storage->fetch(missing, columns);
    for (qint64 id : missing) {
        Record& r = cache[id];
        // A row that another connection deleted meanwhile reads as empty until the next refresh.
        const auto row = rows.constFind(id);
        r.values = row != rows.cend() ? *row : QVariantList(columns.size());
        r.places = places;
        // Comes after values and places are set, because the calculation handler reads the row's
        // data fields through them.
        calculate(r);
    }
}

QList<int> Dataset::Private::wantedColumns() const {
    // A handler may ask for any field of the row, so nothing is left to be fetched while it runs.
    if (calcHandler || recordFilter || storage->fetchesWholeRows())
        return allColumns();
    QList<int> columns;
    for (int i = 0; i < wanted.size(); ++i)
        if (wanted[i])
            columns << i;
    return columns;
}

QList<int> Dataset::Private::allColumns() const {
    QList<int> columns(table.fields.size());
    std::iota(columns.begin(), columns.end(), 0);
    return columns;
}

ColumnPlaces Dataset::Private::placesOf(const QList<int>& columns) const {
    QList<int> places(table.fields.size(), -1);
    for (int i = 0; i < columns.size(); ++i)
        places[columns[i]] = i;
    return std::make_shared<const QList<int>>(std::move(places));
}

// The first request for a field costs an extra fetch for the chunk at hand; loadColumn() marks the
// field as wanted, so chunks read later include it at once.
QVariant Dataset::Private::rowValue(int at, int column) {
    Record& r = record(at);
    if (column < table.fields.size() && !r.has(column))
        loadColumn(at, column);
    return read(r, column);
}

void Dataset::Private::loadColumn(int at, int column) {
    wanted[column] = true;
    // Only rows already cached are widened. The others of the chunk get the column when they are
    // read, since it is now wanted.
    QList<qint64> lacking;
    const int start = at - at % kChunk;
    for (int i = start; i < std::min<int>(start + kChunk, int(ids.size())); ++i)
        if (const auto it = cache.find(ids[i]); it != cache.end() && !it->second.has(column))
            lacking << ids[i];
    const QHash<qint64, QVariantList> rows = storage->fetch(lacking, {column});
    // Rows that had the same fields get the same new places.
    QHash<const QList<int>*, ColumnPlaces> widened;
    for (qint64 id : lacking) {
        Record& r = cache.at(id);
        ColumnPlaces& wider = widened[r.places.get()];
        if (!wider) {
            QList<int> places = *r.places;
            // The new value goes at the end, whatever the field's number: a row holding fields 0
            // and 4 that gains field 2 has places 0, 2 and 1 for fields 0, 2 and 4.
            places[column] = int(r.values.size());
            wider = std::make_shared<const QList<int>>(std::move(places));
        }
        const auto row = rows.constFind(id);
        r.values.append(row != rows.cend() ? row->value(storage->fetchesWholeRows() ? column : 0)
                                           : QVariant());
        r.places = wider;
    }
}

// Puts the values into table order, so that a value's index is its field number. A row that gained
// its fields one by one holds them in the order they were asked for and is rearranged here.
void Dataset::Private::loadWholeRow(int at) {
    Record& r = record(at);
    if (r.places == wholeRow)
        return;
    QList<int> lacking;
    for (int i = 0; i < table.fields.size(); ++i)
        if (!r.has(i))
            lacking << i;
    const QVariantList fetched = storage->fetch({ids[at]}, lacking).value(ids[at]);
    QVariantList values(table.fields.size());
    // Fetched values follow the order of lacking: with fields 2 and 5 lacking, field 5 is at index
    // 1. Storage that gives whole rows is indexed by the field number instead.
    for (int i = 0; i < table.fields.size(); ++i)
        values[i] = r.has(i) ? r.values[(*r.places)[i]]
                             : fetched.value(storage->fetchesWholeRows() ? i : lacking.indexOf(i));
    r.values = values;
    r.places = wholeRow;
}

// Moving the map node out and back keeps the current row's Record at its address, so a reference
// to it survives the clearing.
void Dataset::Private::forgetRowsButCurrent() {
    const std::optional<qint64> keep = currentId();
    auto kept = keep ? cache.extract(*keep) : decltype(cache)::node_type();
    cache.clear();
    if (kept)
        cache.insert(std::move(kept));
}

void Dataset::Private::calculate(Record& r) {
    // Old results go first, so a field the handler leaves alone reads as null.
    r.calculated = QVariantList(calculated.size());
    if (!calcHandler || calculated.isEmpty())
        return;
    whileReading(r, [&] { calcHandler(q); });
}

// Null passes as an untyped null; any other value leaves in the field's declared type or raises.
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

// A prefix match is granted to text fields only; on other types the request is dropped and the
// whole value compared.
FieldCondition Dataset::Private::condition(int column, const QVariant& value, bool czech, bool prefix) const {
    const FieldDef& field = table.fields[column];
    return FieldCondition{column, normalizeValue(field, value), czech, prefix && isText(field.type)};
}

// The result points at the filter member and does not copy it, so use it before the filter
// changes. The date is taken anew for each selection, which lets relative dates follow the
// calendar.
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
    // Without this, visibleSelection() would leave out the link conditions and select detail rows
    // of every master.
    if (master && !linkValues)
        return {};
    const QList<qint64> found = storage->selectIds(visibleSelection());
    if (!filtered || !recordFilter)
        return found;
    QList<qint64> kept;
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Loading at each chunk's start guarantees the at() below for its 256 rows. The cache may
        // be emptied only at that point, since reads made inside the filter handler find reading
        // set.
        if (i % kChunk == 0)
            loadChunk(found, i);
        if (whileReading(cache.at(found[i]), [&] { return recordFilter(q); }))
            kept << found[i];
    }
    return kept;
}

// The cursor is in place before any signal goes out, so receivers see the new position. If the
// selection raises, ids and cursor stay as they were.
void Dataset::Private::requery(std::optional<qint64> keepId, int fallback, Announce announce) {
    const QList<qint64> before = ids;
    ids = selectVisible();
    int target = keepId ? int(ids.indexOf(*keepId)) : -1;
    // With fallback 7 and five rows left the cursor goes to 4; with no rows it is -1.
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

// Reports the smallest change that explains the new list. A row that moved within the order fits
// neither single insertion nor removal and causes a reset. When the list is unchanged and the
// touched row is not in it, no row signal is sent.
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
    // Also covers a master without a current row, for which the selection below would lack its
    // link conditions.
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

// Reads past the cache, so a long export does not displace cached rows.
QList<QVariantList> Dataset::visibleValues(const QStringList& fields) const {
    d_->requireActive();
    QList<int> columns;
    for (const QString& field : fields)
        columns << d_->dataColumn(field);
    QList<QVariantList> rows;
    rows.reserve(d_->ids.size());
    // Large batches, yet well below the engines' limit of bound parameters.
    constexpr qsizetype kBatch = 8192;
    // 20000 rows are read as 8192, 8192 and 3616.
    for (qsizetype start = 0; start < d_->ids.size(); start += kBatch) {
        const QList<qint64> batch = d_->ids.mid(start, kBatch);
        const QHash<qint64, QVariantList> fetched = d_->storage->fetch(batch, columns);
        for (qint64 id : batch) {
            // A row that no longer exists yields nulls, which keeps the result aligned with the
            // visible rows.
            const QVariantList row = fetched.value(id, QVariantList(columns.size()));
            if (!d_->storage->fetchesWholeRows()) {
                rows << row;
                continue;
            }
            QVariantList picked;
            for (int column : columns)
                picked << row.value(column);
            rows << picked;
        }
    }
    return rows;
}

// Returns nullptr where storage alone cannot produce the visible rows: for a column outside the
// data fields, outside browse state, or with a record filter, which runs only here.
std::unique_ptr<RowReader> Dataset::readForward(const QList<int>& columns) const {
    d_->requireActive();
    const bool dataFields = std::all_of(columns.begin(), columns.end(), [&](int column) {
        return column >= 0 && column < d_->table.fields.size();
    });
    // Without a master row no row is visible, whatever the selection would find.
    if (!dataFields || columns.isEmpty() || d_->state != DatasetState::Browse ||
        (d_->filtered && d_->recordFilter) || (d_->master && !d_->linkValues))
        return nullptr;
    return d_->storage->readForward(d_->visibleSelection(), columns);
}

} // namespace vtx::db
