#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace vtx::db {

// A source field, or one value of it, that could not be copied.
struct CopyMisfit {
    QString field; // source field name
    QString reason;
};

struct SkippedValue {
    qint64 row = 0; // 1-based, in reading order
    QString field;
    QString reason;
};

struct CopyReport {
    qint64 rows = 0;
    QList<CopyMisfit> unmatched; // source fields without a target field
    QList<SkippedValue> skipped; // values that did not convert; their target field kept its default
};

// Called after each copied row with the rows done and the rows in all; may throw to abort (and roll back). It
// must not use the target database, into which the rows stream meanwhile (RowInserter::beginBulk).
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Moves rows between two tables whose fields correspond by name, compared without regard to case. The pairs
// are found once; each row is then converted to the target's types, text cut to the target's size. A value
// that does not convert, or a number out of the target field's range, is replaced by the target field's
// default (null when it has none) and reported.
class RecordCopier {
public:
    RecordCopier(const TableDef& source, const TableDef& target);

    const TableDef& source() const { return source_; }
    const TableDef& target() const { return target_; }
    // Target fields that receive a value, in the order of convert()'s result.
    QStringList targetFields() const;
    int targetPosition(const QString& targetField) const; // -1 when it receives no value
    const QList<CopyMisfit>& unmatched() const { return unmatched_; }
    // The pair at a position of convert()'s result: its source field's position, its target field, and
    // whether a value that one engine stores for the source goes over unchanged (only text cut, numbers range
    // checked).
    int sourcePosition(int position) const { return pairs_[position].source; }
    const FieldDef& targetField(int position) const { return target_.fields[pairs_[position].target]; }
    bool keepsStoredValue(int position) const { return pairs_[position].sameStorageKind; }

    // row: values of every source field in source order, as the program holds them (see normalizeValue).
    QVariantList convert(const QVariantList& row, QList<CopyMisfit>& misfits) const;
    // The same with values as `from` stores them, into values as `to` stores them. `out` is reused between
    // rows.
    void convertStored(const QVariantList& row, const SqlDialect& from, const SqlDialect& to,
                       QVariantList& out, QList<CopyMisfit>& misfits) const;
    // One value of the source field of `position`, likewise.
    QVariant convertStoredValue(int position, const QVariant& value, const SqlDialect& from,
                                const SqlDialect& to, QList<CopyMisfit>& misfits) const;

private:
    struct Pair {
        int source; // positions in source_.fields and target_.fields
        int target;
        QVariant fallback; // the target's default as the program holds it
        bool sameStorageKind;
    };
    QVariant convertOne(const Pair& pair, const QVariant& value, const SqlDialect* from, const SqlDialect* to,
                        QList<CopyMisfit>& misfits) const;

    TableDef source_;
    TableDef target_;
    QList<Pair> pairs_;
    QList<CopyMisfit> unmatched_;
};

// Inserts one row of `source` (values of all its fields in order) into targetDef's table under physicalName
// (the table's own name when empty). Returns the fields that did not fit: those without a target and
// unconverted values.
QList<CopyMisfit> copyRecord(const TableDef& source, const QVariantList& row, Database& target,
                             const TableDef& targetDef, const QString& physicalName = {});

// A row as read: the source table's fields by their index, as the source stores them.
class SourceRow {
public:
    virtual ~SourceRow() = default;
    virtual QVariant value(int field) const = 0;
};
// Whether a row as read is copied, for conditions the engine cannot be given. It reads only the fields it
// needs, so the rest of the row may pass to the target without being taken apart.
using RowCondition = std::function<bool(const SourceRow& row)>;
// Target values taken from elsewhere than their namesake fields: `set` changes the converted row (stored
// form) at the given positions of RecordCopier::targetFields(), reading the row as read. The rest of the row
// may pass to the target without being taken apart.
struct RowAdjust {
    QList<int> positions;
    std::function<void(const SourceRow& sourceRow, QVariantList& targetRow)> set;
    explicit operator bool() const { return bool(set); }
};
// Called after each row read, copied or not, with the rows read and copied so far; may throw to abort.
using RowTicker = std::function<void(qint64 read, qint64 copied)>;

struct TableCopyOptions {
    QString where;       // condition on the source table without "WHERE"; values only through params
    QVariantList params; // bound to the condition's "?" in order
    bool emptyTargetFirst = false;
    // With emptyTargetFirst, into a SQLite table whose every field the copy writes: the target's leading rows
    // that equal, in rowid order, the rows the copy brings in its order stay as they are, and only the rows
    // from the first difference on are deleted and written. A copy of unchanged rows then writes nothing.
    bool keepUnchangedRows = false;
    CopyProgress progress; // costs a count of the source rows first
    RowAdjust adjust;      // values the target takes from elsewhere than its namesake field
    RowCondition take;     // rows it refuses are read and not copied
    RowTicker afterRow;    // needs no count first
};

// Copies every source row (or those of the condition) into the target table in one transaction of the target:
// its own, or a savepoint inside the caller's. Nothing is written when any row fails.
CopyReport copyTable(Database& source, const QString& sourceTable, const TableDef& sourceDef,
                     Database& target, const QString& targetTable, const TableDef& targetDef,
                     const TableCopyOptions& options = {});

} // namespace vtx::db
