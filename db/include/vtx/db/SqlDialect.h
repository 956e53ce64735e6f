#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/TableStructure.h"

#include <QStringList>
#include <QVariant>
#include <optional>

namespace vtx::db {

enum class Engine { Sqlite, Postgres };

// Everything in which SQLite and PostgreSQL differ, and nothing else: type names, collation,
// row identity, auto numbers and how values are stored.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    static const SqlDialect& of(Engine engine);

    virtual Engine engine() const = 0;

    // "name" with embedded quotes doubled; every identifier in generated SQL goes through here.
    static QString quote(const QString& identifier);
    // Physical names of indexes are global per database, so they carry the table name.
    static QString physicalIndexName(const QString& table, const QString& index);

    virtual QString columnType(const FieldDef& field) const = 0;
    // Collation of text keys: Czech order, case-insensitive.
    virtual QString czechCollation() const = 0;
    QString collateCzech() const { return QStringLiteral(" COLLATE ") + quote(czechCollation()); }
    // Collation that compares exactly, for case-sensitive filters.
    virtual QString exactCollation() const = 0;
    QString collateExact() const { return QStringLiteral(" COLLATE ") + quote(exactCollation()); }

    // Column that identifies a row for edit and delete ("rowid" / a hidden identity column).
    virtual QString rowIdColumn() const = 0;
    virtual bool rowIdIsDeclared() const = 0;
    // Row identity of the row this connection inserted last into the table.
    virtual qint64 lastInsertedRowId(class Database& db, const QString& table) const = 0;

    // Statements that a database needs once before tables are created (collation, helper functions).
    virtual QStringList prepareDatabase() const = 0;
    QStringList createTable(const TableDef& table, const QString& physicalName) const;
    QStringList createIndexes(const TableDef& table, const QString& physicalName) const;
    // The DEFAULT expression of the field's catalogue default; nullopt when it has none.
    std::optional<QString> defaultExpression(const FieldDef& field) const;

    // The table's columns and indexes as the engine reports them.
    virtual TableStructure readStructure(const class Database& db, const QString& table) const = 0;
    // Statement that returns a table's unused space to the system; it runs outside any transaction. An empty
    // table name packs the whole database, and SQLite always packs the whole file.
    virtual QString packStatement(const QString& table) const = 0;
    // Statement that takes a table for the current transaction alone, failing at once as Busy when another
    // connection uses it; empty where beginning the transaction already took a lock that covers the table.
    virtual QString lockTableStatement(const QString& table) const = 0;
    // Statements that take the rows of a table for the current transaction alone, waiting at most waitMs for
    // another transaction that holds them, then failing as Busy; empty where beginning the transaction
    // already took a lock that covers them (SQLite's immediate transaction, whose wait is the connection's
    // busy timeout).
    virtual QStringList lockRowsStatements(const QString& table, int waitMs) const = 0;
    // The same for the rows that meet `where` (SQL with "?" for bound values).
    virtual QStringList lockRowsStatements(const QString& table, const QString& where, int waitMs) const = 0;

    // Auto-number counter: statement reading the last number issued, and statements setting it.
    // Both take the table name and the field name as bound values where the engine allows it.
    virtual std::int64_t lastAutoInc(class Database& db, const QString& table,
                                     const QString& field) const = 0;
    virtual void setLastAutoInc(class Database& db, const QString& table, const QString& field,
                                std::int64_t value) const = 0;
    // What the engine keeps under a table's name beside the table (SQLite: the auto-number trigger and
    // counter) follows a rename and goes with a drop; PostgreSQL keeps it in the table itself.
    virtual void tableRenamed(class Database& db, const TableDef& table, const QString& from,
                              const QString& to) const = 0;
    virtual void tableDropped(class Database& db, const QString& table) const = 0;

    // Values cross into and out of the engine through these, by the catalogue type of the field.
    virtual QVariant toStorage(const FieldDef& field, const QVariant& value) const = 0;
    // A value as the engine gives it that isNormalized accepts comes out of fromStorage unchanged.
    virtual QVariant fromStorage(const FieldDef& field, const QVariant& stored) const = 0;
    // The column as a copy between tables reads it: dates and times come as the text that toStorage gives,
    // on every engine, so that they move between engines without a round trip through the program's types.
    virtual QString readColumn(const FieldDef& field) const = 0;

protected:
    virtual QString autoIncColumn(const FieldDef& field) const = 0;
    virtual QStringList afterCreate(const TableDef& table, const QString& physicalName) const = 0;
    virtual QString literal(const FieldDef& field, const QString& value) const = 0;
};

// Converts a value to the C++ type that a field of this type holds: text cut to size, QDate, QDateTime,
// QTime, qint64, bool, double, Currency, QByteArray. A null or empty variant stays null. Raises an
// Error when the value cannot become the type.
QVariant normalizeValue(const FieldDef& field, const QVariant& value);
// The C++ type that normalizeValue gives for a field of this type.
QMetaType normalizedType(FieldType type);
// Whether normalizeValue would give the (non-null) value back as it is.
bool isNormalized(const FieldDef& field, const QVariant& value);

} // namespace vtx::db
