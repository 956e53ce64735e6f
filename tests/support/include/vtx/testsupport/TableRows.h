#pragma once

#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

#include <QList>
#include <QVariantList>
#include <string>

namespace vtx::test {

// The rows of a table read back as the program holds them, ordered by the first of `fields`.
QList<QVariantList> tableRows(const db::Database& db, const db::TableDef& table, const QStringList& fields,
                              const QString& physicalName = {});
// The fields of every visible row of a dataset (opened when closed), walked as the data modules walk it.
QList<QVariantList> datasetRows(db::Dataset& dataset, const QStringList& fields);
// Rows as text for assertions: cells joined by "|", rows by "\n", null as "null", money with four decimals.
std::string rowsText(const QList<QVariantList>& rows);

} // namespace vtx::test
