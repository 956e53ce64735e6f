#pragma once

#include <QStringList>
#include <cstdint>

namespace vtx::db {

class Database;

// SQLite's own auto numbers are the row identity and so unique, yet an auto number here also takes explicit
// values, repeated ones too (every row of a stock document carries its header's number). The column is a
// plain INTEGER; a trigger per table gives an unset one the next number from a counter row keyed by the
// table's name, and an explicit one moves the counter on. The counter only grows.
namespace sqlite_autonumber {

// Counter table, counter reset and trigger for a table created under this name.
QStringList creation(const QString& table, const QString& field);
// The trigger as the engine keeps its text; the structure check recognises the auto number by it.
QString trigger(const QString& table, const QString& field);

std::int64_t last(Database& db, const QString& table);
void setLast(Database& db, const QString& table, std::int64_t value);

// Trigger and counter name the table in text, which the engine's rename leaves as it was.
void renamed(Database& db, const QString& field, const QString& from, const QString& to);
void dropped(Database& db, const QString& table);

} // namespace sqlite_autonumber

} // namespace vtx::db
