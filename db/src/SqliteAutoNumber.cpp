/*
 * Numbers the rows of SQLite tables from a counter table, which holds one row per table, and an
 * AFTER INSERT trigger that draws on it. creation supplies both for a new table. Ordinary inserts
 * are then numbered by the trigger, while a Counter reads the row once, hands out numbers in
 * memory and writes the highest back in finish. SQLite does not tie the counter row to its table,
 * so renamed and dropped have to keep the two together.
 */
#include "SqliteAutoNumber.h"

#include "SqlLiteral.h"
#include "vtx/db/Database.h"
#include "vtx/db/SqlDialect.h"

#include <QSqlQuery>
#include <algorithm>

namespace vtx::db::sqlite_autonumber {

namespace {

const QString kCounters = QStringLiteral("vtx_autoinc");
// Tables of the older form (INTEGER PRIMARY KEY AUTOINCREMENT) count in the engine's own table, which has the
// same two columns.
const QString kEngineCounters = QStringLiteral("sqlite_sequence");

QString triggerName(const QString& table) {
    return SqlDialect::quote(table + QStringLiteral("_vtx_autoinc"));
}

} // namespace

QString trigger(const QString& table, const QString& field) {
    const QString name = quoteLiteral(table);
    const QString column = SqlDialect::quote(field);
    // With no counter row, a NULL number gives 1; the next NULL gives max(1, 1 + 1) = 2; an
    // explicit 10 lifts the counter to 10 and the next NULL gets 11. A lower explicit number
    // leaves the counter alone. The final UPDATE touches just the new row, and just when it came
    // without a number.
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN "
                          "INSERT INTO %3 (name, seq) VALUES (%4, coalesce(NEW.%5, 1)) "
                          "ON CONFLICT (name) DO UPDATE SET seq = max(seq, coalesce(NEW.%5, seq + 1)); "
                          "UPDATE %2 SET %5 = (SELECT seq FROM %3 WHERE name = %4) "
                          "WHERE NEW.%5 IS NULL AND rowid = NEW.rowid; "
                          "END")
        .arg(triggerName(table), SqlDialect::quote(table), kCounters, name, column);
}

QStringList creation(const QString& table, const QString& field) {
    // The order matters: the DELETE needs the counter table. The primary key on name is what the
    // trigger's ON CONFLICT relies on, and NOCASE follows SQLite's own case-blind table names.
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY COLLATE NOCASE, seq INTEGER NOT NULL) "
            "WITHOUT ROWID")
            .arg(kCounters),
        // A new table starts at 1, also where an older one of its name was dropped behind the layer's back.
        QStringLiteral("DELETE FROM %1 WHERE name = %2").arg(kCounters, quoteLiteral(table)),
        trigger(table, field),
    };
}

bool usesCounter(const Database& db, const QString& table) {
    // sqlite_master holds the bare name, so the suffix is added here without the quotes that
    // triggerName puts on.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE"),
        {table + QStringLiteral("_vtx_autoinc")});
    return q.next();
}

// With 7 stored, take() gives 8, take(20) gives 20 and the next take() gives 21; an explicit 5 is
// returned but lowers nothing. The table learns of this in finish.
std::int64_t Counter::take(std::optional<std::int64_t> explicitValue) {
    if (!read_) {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT seq FROM %1 WHERE name = ?").arg(kCounters), {table_});
        stored_ = highest_ = q.next() ? q.value(0).toLongLong() : 0;
        read_ = true;
    }
    const std::int64_t number = explicitValue ? *explicitValue : highest_ + 1;
    highest_ = std::max(highest_, number);
    return number;
}

void Counter::finish() {
    // max keeps a higher number that was written in the meantime. Clearing read_ makes the next
    // take read the row afresh.
    if (read_ && highest_ > stored_)
        db_.exec(QStringLiteral("INSERT INTO %1 (name, seq) VALUES (?, ?) "
                                "ON CONFLICT (name) DO UPDATE SET seq = max(seq, excluded.seq)")
                     .arg(kCounters),
                 {table_, qlonglong(highest_)})
            .finish();
    read_ = false;
}

std::int64_t last(Database& db, const QString& table) {
    // The first table with a row for this name decides, so the layer's own counter goes before the
    // engine's.
    for (const QString& counters : {kCounters, kEngineCounters}) {
        if (!db.tableExists(counters))
            continue;
        QSqlQuery q = db.exec(QStringLiteral("SELECT seq FROM %1 WHERE name = ?").arg(counters), {table});
        if (q.next())
            return q.value(0).toLongLong();
    }
    return 0;
}

// Overwrites, so unlike finish it can also lower the counter: after 0 the next number is 1.
void setLast(Database& db, const QString& table, std::int64_t value) {
    // The counter table came with the table's creation.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (name, seq) VALUES (?, ?)").arg(kCounters),
            {table, qlonglong(value)})
        .finish();
}

// The table must already bear its new name, as the new trigger is created on it. The old trigger
// goes first, since a rename that changes just the case would otherwise clash with it.
void renamed(Database& db, const QString& field, const QString& from, const QString& to) {
    db.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(from)).finish();
    db.exec(trigger(to, field)).finish();
    // OR REPLACE removes a row left under the new name, which would otherwise violate the primary
    // key.
    db.exec(QStringLiteral("UPDATE OR REPLACE %1 SET name = ? WHERE name = ?").arg(kCounters), {to, from})
        .finish();
}

void dropped(Database& db, const QString& table) {
    // The counter table exists once a table with an automatic number has been created, so it may
    // be absent. The trigger needs no care: SQLite drops it with its table.
    if (db.tableExists(kCounters))
        db.exec(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(kCounters), {table}).finish();
}

} // namespace vtx::db::sqlite_autonumber
