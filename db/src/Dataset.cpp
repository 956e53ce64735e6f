/*
 * Holds the open rows as a list of ids with a cursor position into it, and moves, orders, filters
 * and reads them through a storage object that is swapped when the database changes. Opening loads
 * the ids through requery; after that the navigation methods require an active dataset, post any
 * pending edit and hand the new position to moveCursor. Its currentChanged signal is what tells
 * listeners that the row changed. Table columns are numbered first and calculated fields after
 * them, and name lookups go through one shared map. Reads come from the record being calculated,
 * the edit buffer or the row under the cursor, in that order.
 */
#include "DatasetPrivate.h"
#include "DetachedStorage.h"
#include "MemoryStorage.h"
#include "TableStorage.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

// The delegated constructor installs detached storage first, and setDatabase then replaces it with
// table storage. The table must have a name, because setDatabase throws for an unnamed one.
Dataset::Dataset(Database& db, const TableDef& table, const QString& physicalName, QObject* parent)
    : Dataset(table, physicalName, parent) {
    setDatabase(&db);
}

Dataset::Dataset(const TableDef& table, const QString& physicalName, QObject* parent)
    : QObject(parent), d_(std::make_unique<Private>(*this, table)) {
    d_->physicalName = physicalName.isEmpty() ? table.name : physicalName;
    // The label is worked out when the storage asks for it, so an object name set after
    // construction still shows up in messages.
    d_->storage = std::make_unique<DetachedStorage>([this] { return d_->label(); });
    d_->indexColumns();
}

// The empty table name is what marks a dataset as in-memory: open() then needs no database and
// setDatabase() refuses one.
Dataset::Dataset(const QList<FieldDef>& fields, QObject* parent)
    : QObject(parent), d_(std::make_unique<Private>(*this, TableDef{QString(), QString(), fields, {}})) {
    d_->storage = std::make_unique<MemoryStorage>(d_->table);
    d_->indexColumns();
}

Dataset::~Dataset() = default;

QString Dataset::Private::label() const {
    if (!q.objectName().isEmpty())
        return q.objectName();
    return table.name.isEmpty() ? QStringLiteral("in-memory dataset") : table.name;
}

// Calculated fields continue the numbering of the table fields: with three table fields the first
// calculated one is column 3. Keys are lower case, so every lookup must lower its name too. Run
// this again after the list of calculated fields changes.
void Dataset::Private::indexColumns() {
    columnByName.clear();
    for (int i = 0; i < table.fields.size(); ++i)
        columnByName.insert(table.fields[i].name.toLower(), i);
    for (int i = 0; i < calculated.size(); ++i)
        columnByName.insert(calculated[i].name.toLower(), int(table.fields.size()) + i);
}

int Dataset::Private::column(const QString& fieldName) const {
    const auto it = columnByName.constFind(fieldName.toLower());
    if (it == columnByName.constEnd())
        throw Error(ErrorCode::NotFound, QStringLiteral("%1 has no field %2").arg(label(), fieldName));
    return *it;
}

// Guards callers that store or index by table column, such as order keys, link columns and change
// handlers, where a calculated column number would be out of range or meaningless.
int Dataset::Private::dataColumn(const QString& fieldName) const {
    const int c = column(fieldName);
    if (c >= table.fields.size())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1: the calculated field %2 is not stored").arg(label(), fieldName));
    return c;
}

void Dataset::Private::requireActive() const {
    if (state == DatasetState::Inactive)
        throw Error(ErrorCode::InvalidState, QStringLiteral("%1 is not open").arg(label()));
}

// A new row being inserted into an empty dataset counts as current even though position is still
// -1.
bool Dataset::Private::hasCurrentRow() const {
    return state != DatasetState::Inactive && (isEditing() || position >= 0);
}

// Goes by the cursor alone. During an insert this is the row the cursor was on before, not the new
// one.
std::optional<qint64> Dataset::Private::currentId() const {
    return position >= 0 ? std::optional<qint64>(ids[position]) : std::nullopt;
}

