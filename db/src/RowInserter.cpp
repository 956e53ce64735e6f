/*
 * Inserts rows into one table, taking the values in the order of the field names given at
 * construction. A row passes from insert or insertStored to bindAndExec, which supplies a missing
 * push key, then to execRow, which picks the statement, and to bindRow, which converts, checks and
 * binds. After beginBulk, PostgreSQL rows go through COPY where they can, and SQLite runs with a
 * TriggersOff object in place. Call finish() after the last row, or abandonBulk() when a bulk
 * insert fails.
 */
#include "vtx/db/RowInserter.h"

#include "PostgresCopy.h"
#include "SqliteAutoNumber.h"
#include "SqliteHandle.h"
#include "SqliteStatement.h"
#include "ValueRange.h"
#include "vtx/db/TransactionScope.h"
#include "vtx/platform/Error.h"

#include <QSqlQuery>
#include <QUuid>

namespace vtx::db {

// A prepared INSERT: the driver's on PostgreSQL, the engine's own on SQLite, where the driver's per-row work
// would cost more than the insert itself.
class RowInserter::Statement {
public:
    virtual ~Statement() = default;
    virtual void bind(int index, const QVariant& value) = 0;
    // A raw sqlite3_value means something only to SQLite, so statements for PostgreSQL keep this
    // refusal.
    virtual void bind(int index, const sqlite3_value*) {
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("parameter %1 was given a value of another engine").arg(index + 1));
    }
    virtual void run() = 0;
    // Ends what the rows started; a prepared statement has nothing to end.
    virtual void finish() {}
};

namespace {

// Kept by the connection: inserts of a table one row at a time (insertRecord) would prepare and release it
// for every row. Its values are bound and run at once, so inserters of the same text share it.
class DriverStatement final : public RowInserter::Statement {
public:
    DriverStatement(const Database& db, const QString& sql) : db_(db), query_(db.kept(sql)) {}
    void bind(int index, const QVariant& value) override { query_->bindValue(index, value); }
    void run() override {
        db_.exec(*query_);
        // Ends the execution but leaves the query prepared for the next row.
        query_->finish();
    }

private:
    const Database& db_;
    std::shared_ptr<QSqlQuery> query_;
};

class EngineStatement final : public RowInserter::Statement {
public:
    EngineStatement(const Database& db, const QString& sql) : statement_(db, sql) {}
    void bind(int index, const QVariant& value) override { statement_.bind(index, value); }
    void bind(int index, const sqlite3_value* value) override { statement_.bind(index, value); }
    void run() override { statement_.step(); }

private:
    SqliteStatement statement_;
};

// Here run() merely closes a row; the COPY itself is complete only after finish().
class CopyStatement final : public RowInserter::Statement {
public:
    CopyStatement(const Database& db, const QString& table, const QStringList& columns)
        : copy_(db, table, columns) {}
    void bind(int index, const QVariant& value) override { copy_.put(index, value); }
    void run() override { copy_.endRow(); }
    void finish() override { copy_.finish(); }

private:
    PostgresCopy copy_;
};

} // namespace

// Fields are kept as pointers into the given table definition, which must therefore outlive the
// inserter.
RowInserter::RowInserter(Database& db, const TableDef& table, const QStringList& fieldNames,
                         const QString& physicalName)
    : db_(db), table_(table), physicalName_(physicalName.isEmpty() ? table.name : physicalName) {
    for (const QString& name : fieldNames) {
        const FieldDef* f = table.field(name);
        if (!f)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("table %1 has no field %2").arg(table.name, name));
        if (f->type == FieldType::AutoInc)
            autoIncAt_ = fields_.size();
        if (f->pushKey)
            pushKeyAt_ = fields_.size();
        fields_ << f;
    }
    // A push key the caller did not name goes last, so the caller's positions still hold: names A,
    // B with push key K give the fields A, B, K, and rows still come with two values.
    if (const FieldDef* key = table.pushKeyField(); key && pushKeyAt_ < 0) {
        pushKeyAt_ = fields_.size();
        pushKeyAdded_ = true;
        fields_ << key;
    }
}

// Defined here because the owned Statement type is incomplete in the header.
RowInserter::~RowInserter() = default;

