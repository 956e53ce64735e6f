#include "RowCopy.h"
#include "vtx/db/Structure.h"
#include "vtx/db/TransactionScope.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

namespace {

// The old table as a catalogue table, so that its values convert by their own types; columns of foreign types
// cannot be read that way and are reported.
TableDef catalogueOf(const SqlDialect& dialect, const QString& name, const TableStructure& s,
                     QList<CopyMisfit>& foreign) {
    TableDef def;
    def.name = name;
    for (const ColumnInfo& c : s.columns) {
        if (const auto f = fieldOfColumn(dialect, c))
            def.fields << *f;
        else
            foreign << CopyMisfit{c.name, QStringLiteral("type %1 cannot be read").arg(c.type)};
    }
    return def;
}

// Work records of the old form carry a 30-character work-order number; it is made anew from the machine, the
// maintenance kind and the number.
RowAdjust workOrderNumbers(const SqlDialect& dialect, const QString& table, const TableDef& old,
                           const RecordCopier& copier) {
    static const QString target = QStringLiteral("CisPracPri");
    if (table.compare(QLatin1String("Udrzby"), Qt::CaseInsensitive) != 0 &&
        table.compare(QLatin1String("UdrzbyA"), Qt::CaseInsensitive) != 0)
        return {};
    const FieldDef* oldField = old.field(target);
    const int position = copier.targetPosition(target);
    if (!oldField || !isText(oldField->type) || oldField->size != 30 || position < 0)
        return {};
    QList<int> parts;
    for (const char* part : {"EvidCisloStroje", "DruhUdrzby", "ProfPC"})
        parts << old.fieldIndex(QLatin1String(part));
    const FieldDef& newField = *copier.target().field(target);
    return {{position},
            [&dialect, &old, &newField, parts, position](const SourceRow& row, QVariantList& targetRow) {
                QStringList texts;
                for (int i : parts)
                    texts << (i < 0 ? QString()
                                    : dialect.fromStorage(old.fields[i], row.value(i)).toString());
                targetRow[position] = dialect.toStorage(newField, texts.join(QLatin1Char('/')));
            }};
}

void carryAutoNumber(Database& db, const TableDef& table, const TableStructure& old, const QString& from,
                     const QString& to) {
    const FieldDef* field = table.autoIncField();
    if (!field)
        return;
    for (const ColumnInfo& c : old.columns) {
        if (c.autoIncrement) {
            const SqlDialect& dialect = db.dialect();
            dialect.setLastAutoInc(db, to, field->name, dialect.lastAutoInc(db, from, c.name));
            return;
        }
    }
}

} // namespace

CopyReport rebuildTable(Database& db, const TableDef& table, const QString& physicalName,
                        const CopyProgress& progress) {
    const QString name = physicalName.isEmpty() ? table.name : physicalName;
    if (!db.tableExists(name))
        throw Error(ErrorCode::NotFound, QStringLiteral("The table does not exist"));
    const SqlDialect& dialect = db.dialect();
    const QString rebuilt = name + QStringLiteral("_new");
    const TableStructure structure = dialect.readStructure(db, name);
    CopyReport report;
    const TableDef old = catalogueOf(dialect, name, structure, report.unmatched);
    const RecordCopier copier(old, table);
    report.unmatched << copier.unmatched();
    const qint64 total = progress ? countRows(db, name) : 0;

    db.ensurePrepared();
    // Statements outlive the transaction: PostgreSQL cannot free them inside a failed one.
    RowInserter inserter(db, table, copier.targetFields(), rebuilt);
    std::unique_ptr<RowReader> rows;
    TransactionScope work(db);
    // A table that another connection uses is left alone (Busy) rather than waited for.
    if (const QString lock = dialect.lockTableStatement(name); !lock.isEmpty())
        db.exec(lock).finish();
    dropTable(db, rebuilt); // left by an interrupted rebuild
    for (const QString& sql : dialect.createTable(table, rebuilt))
        db.exec(sql).finish();
    carryAutoNumber(db, table, structure, name, rebuilt);
    rows = selectRows(db, selectEveryField(old, name, dialect));
    copyRows(db, *rows, copier, db, inserter, total, progress, report,
             workOrderNumbers(dialect, name, old, copier));
    rows.reset();
    dropTable(db, name);
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                .arg(SqlDialect::quote(rebuilt), SqlDialect::quote(name)))
        .finish();
    dialect.tableRenamed(db, table, rebuilt, name);
    // Indexes come last: under their final names, and built once instead of row by row.
    for (const QString& sql : dialect.createIndexes(table, name))
        db.exec(sql).finish();
    work.commit();
    return report;
}

} // namespace vtx::db
