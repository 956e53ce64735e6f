/*
 * Turns table definitions into DDL and carries field values between the program and two engines,
 * SQLite and PostgreSQL. createTable, defaultExpression and createIndexes fix the form of the
 * statements and call virtual methods for what differs: column types, literals, automatic numbers.
 * Values pass through normalizeValue both ways: toStorage normalizes first and then converts to
 * the engine's form, fromStorage goes back to the program's types. The dialects hold no state, so
 * SqlDialect::of shares one object of each. On PostgreSQL the statements of prepareDatabase must
 * have run before those of createTable, and createIndexes needs the finished table.
 */
#include "vtx/db/SqlDialect.h"

#include "SqlLiteral.h"
#include "SqliteAutoNumber.h"
#include "StructureReaders.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"

#include <QDateTime>
#include <algorithm>

namespace vtx::db {

namespace {

// Zero-padded, largest unit first, so stored text sorts in time order. PostgresDialect::readColumn
// spells the same layouts in to_char patterns; a change here has to be made there too.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");

// Does not return, which lets the callers go on after a failed check without a branch of their
// own.
[[noreturn]] void badValue(const FieldDef& field, const QVariant& value) {
    throw Error(ErrorCode::General, QStringLiteral("value \"%1\" does not fit field %2 (%3)")
                                        .arg(value.toString(), field.name, field.typeCode()));
}

bool isTrueText(const QString& s) {
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
bool isFalseText(const QString& s) {
    return s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// Literal of a catalogue default; only numbers, booleans and quoted text can reach the DDL.
QString defaultLiteral(const FieldDef& field, const QString& value, const QString& trueText,
                       const QString& falseText) {
    // A case that finds no fitting literal breaks out to the throw at the end. Types without a
    // literal form here, such as dates and blobs, land there as well, so a default on them stops
    // table creation with a Catalogue error.
    switch (field.type) {
    case FieldType::Boolean:
        if (isTrueText(value))
            return trueText;
        if (isFalseText(value))
            return falseText;
        break;
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::Byte:
    case FieldType::Word16:
    case FieldType::Word32:
    case FieldType::Int16:
    case FieldType::Int32: {
        bool ok = false;
        // The result is dropped, since the call just tests that the text is a number in C
        // notation: "1.5" passes, "1,5" does not. The text itself then goes into the DDL as
        // written.
        value.toDouble(&ok);
        if (ok)
            return field.type == FieldType::Currency ? QString() : value;
        break;
    }
    default:
        // Cut first, quoted after, so doubled quotes do not count towards the size and no pair is
        // split: with size 5, "O'Neill" becomes 'O''Nei'.
        if (isText(field.type) || field.type == FieldType::Memo)
            return quoteLiteral(value.left(isText(field.type) ? field.size : value.size()));
    }
    throw Error(ErrorCode::Catalogue,
                QStringLiteral("default \"%1\" does not fit field %2").arg(value, field.name));
}

// Dates and times travel as fixed-format text on both engines, never through the machine's locale or zone;
// every other value goes as it is.
QVariant temporalAsText(const FieldDef& f, const QVariant& v) {
    switch (f.type) {
    case FieldType::DateTime:
        return v.toDateTime().toString(kDateTimeFormat);
    case FieldType::Date:
        return v.toDate().toString(kDateFormat);
    case FieldType::Time:
        return v.toTime().toString(kTimeFormat);
    default:
        return v;
    }
}

class SqliteDialect final : public SqlDialect {
public:
    Engine engine() const override { return Engine::Sqlite; }

    // SQLite derives a column's affinity from words in the type name. "CURRENCY_INT" contains INT
    // and so keeps whole numbers; DATETIME, DATE and TIME get numeric affinity, which leaves text
    // like "2024-03-05" alone because it is no number. The sizes are not enforced by the engine;
    // normalizeValue cuts the text.
    QString columnType(const FieldDef& f) const override {
        switch (f.type) {
        case FieldType::ShortString:
            return QStringLiteral("VARCHAR(%1)").arg(f.size);
        case FieldType::NullString:
            return QStringLiteral("NVARCHAR(%1)").arg(f.size);
        case FieldType::Boolean:
            return QStringLiteral("BOOLEAN");
        case FieldType::Byte:
            return QStringLiteral("TINYINT");
        case FieldType::Word16:
            return QStringLiteral("UNSIGNED SMALLINT");
        case FieldType::Word32:
            return QStringLiteral("UNSIGNED INTEGER");
        case FieldType::Int16:
            return QStringLiteral("SMALLINT");
        case FieldType::Int32:
        case FieldType::AutoInc:
            return QStringLiteral("INTEGER");
        case FieldType::Double:
            return QStringLiteral("DOUBLE");
        case FieldType::Currency:
            return QStringLiteral("CURRENCY_INT");
        case FieldType::DateTime:
            return QStringLiteral("DATETIME");
        case FieldType::Date:
            return QStringLiteral("DATE");
        case FieldType::Time:
            return QStringLiteral("TIME");
        case FieldType::Memo:
            return QStringLiteral("TEXT");
        case FieldType::Graphic:
            return QStringLiteral("GRAPHIC BLOB");
        case FieldType::Blob:
            return QStringLiteral("BLOB");
        }
        // Reached by a value outside the enumeration; each listed type returns above.
        return {};
    }
    QString czechCollation() const override { return QStringLiteral("CZECH_CI"); }
    QString exactCollation() const override { return QStringLiteral("BINARY"); }
    QString rowIdColumn() const override { return QStringLiteral("rowid"); }
    // SQLite gives the table its rowid unasked, so createTable adds no column for it.
    bool rowIdIsDeclared() const override { return false; }
    qint64 lastInsertedRowId(Database& db, const QString&) const override {
        // This is the connection's latest insert into whichever table, so it has to be asked for
        // before another insert runs. The trigger's write to the counter table does not disturb
        // it, since SQLite does not record inserts into WITHOUT ROWID tables here.
        QSqlQuery q = db.exec(QStringLiteral("SELECT last_insert_rowid()"));
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    QStringList prepareDatabase() const override { return {}; }
    TableStructure readStructure(const Database& db, const QString& table) const override {
        return readSqliteStructure(db, table);
    }
    // SQLite packs the whole file, so the table name plays no part. VACUUM cannot run inside a
    // transaction.
    QString packStatement(const QString&) const override { return QStringLiteral("VACUUM"); }
    // A write transaction begins IMMEDIATE: it holds the file's write lock, after the busy timeout at most.
    QString lockTableStatement(const QString&) const override { return {}; }
    QStringList lockRowsStatements(const QString&, int) const override { return {}; }
    QStringList lockRowsStatements(const QString&, const QString&, int) const override { return {}; }

    std::int64_t lastAutoInc(Database& db, const QString& table, const QString&) const override {
        return sqlite_autonumber::last(db, table);
    }
    void setLastAutoInc(Database& db, const QString& table, const QString&,
                        std::int64_t value) const override {
        sqlite_autonumber::setLast(db, table, value);
    }
    void tableRenamed(Database& db, const TableDef& table, const QString& from,
                      const QString& to) const override {
        // The trigger's text names its table and the counter row is keyed by that name, so both
        // have to follow the rename. A table without an automatic number has neither.
        if (const FieldDef* ai = table.autoIncField())
            sqlite_autonumber::renamed(db, ai->name, from, to);
    }
    void tableDropped(Database& db, const QString& table) const override {
        sqlite_autonumber::dropped(db, table);
    }

    // Normalizing first means the conversions below meet one known type per field, and a value
    // that does not fit throws before it reaches the engine.
    QVariant toStorage(const FieldDef& f, const QVariant& value) const override {
        const QVariant v = normalizeValue(f, value);
        if (v.isNull())
            return v;
        switch (f.type) {
        case FieldType::Boolean:
            // SQLite has no boolean storage class; 1 and 0 match the literals used for defaults.
            return v.toBool() ? 1 : 0;
        case FieldType::Currency:
            // Stored as the scaled whole number, so sums and comparisons in SQL stay exact.
            return qlonglong(v.value<Currency>().scaled());
        default:
            return temporalAsText(f, v);
        }
    }
    QVariant fromStorage(const FieldDef& f, const QVariant& stored) const override {
        if (stored.isNull())
            return {};
        // A number in a currency column is the scaled integer written by toStorage. Text is taken
        // as a decimal amount instead and goes through normalizeValue; without the type test it
        // would be read at the wrong scale.
        if (f.type == FieldType::Currency && stored.typeId() != QMetaType::QString)
            return QVariant::fromValue(Currency::fromScaled(stored.toLongLong()));
        return normalizeValue(f, stored);
    }
    QString readColumn(const FieldDef& f) const override { return quote(f.name); }

protected:
    // Neither PRIMARY KEY nor NOT NULL: a row inserted without a number holds NULL until the
    // trigger from afterCreate fills it in.
    QString autoIncColumn(const FieldDef& f) const override {
        return quote(f.name) + QLatin1Char(' ') + columnType(f);
    }
    QStringList afterCreate(const TableDef& table, const QString& physicalName) const override {
        const FieldDef* ai = table.autoIncField();
        return ai ? sqlite_autonumber::creation(physicalName, ai->name) : QStringList();
    }
    QString literal(const FieldDef& f, const QString& value) const override {
        // The default must have the same scaled form that toStorage writes. It is handled before
        // defaultLiteral, which gives back empty text for currency.
        if (f.type == FieldType::Currency)
            return QString::number(Currency::fromString(value).value_or(Currency()).scaled());
        return defaultLiteral(f, value, QStringLiteral("1"), QStringLiteral("0"));
    }
};

class PostgresDialect final : public SqlDialect {
public:
    Engine engine() const override { return Engine::Postgres; }

    QString columnType(const FieldDef& f) const override {
        switch (f.type) {
        case FieldType::ShortString:
        case FieldType::NullString:
            return QStringLiteral("varchar(%1)").arg(f.size);
        case FieldType::Boolean:
            return QStringLiteral("boolean");
        // PostgreSQL has no one-byte and no unsigned integers, so unsigned types take the next
        // wider signed one: 65535 exceeds smallint's 32767 and needs integer, 4294967295 exceeds
        // integer's 2147483647 and needs bigint.
        case FieldType::Byte:
        case FieldType::Int16:
            return QStringLiteral("smallint");
        case FieldType::Word16:
        case FieldType::Int32:
        case FieldType::AutoInc:
            return QStringLiteral("integer");
        case FieldType::Word32:
            return QStringLiteral("bigint");
        case FieldType::Double:
            return QStringLiteral("double precision");
        case FieldType::Currency:
            return QStringLiteral("numeric(19,4)");
        case FieldType::DateTime:
            return QStringLiteral("timestamp without time zone");
        case FieldType::Date:
            return QStringLiteral("date");
        case FieldType::Time:
            return QStringLiteral("time without time zone");
        case FieldType::Memo:
            return QStringLiteral("text");
        case FieldType::Graphic:
        case FieldType::Blob:
            return QStringLiteral("bytea");
        }
        return {};
    }
    QString czechCollation() const override { return QStringLiteral("vtx_cs_ci"); }
    QString exactCollation() const override { return QStringLiteral("C"); }
    QString rowIdColumn() const override { return QStringLiteral("vtx_rowid"); }
    // PostgreSQL has no lasting row number of its own, so createTable declares this column as the
    // primary key.
    bool rowIdIsDeclared() const override { return true; }
    qint64 lastInsertedRowId(Database& db, const QString& table) const override {
        // pg_get_serial_sequence parses its first argument as an identifier, hence the quoting,
        // but takes the second as a plain column name. currval answers for this session alone and
        // raises an error if the session has not yet drawn a number from the sequence.
        QSqlQuery q = db.exec(QStringLiteral("SELECT currval(pg_get_serial_sequence(?, ?))"),
                              {quote(table), rowIdColumn()});
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    TableStructure readStructure(const Database& db, const QString& table) const override {
        return readPostgresStructure(db, table);
    }
    QString packStatement(const QString& table) const override {
        // An empty table name packs the whole database. Like SQLite's, this VACUUM cannot run
        // inside a transaction.
        return table.isEmpty() ? QStringLiteral("VACUUM (FULL)")
                               : QStringLiteral("VACUUM (FULL) ") + quote(table);
    }
    QString lockTableStatement(const QString& table) const override {
        // This mode shuts out plain reads too and lasts until the transaction ends. NOWAIT makes a
        // held lock fail at once instead of queueing.
        return QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(quote(table));
    }
    QStringList lockRowsStatements(const QString& table, int waitMs) const override {
        return lockRowsStatements(table, {}, waitMs);
    }
    // The condition goes into the statement as SQL text, so names and values in it must already be
    // quoted. An empty one locks every row of the table.
    QStringList lockRowsStatements(const QString& table, const QString& where, int waitMs) const override {
        // The wait ends with lock_not_available (55P03), which the layer raises as Busy; SET LOCAL ends with
        // the transaction.
        const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
        // A lock_timeout of 0 would mean waiting without limit, so "do not wait" becomes 1 ms. The
        // setting has to come before the SELECT it governs, in the same transaction.
        return {QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max(waitMs, 1)),
                QStringLiteral("SELECT 1 FROM %1%2 FOR UPDATE").arg(quote(table), condition)};
    }

    // Both statements can be run again on a database that already has them. The function must
    // exist before createTable's statements run, because CREATE TRIGGER refuses an unknown
    // function.
    QStringList prepareDatabase() const override {
        return {
            // Non-deterministic ICU collation: "Č" = "č", "ch" after "h".
            QStringLiteral(
                "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'vtx_cs_ci') "
                "THEN CREATE COLLATION vtx_cs_ci (provider = icu, locale = 'cs-u-ks-level2', "
                "deterministic = false); END IF; END $$"),
            // Explicit auto numbers move the counter on, so later automatic ones do not collide.
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION vtx_follow_autoinc() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                "DECLARE seq text; top bigint; "
                "BEGIN "
                "seq := pg_get_serial_sequence(quote_ident(TG_TABLE_SCHEMA) || '.' || "
                "quote_ident(TG_TABLE_NAME), "
                "TG_ARGV[0]); "
                "EXECUTE format('SELECT max(%I) FROM vtx_inserted', TG_ARGV[0]) INTO top; "
                "IF top IS NOT NULL AND top > coalesce(pg_sequence_last_value(seq::regclass), 0) THEN "
                "PERFORM setval(seq, top); END IF; "
                "RETURN NULL; END $f$"),
        };
    }

    std::int64_t lastAutoInc(Database& db, const QString& table, const QString& field) const override {
        // pg_sequence_last_value is NULL for a sequence that has not been used yet, which coalesce
        // turns into 0, the same answer as SQLite's for a fresh table.
        QSqlQuery q =
            db.exec(QStringLiteral(
                        "SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass), 0)"),
                    {quote(table), field});
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    void setLastAutoInc(Database& db, const QString& table, const QString& field,
                        std::int64_t value) const override {
        // After setval with 41 the next number is 42. A sequence starting at 1 does not accept 0,
        // so a reset sets 1 with is_called false: the next number is then 1 itself, and
        // lastAutoInc reports 0 again.
        if (value > 0)
            db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"),
                    {quote(table), field, qlonglong(value)});
        else
            db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), 1, false)"),
                    {quote(table), field});
    }

