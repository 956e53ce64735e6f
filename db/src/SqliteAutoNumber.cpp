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

// The body serves both: an unset number takes the next one, an explicit one moves the counter past it.
QString triggerBody(const QString& table, const QString& column) {
    return QStringLiteral("BEGIN "
                          "INSERT INTO %1 (name, seq) VALUES (%2, coalesce(NEW.%3, 1)) "
                          "ON CONFLICT (name) DO UPDATE SET seq = max(seq, coalesce(NEW.%3, seq + 1)); "
                          "UPDATE %4 SET %3 = (SELECT seq FROM %1 WHERE name = %2) "
                          "WHERE NEW.%3 IS NULL AND rowid = NEW.rowid; "
                          "END")
        .arg(kCounters, quoteLiteral(table), column, SqlDialect::quote(table));
}

QString trigger(const QString& table, const QString& field) {
    const QString column = SqlDialect::quote(field);
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL OR NEW.%3 > "
                          "coalesce((SELECT seq FROM %4 WHERE name = %5), 0) %6")
        .arg(triggerName(table), SqlDialect::quote(table), column, kCounters, quoteLiteral(table),
             triggerBody(table, column));
}

// Tables created before the trigger ran only where needed; it still numbers right, only slower.
QString formerTrigger(const QString& table, const QString& field) {
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 %3")
        .arg(triggerName(table), SqlDialect::quote(table), triggerBody(table, SqlDialect::quote(field)));
}

constexpr std::int64_t kLargestStep = 4096;

} // namespace

bool isTrigger(const QStringList& triggers, const QString& table, const QString& field) {
    return triggers.contains(trigger(table, field), Qt::CaseInsensitive) ||
           triggers.contains(formerTrigger(table, field), Qt::CaseInsensitive);
}

bool usesCounter(const Database& db, const QString& table) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE"),
        {table + QStringLiteral("_vtx_autoinc")});
    return q.next();
}

std::int64_t Counter::take(std::optional<std::int64_t> explicitValue) {
    if (!read_) {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT seq FROM %1 WHERE name = ?").arg(kCounters), {table_});
        highest_ = written_ = q.next() ? q.value(0).toLongLong() : 0;
        step_ = 0;
        read_ = true;
    }
    const std::int64_t number = explicitValue ? *explicitValue : highest_ + 1;
    highest_ = std::max(highest_, number);
    if (highest_ > written_)
        reserve();
    return number;
}

// The first write is exact, so that a single row leaves no gap; later ones reach further each time.
void Counter::reserve() {
    written_ = highest_ + step_;
    step_ = std::min(std::max<std::int64_t>(1, step_ * 2), kLargestStep);
    db_.exec(QStringLiteral("INSERT INTO %1 (name, seq) VALUES (?, ?) "
                            "ON CONFLICT (name) DO UPDATE SET seq = max(seq, excluded.seq)")
                 .arg(kCounters),
             {table_, qlonglong(written_)})
        .finish();
}

void Counter::finish() {
    if (read_ && written_ > highest_)
        db_.exec(QStringLiteral("UPDATE %1 SET seq = ? WHERE name = ? AND seq = ?").arg(kCounters),
                 {qlonglong(highest_), table_, qlonglong(written_)})
            .finish();
    read_ = false;
}

QStringList creation(const QString& table, const QString& field) {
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

std::int64_t last(Database& db, const QString& table) {
    for (const QString& counters : {kCounters, kEngineCounters}) {
        if (!db.tableExists(counters))
            continue;
        QSqlQuery q = db.exec(QStringLiteral("SELECT seq FROM %1 WHERE name = ?").arg(counters), {table});
        if (q.next())
            return q.value(0).toLongLong();
    }
    return 0;
}

void setLast(Database& db, const QString& table, std::int64_t value) {
    // The counter table came with the table's creation.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (name, seq) VALUES (?, ?)").arg(kCounters),
            {table, qlonglong(value)})
        .finish();
}

void renamed(Database& db, const QString& field, const QString& from, const QString& to) {
    db.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(from)).finish();
    db.exec(trigger(to, field)).finish();
    db.exec(QStringLiteral("UPDATE OR REPLACE %1 SET name = ? WHERE name = ?").arg(kCounters), {to, from})
        .finish();
}

void dropped(Database& db, const QString& table) {
    if (db.tableExists(kCounters))
        db.exec(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(kCounters), {table}).finish();
}

} // namespace vtx::db::sqlite_autonumber