// Keeps up to two statements, each prepared at first need. Leaving the auto number's column out
// lets the engine number the row, so rows with and without a number need different SQL.
RowInserter::Statement& RowInserter::statement(bool withAutoInc) {
    std::unique_ptr<Statement>& slot = withAutoInc ? withAutoInc_ : withoutAutoInc_;
    if (!slot) {
        QStringList columns, marks;
        for (int i = 0; i < fields_.size(); ++i) {
            if (i == autoIncAt_ && !withAutoInc)
                continue;
            columns << SqlDialect::quote(fields_[i]->name);
            marks << QStringLiteral("?");
        }
        // An empty column list is not valid SQL; it arises when the auto number is the sole field
        // and has no value.
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SqlDialect::quote(physicalName_))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(SqlDialect::quote(physicalName_), columns.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        if (db_.engine() == Engine::Sqlite)
            slot = std::make_unique<EngineStatement>(db_, sql);
        else
            slot = std::make_unique<DriverStatement>(db_, sql);
    }
    return *slot;
}

// Asked at the first row, as the table may be created after the inserter.
bool RowInserter::numbersFromCounter() {
    if (!counterChecked_) {
        // Set before the test, so that a negative answer is remembered as well.
        counterChecked_ = true;
        if (autoIncAt_ >= 0 && db_.engine() == Engine::Sqlite &&
            sqlite_autonumber::usesCounter(db_, physicalName_))
            counter_ = std::make_unique<sqlite_autonumber::Counter>(db_, physicalName_);
    }
    return counter_ != nullptr;
}

void RowInserter::insert(const QVariantList& values) {
    bindAndExec(values, true);
}

void RowInserter::insertStored(const QVariantList& values) {
    bindAndExec(values, false);
}

// Where passed holds a pointer, it is bound in place of the value at that position; an empty list
// means there are none.
void RowInserter::insertStored(const QVariantList& values, const QList<const sqlite3_value*>& passed) {
    bindAndExec(values, false, passed);
}

void RowInserter::bindAndExec(const QVariantList& values, bool convert,
                              const QList<const sqlite3_value*>& passed) {
    if (values.size() != fields_.size() - int(pushKeyAdded_))
        throw Error(ErrorCode::InvalidState, QStringLiteral("%1 values given for %2 fields of %3")
                                                 .arg(values.size())
                                                 .arg(fields_.size() - int(pushKeyAdded_))
                                                 .arg(table_.name));
    // A position with a raw value may hold an empty QVariant in values, so the key counts as given
    // if either list has it.
    const bool keyGiven = pushKeyAt_ < 0 || (!pushKeyAdded_ && (!values[pushKeyAt_].toString().isEmpty() ||
                                                                (!passed.isEmpty() && passed[pushKeyAt_])));
    if (keyGiven) {
        execRow(values, convert, passed);
        return;
    }
    QVariantList keyed = values;
    QList<const sqlite3_value*> keyedPassed = passed;
    if (pushKeyAdded_) {
        keyed << QVariant();
        // bindRow reads passed by field position, so a list that is not empty must grow along with
        // the values.
        if (!keyedPassed.isEmpty())
            keyedPassed << nullptr;
    }
    // Also replaces a key that was given as an empty text.
    keyed[pushKeyAt_] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    execRow(keyed, convert, keyedPassed);
}

void RowInserter::execRow(const QVariantList& values, bool convert,
                          const QList<const sqlite3_value*>& passed) {
    if (bulk_ && db_.engine() == Engine::Postgres) {
        // COPY cannot leave a column to its default row by row: a row without its auto number goes alone.
        if (autoIncAt_ < 0 || !values[autoIncAt_].isNull()) {
            bindRow(copyStatement(), values, convert, autoIncAt_ >= 0, passed);
            return;
        }
        // The connection cannot run another statement during a COPY. The next row that has its
        // number opens a new one, which keeps the rows in order.
        endCopy();
    }
    const bool fromCounter = numbersFromCounter();
    // With a counter the column is bound even for a null value, since the counter supplies the
    // number. Without one, null selects the statement that omits the column.
    const bool withAutoInc = autoIncAt_ >= 0 && (fromCounter || !values[autoIncAt_].isNull());
    Statement& s = statement(withAutoInc);
    // Within the caller's transaction the lock is the caller's, and the counter stays open until
    // finish(). Otherwise the row gets a transaction of its own.
    if (!fromCounter || db_.inTransaction()) {
        bindRow(s, values, convert, withAutoInc, passed);
        return;
    }
    // The counter is read and moved under the write lock that a transaction holds.
    TransactionScope row(db_);
    bindRow(s, values, convert, withAutoInc, passed);
    // Comes before the commit so that the counter is finished while the transaction still holds
    // the lock.
    finish();
    row.commit();
}

