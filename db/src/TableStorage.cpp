/*
 * Builds and runs the SQL that selects, reads and edits the rows of one table. A selection takes
 * one of two paths through selectSql(): selectIds() returns the ordered row ids, whose values
 * fetch() loads later in batches, while readForward() streams the values themselves in the same
 * order. Both turn engine values into the form their fields expect before a caller sees them. Text
 * and parameters are built side by side, so each "?" must be appended in the same order as its
 * value. Fetch queries stay prepared between calls until they are displaced or discard() drops
 * them.
 */
#include "TableStorage.h"

#include "PostgresStream.h"
#include "RowCopy.h"
#include "ValueRange.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

// Keeps references to db and table, so both must outlive this object. The physical name is kept
// unquoted as well, because insert() passes it on in that form.
TableStorage::TableStorage(Database& db, const TableDef& table, const QString& physicalName)
    : db_(db), table_(table), physicalName_(physicalName), quotedTable_(SqlDialect::quote(physicalName)),
      rowId_(SqlDialect::quote(db.dialect().rowIdColumn())) {
}

QString TableStorage::column(int index) const {
    return SqlDialect::quote(table_.fields[index].name);
}

// Appends exactly as many values to params as the returned text has question marks, in the same
// order: none for null, two for a prefix, otherwise one.
QString TableStorage::condition(const FieldCondition& c, QVariantList& params) const {
    const FieldDef& field = table_.fields[c.column];
    // Null needs its own form: in SQL "= NULL" is never true, so a bound null would find no row.
    if (c.value.isNull())
        return column(c.column) + QStringLiteral(" IS NULL");
    // Memo is tested apart from isText() so that memo fields too are compared as text, with a
    // collation.
    if (!isText(field.type) && field.type != FieldType::Memo) {
        params << db_.dialect().toStorage(field, c.value);
        return column(c.column) + QStringLiteral(" = ?");
    }
    const QString collation = c.czech ? db_.dialect().collateCzech() : db_.dialect().collateExact();
    const QString text = c.value.toString();
    if (c.prefix) {
        // LIKE is not allowed on the nondeterministic collation of PostgreSQL keys; a cut compares alike.
        params << qlonglong(text.size()) << text;
        // The prefix "abc" binds 3 and "abc", so the first three characters of the column are
        // compared under the chosen collation.
        return QStringLiteral("substr(%1, 1, ?)%2 = ?").arg(column(c.column), collation);
    }
    params << text;
    return column(c.column) + collation + QStringLiteral(" = ?");
}

QString TableStorage::selectSql(const RowSelection& selection, const QStringList& columns,
                                QVariantList& params) const {
    QStringList where;
    for (const FieldCondition& c : selection.conditions)
        where << condition(c, params);
    if (selection.filter && !selection.filter->isEmpty()) {
        // The filter's values must follow those of the conditions, as its text does. The
        // parentheses keep an OR inside it from escaping the ANDs around it.
        const FilterExpression::Sql filter = selection.filter->toSql(table_, db_.dialect(), selection.today);
        where << QLatin1Char('(') + filter.where + QLatin1Char(')');
        params << filter.params;
    }
    QStringList order;
    for (const OrderKey& key : selection.order) {
        const FieldDef& field = table_.fields[key.column];
        const QString collation = isText(field.type) ? db_.dialect().collateCzech() : QString();
        // The place of nulls is spelled out because the engines' defaults differ: SQLite sorts
        // null as the smallest value, PostgreSQL as the largest. Here it counts as smallest in
        // both directions.
        order << column(key.column) + collation +
                     (key.descending ? QStringLiteral(" DESC NULLS LAST")
                                     : QStringLiteral(" ASC NULLS FIRST"));
    }
    // The row id settles ties, so rows with equal keys keep one definite order, and a selection
    // without keys is still ordered.
    order << rowId_;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quotedTable_);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

QList<qint64> TableStorage::selectIds(const RowSelection& selection) {
    QVariantList params;
    // Stands before the calls that use params, since selectSql() fills the list; nested among
    // their arguments it could run too late, as C++ leaves the order of evaluation open.
    const QString sql = selectSql(selection, {rowId_}, params);
    if (db_.engine() == Engine::Postgres)
        return postgresKeys(db_, sql, params);
    const std::unique_ptr<RowReader> rows = selectRows(db_, sql, params);
    QList<qint64> ids;
    while (rows->next())
        ids << rows->integer(0);
    return ids;
}

namespace {

// The engine's values of a forward read normalized for their fields, as the dataset gives them.
class NormalizedRows final : public RowReader {
public:
    NormalizedRows(std::unique_ptr<RowReader> rows, const SqlDialect& dialect, QList<const FieldDef*> fields)
        : rows_(std::move(rows)), dialect_(dialect), fields_(std::move(fields)) {}

    void run(const QVariantList& params) override { rows_->run(params); }
    bool next() override { return rows_->next(); }
    // Column counts within the columns read, not within the table; fields_ is in that same order.
    // A null of any type becomes an invalid QVariant. integer() and engineValue() bypass this
    // conversion.
    QVariant value(int column) const override {
        QVariant stored = rows_->value(column);
        if (stored.isNull())
            return {};
        const FieldDef& field = *fields_[column];
        return isNormalized(field, stored) ? stored : dialect_.fromStorage(field, stored);
    }
    qint64 integer(int column) const override { return rows_->integer(column); }
    const SqliteStatement* engineStatement() const override { return rows_->engineStatement(); }
    EngineValue engineValue(int column) const override { return rows_->engineValue(column); }

private:
    std::unique_ptr<RowReader> rows_;
    const SqlDialect& dialect_;
    QList<const FieldDef*> fields_;
};

} // namespace

