#pragma once

#include "vtx/db/Database.h"

#include <QList>
#include <QVariantList>
#include <string>

namespace vtx::test {

// The rows of a table read back as the program holds them, ordered by the first of `fields`.
QList<QVariantList> tableRows(const db::Database& db, const db::TableDef& table, const QStringList& fields,
                              const QString& physicalName = {});
// Rows as text for assertions: cells joined by "|", rows by "\n", null as "null", money with four decimals.
std::string rowsText(const QList<QVariantList>& rows);

} // namespace vtx::test