// Gives the record that reads should see, or null when there is none. The record in reading wins
// over the edit buffer, so a handler asking for a value gets the record being worked on.
const Record* Dataset::Private::current() {
    if (reading)
        return reading;
    if (isEditing())
        return &buffer;
    return position >= 0 ? &record(position) : nullptr;
}

QVariant Dataset::Private::read(const Record& record, int column) const {
    const int dataCount = int(table.fields.size());
    if (column >= dataCount)
        return record.calculated.value(column - dataCount);
    // A record may hold only some of the table's columns. places maps a column to its slot in
    // values, and a negative slot means the column is absent and reads as null.
    const int place = (*record.places)[column];
    return place >= 0 ? record.values[place] : QVariant();
}

void Dataset::Private::setState(DatasetState newState) {
    if (state == newState)
        return;
    state = newState;
    emit q.stateChanged(newState);
}

// The bof and eof flags are set before the early return, because they can change while the cursor
// stays on the same row. The position is stored before the signal, so slots already read the new
// row.
void Dataset::Private::moveCursor(int newPosition, bool atBof, bool atEof) {
    bof = atBof;
    eof = atEof;
    if (position == newPosition)
        return;
    position = newPosition;
    emit q.currentChanged();
}

// Posts a pending edit before an operation that would leave the row. An error from post() passes
// through and stops the caller before it changes anything further.
void Dataset::Private::checkBrowseMode() {
    if (isEditing())
        q.post();
}

void Dataset::Private::reselect() {
    if (state == DatasetState::Inactive)
        return;
    // Posting comes first because it can change the ids and the cursor; only then is the current
    // id read for the new query.
    checkBrowseMode();
    requery(currentId(), 0, Announce::Reset);
}

void Dataset::open() {
    if (isActive())
        return;
    // Also a detail whose master has no row, which would read nothing.
    if (!d_->table.name.isEmpty() && !d_->database)
        refuseWithoutDatabase(d_->label());
    d_->linkValues = d_->currentLinkValues();
    // Assigned directly rather than through setState, so no listener hears of the open state
    // before the rows have been read. If the query throws, the state goes back to Inactive without
    // a signal.
    d_->state = DatasetState::Browse;
    try {
        d_->requery(std::nullopt, 0, Private::Announce::Reset);
    } catch (...) {
        d_->state = DatasetState::Inactive;
        d_->cache.clear();
        throw;
    }
    d_->bof = true;
    emit stateChanged(DatasetState::Browse);
}

// A pending edit is dropped, not posted. The rows, cursor and state are all cleared before
// rowsReset and currentChanged go out, so listeners find a closed, empty dataset.
void Dataset::close() {
    if (!isActive())
        return;
    d_->buffer = {};
    d_->ids.clear();
    d_->cache.clear();
    d_->storage->discard();
    d_->position = -1;
    d_->bof = d_->eof = true;
    d_->setState(DatasetState::Inactive);
    emit rowsReset();
    emit currentChanged();
}

bool Dataset::isActive() const {
    return d_->state != DatasetState::Inactive;
}

void Dataset::setDatabase(Database* db) {
    if (d_->table.name.isEmpty())
        throw Error(ErrorCode::InvalidState, QStringLiteral("%1 holds its rows in memory").arg(d_->label()));
    if (db == d_->database)
        return;
    // Rows and ids belong to the old storage, so the dataset closes before it is replaced, and the
    // caller has to open it again. Passing the database already in use returns earlier and leaves
    // it open.
    close();
    d_->database = db;
    if (db)
        d_->storage = std::make_unique<TableStorage>(*db, d_->table, d_->physicalName);
    else
        d_->storage = std::make_unique<DetachedStorage>([this] { return d_->label(); });
}

Database* Dataset::database() const {
    return d_->database;
}

void Dataset::disableControls() {
    ++d_->controlsDisabled;
}