    // The sequence belongs to the column, and the trigger finds the table's name when it runs.
    void tableRenamed(Database&, const TableDef&, const QString&, const QString&) const override {}
    void tableDropped(Database&, const QString&) const override {}

    QVariant toStorage(const FieldDef& f, const QVariant& value) const override {
        const QVariant v = normalizeValue(f, value);
        if (v.isNull())
            return v;
        // Sent as decimal text, which the numeric column takes exactly; a double could bring in a
        // rounding error.
        if (f.type == FieldType::Currency)
            return v.value<Currency>().toString();
        return temporalAsText(f, v);
    }
    QVariant fromStorage(const FieldDef& f, const QVariant& stored) const override {
        if (stored.isNull())
            return {};
        return normalizeValue(f, stored);
    }
    // Used in select lists in place of the bare column. Dates and times come back as text in the
    // layout toStorage writes, for example "2024-03-05 07:08:09.010", so the driver does no
    // conversion of its own and fromStorage parses them.
    QString readColumn(const FieldDef& f) const override {
        const QString column = quote(f.name);
        switch (f.type) {
        case FieldType::DateTime:
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS.MS')").arg(column);
        case FieldType::Date:
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
        case FieldType::Time:
            return QStringLiteral("to_char(%1, 'HH24:MI:SS.MS')").arg(column);
        default:
            return column;
        }
    }

protected:
    QString autoIncColumn(const FieldDef& f) const override {
        // BY DEFAULT accepts explicit numbers, for instance when rows are copied with their old
        // ones. The sequence does not notice those, which is why afterCreate adds the trigger.
        return quote(f.name) + QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY");
    }
    QStringList afterCreate(const TableDef& table, const QString& physicalName) const override {
        QStringList out;
        // The trigger fires once per statement and sees all its new rows through vtx_inserted, a
        // name the function body relies on. The column name travels as a quoted argument and
        // arrives there as TG_ARGV[0].
        if (const FieldDef* ai = table.autoIncField())
            out << QStringLiteral("CREATE TRIGGER vtx_autoinc AFTER INSERT ON %1 REFERENCING NEW TABLE AS "
                                  "vtx_inserted FOR EACH STATEMENT EXECUTE FUNCTION vtx_follow_autoinc(%2)")
                       .arg(quote(physicalName), quoteLiteral(ai->name));
        return out;
    }
    QString literal(const FieldDef& f, const QString& value) const override {
        if (f.type == FieldType::Currency)
            return Currency::fromString(value).value_or(Currency()).toString();
        return defaultLiteral(f, value, QStringLiteral("true"), QStringLiteral("false"));
    }
};

} // namespace

