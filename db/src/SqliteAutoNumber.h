#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>

namespace vtx::db {

class Database;

// SQLite's own auto numbers are the row identity and so unique, yet an auto number here also takes explicit
// values, repeated ones too (every row of a stock document carries its header's number). The column is a
// plain INTEGER with a counter row keyed by the table's name. The layer numbers its own rows from the counter
// (Counter below); a trigger per table does it for rows that other writers insert: it gives an unset one the
// next number and moves the counter past an explicit one. The trigger runs only for a row that needs it, so
// the layer's rows cost no second write. The counter only grows.
namespace sqlite_autonumber {

// Counter table, counter reset and trigger for a table created under this name.
QStringList creation(const QString& table, const QString& field);
// Whether one of the table's trigger texts (as the engine keeps them) is its auto number's, in the current or
// the former form; the structure check recognises the auto number by it.
bool isTrigger(const QStringList& triggers, const QString& table, const QString& field);
// Whether the table numbers through the counter (and not the engine's older AUTOINCREMENT form).
bool usesCounter(const Database& db, const QString& table);

// The numbers of one writer's rows inside one transaction, which holds the file's write lock: read from the
// counter once, written back only when a number passes what was written before, in growing steps, and set to
// the last number used by finish().
class Counter {
public:
    Counter(const Database& db, const QString& table) : db_(db), table_(table) {}
    // The number a row gets: the next one for an unset value, the explicit value otherwise.
    std::int64_t take(std::optional<std::int64_t> explicitValue);
    // Leaves the counter at the highest number taken; the next take() reads it anew.
    void finish();

private:
    void reserve();
    const Database& db_;
    QString table_;
    bool read_ = false;
    std::int64_t highest_ = 0; // the counter as the rows taken so far leave it
    std::int64_t written_ = 0; // the counter as it is stored
    std::int64_t step_ = 0;    // how far the next write reaches past the number that needs it
};

std::int64_t last(Database& db, const QString& table);
void setLast(Database& db, const QString& table, std::int64_t value);

// Trigger and counter name the table in text, which the engine's rename leaves as it was.
void renamed(Database& db, const QString& field, const QString& from, const QString& to);
void dropped(Database& db, const QString& table);

} // namespace sqlite_autonumber

} // namespace vtx::db