// Calls nest: after two calls to disableControls the signal comes with the second enableControls.
// Surplus calls are ignored, so the count does not go below zero.
void Dataset::enableControls() {
    if (d_->controlsDisabled > 0 && --d_->controlsDisabled == 0)
        emit controlsEnabled();
}

bool Dataset::controlsDisabled() const {
    return d_->controlsDisabled > 0;
}

void Dataset::refresh() {
    d_->requireActive();
    d_->checkBrowseMode();
    // Cleared after the pending edit is posted and before the query, so that rows are read again
    // instead of coming from the cache.
    d_->cache.clear();
    d_->linkValues = d_->currentLinkValues();
    d_->requery(d_->currentId(), d_->position, Private::Announce::Reset);
}

DatasetState Dataset::state() const {
    return d_->state;
}

// An empty name removes the ordering. The keys are collected in locals first, so an unknown index
// or field throws with the present order untouched.
void Dataset::setIndexName(const QString& name) {
    QList<OrderKey> order;
    QString indexName;
    if (!name.isEmpty()) {
        const IndexDef* index = d_->table.index(name);
        if (!index)
            throw Error(ErrorCode::NotFound, QStringLiteral("%1 has no index %2").arg(d_->label(), name));
        for (const IndexField& key : index->fields)
            order << OrderKey{d_->dataColumn(key.name), key.descending};
        indexName = index->name;
    }
    d_->indexName = indexName;
    d_->order = order;
    d_->reselect();
}

QString Dataset::indexName() const {
    return d_->indexName;
}

// Orders by the given fields, all ascending, without a named index; an empty list removes the
// ordering.
void Dataset::setIndexFieldNames(const QStringList& fields) {
    QList<OrderKey> order;
    for (const QString& field : fields)
        order << OrderKey{d_->dataColumn(field), false};
    d_->indexName.clear();
    d_->order = order;
    d_->reselect();
}

void Dataset::first() {
    d_->requireActive();
    d_->checkBrowseMode();
    // On an empty dataset the position becomes -1 and both bof and eof are true.
    d_->moveCursor(d_->ids.isEmpty() ? -1 : 0, true, d_->ids.isEmpty());
}

void Dataset::last() {
    d_->requireActive();
    d_->checkBrowseMode();
    d_->moveCursor(int(d_->ids.size()) - 1, d_->ids.isEmpty(), true);
}

// eof is set only by a step beyond the last row. With three rows, moving from 1 to 2 leaves it
// false; another call stays on 2, sets it and emits no currentChanged. A loop that runs until eof
// therefore still handles the last row. prior() mirrors this with bof.
void Dataset::next() {
    d_->requireActive();
    d_->checkBrowseMode();
    if (d_->position + 1 < d_->ids.size())
        d_->moveCursor(d_->position + 1, false, false);
    else
        d_->eof = true;
}

void Dataset::prior() {
    d_->requireActive();
    d_->checkBrowseMode();
    if (d_->position > 0)
        d_->moveCursor(d_->position - 1, false, false);
    else
        d_->bof = true;
}

// The pending edit is posted before the range check, since posting can change the number of rows.
// A refused recNo has therefore still posted the edit.
bool Dataset::moveTo(int recNo) {
    d_->requireActive();
    d_->checkBrowseMode();
    if (recNo < 0 || recNo >= d_->ids.size())
        return false;
    d_->moveCursor(recNo, false, false);
    return true;
}

std::optional<qint64> Dataset::bookmark() const {
    return isActive() ? d_->currentId() : std::nullopt;
}

bool Dataset::bookmarkValid(qint64 bookmark) const {
    return isActive() && d_->ids.contains(bookmark);
}

bool Dataset::gotoBookmark(qint64 bookmark) {
    const qsizetype at = isActive() ? d_->ids.indexOf(bookmark) : -1;
    return at >= 0 && moveTo(int(at));
}

