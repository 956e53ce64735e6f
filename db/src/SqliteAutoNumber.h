#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>

namespace vtx::db {

class Database;

// SQLite's own auto numbers are the row identity and so unique, yet an auto number here also takes explicit
// values, repeated ones too (every row of a stock document carries its header's number). The column is a
// plain INTEGER; a trigger per table gives an unset one the next number from a counter row keyed by the
// table's name, and an explicit one moves the counter on. The counter only grows. The layer numbers its own
// rows (Counter below), so that the trigger never writes a row of the layer's a second time, and a bulk copy
// runs without the trigger at all.
namespace sqlite_autonumber {

// Counter table, counter reset and trigger for a table created under this name.
QStringList creation(const QString& table, const QString& field);
// The trigger as the engine keeps its text; the structure check recognises the auto number by it.
QString trigger(const QString& table, const QString& field);

// Whether the table numbers through the counter (and not the engine's older AUTOINCREMENT form).
bool usesCounter(const Database& db, const QString& table);

// The numbers of one writer's rows inside one transaction, which holds the file's write lock: the counter is
// read once and, where the rows went in without the trigger (a bulk copy), written once at the end.
class Counter {
public:
    Counter(const Database& db, const QString& table) : db_(db), table_(table) {}
    // The number a row gets: the next one for an unset value, the explicit value otherwise.
    std::int64_t take(std::optional<std::int64_t> explicitValue);
    // Moves the counter past every number taken; the next take() reads it anew.
    void finish();

private:
    const Database& db_;
    QString table_;
    bool read_ = false;
    std::int64_t stored_ = 0;  // the counter as read
    std::int64_t highest_ = 0; // the counter as the rows taken so far leave it
};

std::int64_t last(Database& db, const QString& table);
void setLast(Database& db, const QString& table, std::int64_t value);

// Trigger and counter name the table in text, which the engine's rename leaves as it was.
void renamed(Database& db, const QString& field, const QString& from, const QString& to);
void dropped(Database& db, const QString& table);

} // namespace sqlite_autonumber

} // namespace vtx::db
