#include "SqliteAutoNumber.h"
#include "SqliteHandle.h"
#include "StructureReaders.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"

#include <sqlite3.h>

namespace vtx::db {

namespace {

// The texts of the table's triggers, where its auto number shows.
QStringList triggersOf(const Database& db, const QString& table) {
    QSqlQuery q =
        db.exec(QStringLiteral(
                    "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE"),
                {table});
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString();
    return texts;
}

// Collation and AUTOINCREMENT are not in table_info; the column metadata of the library has both.
void readColumnMetadata(const Database& db, const QString& table, const QStringList& triggers,
                        ColumnInfo& column) {
    const char* collation = nullptr;
    int autoIncrement = 0;
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.name.toUtf8();
    // No database name is given, so the engine searches the attached ones too. The collation it
    // returns is its own memory, copied into a QString below and not freed here.
    const int rc = sqlite3_table_column_metadata(sqliteHandle(db.connection()), nullptr,
                                                 tableName.constData(), columnName.constData(), nullptr,
                                                 &collation, nullptr, nullptr, &autoIncrement);
    if (rc != SQLITE_OK)
        throw Error(
            ErrorCode::Structure,
            QStringLiteral("%1: no metadata for column %2 of %3").arg(db.description(), column.name, table));
    if (autoIncrement != 0) {
        // The older form of an auto number: the row identity itself, which cannot repeat a number.
        column.type = QStringLiteral("INTEGER PRIMARY KEY");
        column.autoIncrement = true;
    } else {
        // The whole text must equal what trigger() builds for this column, letter case aside; a
        // trigger that differs in anything else does not make the column an auto number.
        column.autoIncrement =
            triggers.contains(sqlite_autonumber::trigger(table, column.name), Qt::CaseInsensitive);
    }
    const QString name = QString::fromUtf8(collation);
    // BINARY is the engine's default and is kept as an empty name, which compareStructure()
    // expects for fields without a collation of their own.
    column.collation = name.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0 ? QString() : name;
}

} // namespace

TableStructure readSqliteStructure(const Database& db, const QString& table) {
    TableStructure s;
    QSqlQuery columns = db.exec(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?) ORDER BY cid"),
        {table});
    while (columns.next()) {
        ColumnInfo c;
        c.name = columns.value(0).toString();
        c.type = columns.value(1).toString();
        c.notNull = columns.value(2).toInt() != 0;
        // Null means that the column has no DEFAULT clause; an explicit DEFAULT NULL arrives as
        // the text NULL and is kept.
        if (!columns.value(3).isNull())
            c.defaultValue = columns.value(3).toString();
        s.columns << c;
    }
    const QStringList triggers = triggersOf(db, table);
    for (ColumnInfo& c : s.columns)
        readColumnMetadata(db, table, triggers, c);

    // Origin 'c' means made by CREATE INDEX; the indexes the engine builds for UNIQUE and PRIMARY
    // KEY constraints are left out.
    QSqlQuery indexes = db.exec(
        QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY name"),
        {table});
    while (indexes.next())
        s.indexes << IndexInfo{indexes.value(0).toString(), {}, indexes.value(1).toInt() != 0};
    // The condition key = 1 drops the row identity that the engine appends to an index, and seqno
    // keeps the keys in their order, which matters when they are compared.
    for (IndexInfo& ix : s.indexes) {
        QSqlQuery keys = db.exec(
            QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
            {ix.name});
        while (keys.next())
            ix.keys << IndexField{keys.value(0).toString(), keys.value(1).toInt() != 0};
    }
    return s;
}

} // namespace vtx::db