// The dialect chooses how each column is written for reading, unlike fetch(), which names the
// plain column. The reader keeps pointers into the table definition and a reference to the
// dialect, so it must not outlive them.
std::unique_ptr<RowReader> TableStorage::readForward(const RowSelection& selection, const QList<int>& read) {
    QStringList columns;
    QList<const FieldDef*> fields;
    for (int i : read) {
        columns << db_.dialect().readColumn(table_.fields[i]);
        fields << &table_.fields[i];
    }
    QVariantList params;
    const QString sql = selectSql(selection, columns, params);
    return std::make_unique<NormalizedRows>(streamRows(db_, sql, params), db_.dialect(), std::move(fields));
}

namespace {

// The most ids one run of a fetch takes: well below the engines' limit of bound parameters.
constexpr qsizetype kMostIds = 8192;
// Fetch queries kept prepared: a walk uses one or two, a grid a few more.
constexpr qsizetype kKeptQueries = 4;

// Queries take the ids in a few fixed counts, so that a walk runs one prepared query again and again; the
// places beyond the ids given repeat the first.
qsizetype placesFor(qsizetype ids) {
    qsizetype places = 1;
    while (places < ids)
        places *= 2;
    return places;
}

} // namespace

// The order of columns is part of the match, since callers read results by position. The reference
// holds until the query is displaced or discarded; growth of the vector moves only the pointers.
RowReader& TableStorage::fetchQuery(const QList<int>& read, qsizetype places) {
    for (FetchQuery& query : fetchQueries_)
        if (query.places == places && query.columns == read)
            return *query.rows;
    QStringList columns{rowId_};
    for (int i : read)
        columns << column(i);
    QStringList marks(places, QStringLiteral("?"));
    // Drops the query prepared first, not the one unused for longest, before adding the new one.
    if (fetchQueries_.size() >= kKeptQueries)
        fetchQueries_.erase(fetchQueries_.begin());
    fetchQueries_.push_back({read, places,
                             prepareRows(db_, QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                                                  .arg(columns.join(QStringLiteral(", ")), quotedTable_,
                                                       rowId_, marks.join(QStringLiteral(", "))))});
    return *fetchQueries_.back().rows;
}

// Ids without a row are absent from the result and repeated ids give one entry, so callers must
// look rows up by id. Values follow the order of `read`.
QHash<qint64, QVariantList> TableStorage::fetch(const QList<qint64>& ids, const QList<int>& read) {
    QHash<qint64, QVariantList> rows;
    rows.reserve(ids.size());
    const SqlDialect& dialect = db_.dialect();
    for (qsizetype start = 0; start < ids.size(); start += kMostIds) {
        const qsizetype count = std::min(kMostIds, ids.size() - start);
        const qsizetype places = placesFor(count);
        // With 5 ids in 8 places, the last three places keep the first id of the batch; repeats
        // inside IN add no rows.
        QVariantList params(places, qlonglong(ids[start]));
        for (qsizetype i = 1; i < count; ++i)
            params[i] = qlonglong(ids[start + i]);
        RowReader& found = fetchQuery(read, places);
        found.run(params);
        while (found.next()) {
            // Most fields of a wide table are empty: a null stays the row's default value, unconverted.
            QVariantList row(read.size());
            QVariant* values = row.data();
            for (qsizetype i = 0; i < read.size(); ++i) {
                // Column 0 is the row id, so field i of the row sits at i + 1.
                QVariant stored = found.value(int(i) + 1);
                if (stored.isNull())
                    continue;
                const FieldDef& field = table_.fields[read[i]];
                values[i] =
                    isNormalized(field, stored) ? std::move(stored) : dialect.fromStorage(field, stored);
            }
            rows.insert(found.integer(0), std::move(row));
        }
    }
    return rows;
}

// Both lists are indexed by table field; only assigned fields are named to the inserter.
qint64 TableStorage::insert(const QVariantList& values, const QList<bool>& assigned) {
    QStringList names;
    QVariantList given;
    for (int i = 0; i < table_.fields.size(); ++i) {
        if (assigned[i]) {
            names << table_.fields[i].name;
            given << values[i];
        }
    }
    RowInserter inserter(db_, table_, names, physicalName_);
    inserter.insert(given);
    inserter.finish();
    // Must follow finish() directly: another insert on this connection could change the id
    // reported.
    return db_.dialect().lastInsertedRowId(db_, physicalName_);
}

void TableStorage::update(qint64 id, const QVariantList& values, const QList<bool>& changed) {
    QStringList assignments;
    QVariantList params;
    for (int i = 0; i < table_.fields.size(); ++i) {
        if (changed[i]) {
            assignments << column(i) + QStringLiteral(" = ?");
            const QVariant stored = db_.dialect().toStorage(table_.fields[i], values[i]);
            // Checks the storage form before anything is executed, so a value out of range leaves
            // the whole row untouched.
            requireInRange(table_, table_.fields[i], stored);
            params << stored;
        }
    }
    if (assignments.isEmpty())
        return;
    // The id comes last because its question mark stands in WHERE, after those of SET.
    params << qlonglong(id);
    QSqlQuery q = db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                               .arg(quotedTable_, assignments.join(QStringLiteral(", ")), rowId_),
                           params);
    // Saying nothing here would report a lost edit as saved.
    if (q.numRowsAffected() == 0)
        throw Error(ErrorCode::NotFound,
                    QStringLiteral("the record of %1 was deleted meanwhile; the change was not saved")
                        .arg(table_.name));
}

// Unlike update(), a row that is already gone raises nothing.
void TableStorage::remove(qint64 id) {
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedTable_, rowId_), {qlonglong(id)})
        .finish();
}

} // namespace vtx::db
