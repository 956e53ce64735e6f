#pragma once

#include "vtx/db/Catalogue.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace vtx::gridkit {

// A table file read whole: its fields as the project's field kinds and its rows of values.
struct TableFileContents {
    QList<db::FieldDef> fields;
    QList<QVariantList> rows;
};

// A Paradox table (memos from its ".mb" file) or, for ".DBF", a dBASE table, through the libraries that
// write them. Raises vtx::Error when the file cannot be read.
TableFileContents readTableFile(const QString& path);

} // namespace vtx::gridkit