// The objects are built on first use and live until the program ends, so callers may keep the
// reference. The cast gives both branches of the conditional a common type, as the two dialect
// classes do not convert to each other.
const SqlDialect& SqlDialect::of(Engine engine) {
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    return engine == Engine::Sqlite ? static_cast<const SqlDialect&>(sqlite) : postgres;
}

// A quote inside the name is doubled: my"tab becomes "my""tab". Quoted names keep their case in
// PostgreSQL, so a table created through here must be addressed through here as well.
QString SqlDialect::quote(const QString& identifier) {
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Index names are shared by all tables of a schema or database file, so the table's name goes in
// front: two tables may then both have an index ByDate.
QString SqlDialect::physicalIndexName(const QString& table, const QString& index) {
    return table + QLatin1Char('_') + index;
}

// Returns the statements in the order they must run: the table first, then what afterCreate hangs
// on it. The columns come from the definition but the name from physicalName, so one definition
// can build a table under another name.
QStringList SqlDialect::createTable(const TableDef& table, const QString& physicalName) const {
    QStringList columns;
    // GENERATED ALWAYS makes the engine refuse an explicit value, unlike the automatic number
    // column, which accepts one.
    if (rowIdIsDeclared())
        columns << quote(rowIdColumn()) + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    for (const FieldDef& f : table.fields) {
        // Leaves out NOT NULL and DEFAULT even if the definition asks for them. On SQLite, NOT
        // NULL would reject the row before the trigger could number it.
        if (f.type == FieldType::AutoInc) {
            columns << autoIncColumn(f);
            continue;
        }
        QString column = quote(f.name) + QLatin1Char(' ') + columnType(f);
        if (table.isTextKey(f.name))
            column += collateCzech();
        if (f.required)
            column += QStringLiteral(" NOT NULL");
        if (const auto expression = defaultExpression(f))
            column += QStringLiteral(" DEFAULT ") + *expression;
        columns << column;
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (%2)")
               .arg(quote(physicalName), columns.join(QStringLiteral(", ")));
    out << afterCreate(table, physicalName);
    return out;
}

// No value means no DEFAULT clause at all. That differs from an empty default, which on a text
// field gives the literal ''.
std::optional<QString> SqlDialect::defaultExpression(const FieldDef& field) const {
    if (!field.defaultValue)
        return std::nullopt;
    return literal(field, *field.defaultValue);
}

QStringList SqlDialect::createIndexes(const TableDef& table, const QString& physicalName) const {
    QStringList out;
    for (const IndexDef& ix : table.indexes) {
        QStringList keys;
        // Takes the spelling from the field's definition, the one createTable used, because quoted
        // names must match exactly in PostgreSQL. Each index field has to exist in the table: the
        // lookup's result is dereferenced at once.
        for (const IndexField& k : ix.fields)
            keys << quote(table.field(k.name)->name) + (k.descending ? QStringLiteral(" DESC") : QString());
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                        quote(physicalIndexName(physicalName, ix.name)), quote(physicalName),
                        keys.join(QStringLiteral(", ")));
    }
    return out;
}

// The single C++ type that each field type has in the program after normalizeValue; isNormalized
// compares against it, so the two must change together. All integer types share qlonglong, which
// also holds the full unsigned 32-bit range.
QMetaType normalizedType(FieldType type) {
    if (isText(type) || type == FieldType::Memo)
        return QMetaType::fromType<QString>();
    if (isInteger(type))
        return QMetaType::fromType<qlonglong>();
    switch (type) {
    case FieldType::Boolean:
        return QMetaType::fromType<bool>();
    case FieldType::Double:
        return QMetaType::fromType<double>();
    case FieldType::Currency:
        return QMetaType::fromType<Currency>();
    case FieldType::DateTime:
        return QMetaType::fromType<QDateTime>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::Time:
        return QMetaType::fromType<QTime>();
    // Graphic and Blob; text, memo and integer types have already returned above.
    default:
        return QMetaType::fromType<QByteArray>();
    }
}

bool isNormalized(const FieldDef& f, const QVariant& value) {
    // Also guards the cast below: constData may be read as a QString because the type has just
    // been found equal.
    if (value.metaType() != normalizedType(f.type))
        return false;
    if (!isText(f.type) && f.type != FieldType::Memo)
        return true;
    const auto* text = static_cast<const QString*>(value.constData());
    // A variant holding a null QString does not count as null in Qt 6, so it is tested here and
    // sent on to become NULL. Text longer than the field is refused too, so that normalizeValue
    // cuts it.
    return !text->isNull() && (!isText(f.type) || text->size() <= f.size);
}

// An invalid variant stands for NULL in the result. Anything that cannot be converted throws
// through badValue rather than turning into zero or NULL.
QVariant normalizeValue(const FieldDef& f, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    // A value that already has the field's type, as the engines give most of them, stays as it is.
    if (isNormalized(f, value))
        return value;
    const bool isString = value.typeId() == QMetaType::QString;
    // Qt SQL stores a null QString as NULL; empty text stays empty text in text fields.
    if (isString && (value.toString().isNull() ||
                     (value.toString().isEmpty() && !isText(f.type) && f.type != FieldType::Memo)))
        return {};
    bool ok = true;
    switch (f.type) {
    case FieldType::ShortString:
    case FieldType::NullString:
        // Overlong text is shortened without an error, as defaultLiteral does for defaults: size 3
        // turns "abcd" into "abc".
        return value.toString().left(f.size);
    case FieldType::Memo:
        return value.toString();
    case FieldType::Boolean:
        // Text is matched word by word, since QVariant's own conversion would count any unknown
        // word as true. "TRUE" and "1" give true, "yes" throws.
        if (isString) {
            const QString s = value.toString();
            if (isTrueText(s) || s == QLatin1String("1"))
                return true;
            if (isFalseText(s) || s == QLatin1String("0"))
                return false;
            badValue(f, value);
        }
        return value.toBool();
    case FieldType::Byte:
    case FieldType::Word16:
    case FieldType::Word32:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::AutoInc: {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (value.typeId() == QMetaType::Double) {
            return qlonglong(std::llround(value.toDouble()));
        }
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            badValue(f, value);
        return n;
    }
    case FieldType::Double: {
        if (value.canConvert<Currency>() && value.userType() == qMetaTypeId<Currency>())
            return value.value<Currency>().toDouble();
        QString s = isString ? value.toString() : QString();
        // A decimal comma is accepted in text: "1,5" is read as 1.5. With a thousands separator,
        // "1.234,5" becomes "1.234.5", which is no number and throws.
        const double d =
            isString ? s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : value.toDouble(&ok);
        if (!ok)
            badValue(f, value);
        return d;
    }
    case FieldType::Currency: {
        if (value.userType() == qMetaTypeId<Currency>())
            return value;
        // Doubles go straight to fromDouble; the other types, integers among them, take the way
        // through text.
        if (value.typeId() == QMetaType::Double)
            return QVariant::fromValue(Currency::fromDouble(value.toDouble()));
        const auto c = Currency::fromString(value.toString());
        if (!c)
            badValue(f, value);
        return QVariant::fromValue(*c);
    }
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        const QString s = value.toString();
        // Qt's ISO reader takes the stored form too ("T" or a blank between date and time) and is ten times
        // quicker than a format's.
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, kDateTimeFormat);
        // A text that is no date gives an invalid QDate and with it an invalid QDateTime, so the
        // check below catches both failures.
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, kDateFormat), QTime(0, 0));
        if (!dt.isValid())
            badValue(f, value);
        return dt;
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QString s = value.toString();
        // The first ten characters are the date part, so a stored date and time such as
        // "2024-03-05 07:08:09.010" is accepted and its time dropped.
        QDate d = QDate::fromString(s.left(10), kDateFormat);
        if (!d.isValid())
            badValue(f, value);
        return d;
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        const QString s = value.toString();
        QTime t = QTime::fromString(s, kTimeFormat);
        // The fixed format demands milliseconds; this second try reads text such as "07:08:09".
        if (!t.isValid())
            t = QTime::fromString(s, Qt::ISODateWithMs);
        if (!t.isValid())
            badValue(f, value);
        return t;
    }
    case FieldType::Graphic:
    case FieldType::Blob:
        return value.toByteArray();
    }
    return value;
}

} // namespace vtx::db
