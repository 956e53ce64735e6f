#pragma once

#include "SqliteStatement.h"

#include <QList>
#include <QVariantList>
#include <optional>

namespace vtx::db {

class RecordCopier;

// The function by which the table's rows are compared, on each SQLite connection.
void registerRowKept(sqlite3* handle);

// A copy that replaces the rows of a SQLite table without writing the rows it would write again: the table's
// rows are read in rowid order alongside the rows copied, in the order they come. While the two agree the
// table's row stays; at the first that differs, it and every later row of the table are deleted, and the
// copy writes from there on. A copy of rows that did not change then writes nothing, and one that changed
// ends with the same rows as a copy into the emptied table. Only where the copy writes every field of the
// table: a field it leaves to its default could hold anything in a kept row.
class LeadingRowsKept {
public:
    LeadingRowsKept(const Database& target, const QString& targetTable, const RecordCopier& copier);

    static bool possible(const Database& target, const RecordCopier& copier);

    // Whether the copy's next row (values as stored, or as the engine passes them where `passed` has one)
    // equals the table's next row, which then stays. After the first that does not, always false: the copy
    // writes the row.
    bool keeps(const QVariantList& values, const QList<const sqlite3_value*>& passed);
    // The copy has no more rows, or one that differs: the table's rows after the kept ones go.
    void dropRest();

    // The copy's row that the table's next row is compared with.
    struct CopiedRow {
        const QVariantList* values = nullptr;
        const QList<const sqlite3_value*>* passed = nullptr;
    };

private:
    const Database& target_;
    QString table_;
    QString select_;
    std::optional<SqliteStatement> rows_; // prepared at the first row, once the copy has begun
    CopiedRow row_;
    std::optional<qint64> lastKept_; // rowid
    bool matching_ = true;
};

} // namespace vtx::db