// The statement reads each value where it lies until the row is in: the caller's, or a converted one kept
// here.
void RowInserter::bindRow(Statement& s, const QVariantList& values, bool convert, bool withAutoInc,
                          const QList<const sqlite3_value*>& passed) {
    const SqlDialect& dialect = db_.dialect();
    // Sized in full beforehand: growing the list during the loop could move values already bound
    // by address.
    bound_.resize(fields_.size());
    // Counts parameters, not fields: if field 0 is an auto number left out, field 1 is bound as
    // parameter 0.
    int position = 0;
    for (int i = 0; i < fields_.size(); ++i) {
        if (i == autoIncAt_ && !withAutoInc)
            continue;
        // Raw values skip both conversion and range check, so the caller must have checked them.
        // An auto number passed this way would also bypass the counter.
        if (!passed.isEmpty() && passed[i]) {
            s.bind(position++, passed[i]);
            continue;
        }
        const QVariant* value = &values[i];
        const bool numbered = i == autoIncAt_ && counter_;
        if (convert || numbered) {
            QVariant stored = convert ? dialect.toStorage(*fields_[i], values[i]) : values[i];
            // The counter sees a number that was given as well; nullopt asks it to supply one.
            if (numbered)
                stored = qlonglong(counter_->take(
                    stored.isNull() ? std::nullopt : std::optional<std::int64_t>(stored.toLongLong())));
            bound_[position] = std::move(stored);
            value = &bound_[position];
        }
        // Tests the form that will be stored, after conversion and numbering, so a bad value stops
        // the row before it runs.
        requireInRange(table_, *fields_[i], *value);
        s.bind(position++, *value);
    }
    s.run();
}

// On PostgreSQL this only sets the mode; the COPY starts with the first row that can use it.
void RowInserter::beginBulk() {
    bulk_ = true;
    if (db_.engine() == Engine::Sqlite)
        triggersOff_ = std::make_unique<TriggersOff>(db_.connection());
}

// Drops the COPY without calling its finish(), and leaves the counter unfinished, as the caller is
// expected to roll back.
void RowInserter::abandonBulk() {
    copy_.reset();
    triggersOff_.reset();
    bulk_ = false;
}

// Lists every field, the auto number included, because execRow sends only rows that have their
// number. The names go in unquoted, unlike in statement().
RowInserter::Statement& RowInserter::copyStatement() {
    if (!copy_) {
        QStringList columns;
        for (const FieldDef* f : fields_)
            columns << f->name;
        copy_ = std::make_unique<CopyStatement>(db_, physicalName_, columns);
    }
    return *copy_;
}

void RowInserter::endCopy() {
    // Moved out first, so that copy_ is empty even if finish() throws and a later call does not
    // end the same COPY twice.
    if (const std::unique_ptr<Statement> copy = std::move(copy_))
        copy->finish();
}

// Needed after single inserts too, since a counter may be open without bulk mode. Rows sent
// through COPY are not in the table until this has succeeded.
void RowInserter::finish() {
    endCopy();
    triggersOff_.reset();
    bulk_ = false;
    if (counter_)
        counter_->finish();
}

// A map gives keys() and values() in the same key order, so names and values match: B=2, A=1
// yields A, B and 1, 2.
void insertRecord(Database& db, const TableDef& table, const QVariantMap& values,
                  const QString& physicalName) {
    RowInserter inserter(db, table, values.keys(), physicalName);
    inserter.insert(values.values());
    inserter.finish();
}

} // namespace vtx::db
