#pragma once

#include "vtx/db/Database.h"

#include <QList>
#include <QString>

namespace vtx::vtxdb {

struct TableRows {
    QString table;
    qint64 rows = 0;
};

// What a database holds: its tables with rows, in name order, and the installation code of its Param row.
struct Summary {
    int tableCount = 0;
    QList<TableRows> filledTables;
    qint64 totalRows = 0;
    QString installationCode; // empty without a Param row
};

Summary summarize(db::Database& db);

} // namespace vtx::vtxdb