bool Dataset::bof() const {
    return d_->bof;
}
bool Dataset::eof() const {
    return d_->eof;
}
bool Dataset::isEmpty() const {
    return d_->ids.isEmpty();
}
int Dataset::recordCount() const {
    return int(d_->ids.size());
}
int Dataset::recNo() const {
    return d_->position;
}

const TableDef& Dataset::table() const {
    return d_->table;
}
int Dataset::fieldCount() const {
    return int(d_->table.fields.size() + d_->calculated.size());
}
// Returns -1 for an unknown name, where column() throws.
int Dataset::fieldIndex(const QString& name) const {
    return d_->columnByName.value(name.toLower(), -1);
}

QString Dataset::fieldName(int column) const {
    const int dataCount = int(d_->table.fields.size());
    return column < dataCount ? d_->table.fields[column].name : d_->calculated[column - dataCount].name;
}

// Null for a calculated field, which has no table definition; callers must check.
const FieldDef* Dataset::fieldDef(int column) const {
    return column < d_->table.fields.size() ? &d_->table.fields[column] : nullptr;
}

QMetaType Dataset::fieldType(int column) const {
    const int dataCount = int(d_->table.fields.size());
    return column < dataCount ? normalizedType(d_->table.fields[column].type)
                              : d_->calculated[column - dataCount].type;
}

// The name is resolved first, so an unknown field throws even on a closed dataset. While a record
// is in reading the active check is skipped. With no current row the result is a null value.
QVariant Dataset::value(const QString& field) const {
    const int column = d_->column(field);
    if (!d_->reading)
        d_->requireActive();
    // Plain browsing fetches just the one cell through rowValue; otherwise the value comes from
    // the record that current() picks.
    if (!d_->reading && !d_->isEditing() && d_->position >= 0)
        return d_->rowValue(d_->position, column);
    const Record* record = d_->current();
    return record ? d_->read(*record, column) : QVariant();
}

bool Dataset::isNull(const QString& field) const {
    return value(field).isNull();
}

// Positions and columns out of range give an empty value, but a closed dataset throws.
QVariant Dataset::valueAt(int recNo, int column) const {
    d_->requireActive();
    if (recNo < 0 || recNo >= d_->ids.size() || column < 0 || column >= fieldCount())
        return {};
    return d_->rowValue(recNo, column);
}

// The filter is stored even while filtering is off, and takes effect once setFiltered(true) runs
// the query again.
void Dataset::setFilter(const QString& text, FilterOptions options) {
    d_->filter = FilterExpression::parse(text, options);
    if (d_->filtered)
        d_->reselect();
}

void Dataset::setFiltered(bool filtered) {
    if (d_->filtered == filtered)
        return;
    d_->filtered = filtered;
    d_->reselect();
}

bool Dataset::isFiltered() const {
    return d_->filtered;
}

void Dataset::setRecordFilter(RecordFilter filter) {
    d_->recordFilter = std::move(filter);
    if (d_->filtered)
        d_->reselect();
}

// Allowed only while closed, because records are sized by the number of calculated fields. The new
// field goes last, so existing column numbers stay valid.
void Dataset::addCalculatedField(const QString& name, QMetaType::Type type) {
    if (isActive())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1 is open: close it to add the field %2").arg(d_->label(), name));
    if (fieldIndex(name) >= 0)
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1 has a field %2 already").arg(d_->label(), name));
    d_->calculated << CalculatedField{name, QMetaType(type)};
    d_->indexColumns();
}

void Dataset::setCalcFieldsHandler(Handler handler) {
    d_->calcHandler = std::move(handler);
    if (isActive())
        refresh();
}

// Handlers are kept by table column, one for each; an empty handler removes the entry.
void Dataset::setFieldChangeHandler(const QString& field, Handler handler) {
    const int column = d_->dataColumn(field);
    if (handler)
        d_->changeHandlers.insert(column, std::move(handler));
    else
        d_->changeHandlers.remove(column);
}

void Dataset::setNewRecordHandler(Handler handler) {
    d_->newRecordHandler = std::move(handler);
}

} // namespace vtx::db
