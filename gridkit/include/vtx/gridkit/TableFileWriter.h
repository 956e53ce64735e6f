#pragma once

#include "vtx/db/Catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace vtx::db {
class RowReader;
}

namespace vtx::gridkit {

// The file formats of the table export, by the target's extension.
enum class ExportFormat { Paradox, DBase, Text, Csv, Xlsx, Odt, Unsupported };

// None and ".DB" Paradox, ".DBF" dBASE, ".TXT", ".CSV", ".XLSX", ".ODT"; anything else (and text through the
// BDE's ASCII driver, which does not exist here) is unsupported.
ExportFormat exportFormatOf(const QString& fileName, bool useBdeDriver = false);
// The file a target name gives: a name without extension is a Paradox table with ".db".
QString exportFilePath(const QString& fileName);

// A column of the exported file: its name there and the source field, none for a column without one.
struct ExportField {
    QString name;
    std::optional<db::FieldDef> field;
};

// A file that takes rows of values, one per column (a column without a field gets null), and takes the
// target's name only when committed; until then the previous file stays as it was. Errors raise vtx::Error.
class TableFileWriter {
public:
    virtual ~TableFileWriter() = default;
    virtual void addRow(const QVariantList& values) = 0;
    // A row of a forward read: `sources` gives where each column's value is in the read, -1 for none. A
    // writer that cannot take the engine's values as they are takes the read's values.
    virtual void addRow(const db::RowReader& row, const QList<int>& sources);
    virtual void commit() = 0;
    // The names the file gave its columns, in order: a table format keeps only the columns with a field and
    // may shorten their names.
    virtual QStringList columnNames() const = 0;
    // How many text values had to be cut to fit their fields.
    virtual int cutValues() const { return 0; }
};

// The writer of a supported format; nullptr for an unsupported one. None of the libraries can set a table
// level (pxlib writes level 7 only), so none is taken.
std::unique_ptr<TableFileWriter> createTableFileWriter(const QString& fileName,
                                                       const QList<ExportField>& fields);

} // namespace vtx::gridkit
