#pragma once

#include <QList>
#include <QString>

namespace vtx::db {
class Dataset;
}

namespace vtx::gridkit {

// One ticked row of the export dialog: the source field and the name it gets in the file.
struct ExportColumn {
    QString fieldName;
    QString outputName;
};

// What the export dialog's Ok hands to the writers.
struct TableExportRequest {
    QString fileName;
    QList<ExportColumn> columns;
    db::Dataset* dataset = nullptr;
    bool showResult = true;
    bool useBdeDriver = false;
    int tableLevel = -1; // -1: the format has none
};

} // namespace vtx::gridkit
