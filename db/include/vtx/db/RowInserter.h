#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

struct sqlite3_value;

namespace vtx::db {

class TriggersOff;
namespace sqlite_autonumber {
class Counter;
}

// Inserts rows of one table through one prepared statement. Values are converted by field type (text cut to
// its size); a number out of its field's range raises. An unset auto number gets the next number: on
// SQLite from the table's counter, read once per transaction; elsewhere from the engine. A push key that is
// not named or left empty gets a new UUID.
class RowInserter {
public:
    // fieldNames are catalogue names of `table` (any case); an unknown name raises.
    RowInserter(Database& db, const TableDef& table, const QStringList& fieldNames,
                const QString& physicalName = {});
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    void insert(const QVariantList& values);
    // Values already in the engine's storage form (SqlDialect::toStorage), as a copy between tables has them.
    void insertStored(const QVariantList& values);
    // The same on SQLite, where a non-null `passed` at a position is bound instead of the value: as another
    // statement of the engine read it, unchecked, so the caller has made sure that it fits the field; never
    // at the auto number, which the inserter may have to give.
    void insertStored(const QVariantList& values, const QList<const sqlite3_value*>& passed);
    // Ends this inserter's numbering in the caller's transaction: call it before the transaction ends. The
    // counter moves past every number used, also where the rows went in without the engine's triggers, and
    // rows of a later transaction are numbered from the counter as it is then.
    void finish();
    // Many rows are to come, until finish(). On SQLite they go in without the database's triggers (the layer
    // numbers them itself; with a trigger on the table the engine would keep a statement journal of each
    // row's pages), so nothing else may write on the connection meanwhile. On PostgreSQL they stream with
    // COPY (a row without its auto number goes alone), so nothing else may run on the connection meanwhile.
    void beginBulk();
    // Leaves bulk mode after a failure, so that the caller can roll back; on PostgreSQL the rows streamed
    // since beginBulk() are dropped, which fails the caller's transaction.
    void abandonBulk();

    class Statement; // the engine's prepared INSERT

private:
    Statement& statement(bool withAutoInc);
    void bindAndExec(const QVariantList& values, bool convert,
                     const QList<const sqlite3_value*>& passed = {});
    void execRow(const QVariantList& values, bool convert, const QList<const sqlite3_value*>& passed);
    void bindRow(Statement& statement, const QVariantList& values, bool convert, bool withAutoInc,
                 const QList<const sqlite3_value*>& passed);
    bool numbersFromCounter();
    Statement& copyStatement();
    void endCopy();

    Database& db_;
    const TableDef& table_;
    QString physicalName_;
    QList<const FieldDef*> fields_;
    int autoIncAt_ = -1;
    int pushKeyAt_ = -1;
    bool pushKeyAdded_ = false; // the caller did not name the push key: its values come one short
    std::unique_ptr<Statement> withAutoInc_;
    std::unique_ptr<Statement> withoutAutoInc_;
    std::unique_ptr<sqlite_autonumber::Counter> counter_; // SQLite tables that number through the counter
    bool counterChecked_ = false;
    QVariantList bound_; // the current row's converted values
    bool bulk_ = false;
    std::unique_ptr<Statement> copy_;          // PostgreSQL rows streaming in
    std::unique_ptr<TriggersOff> triggersOff_; // SQLite rows going in without the trigger
};

// One row by field name; fields not named keep their defaults.
void insertRecord(Database& db, const TableDef& table, const QVariantMap& values,
                  const QString& physicalName = {});

} // namespace vtx::db
