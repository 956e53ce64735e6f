#pragma once

#include "vtx/gridkit/TableFileWriter.h"

namespace vtx::gridkit {

// The writers behind createTableFileWriter, one per format.
std::unique_ptr<TableFileWriter> createTextFileWriter(const QString& path, const QList<ExportField>& fields,
                                                      QChar separator);
std::unique_ptr<TableFileWriter> createXlsxFileWriter(const QString& path, const QList<ExportField>& fields);
std::unique_ptr<TableFileWriter> createOdtFileWriter(const QString& path, const QList<ExportField>& fields);
std::unique_ptr<TableFileWriter> createDbfFileWriter(const QString& path, const QList<ExportField>& fields);
std::unique_ptr<TableFileWriter> createParadoxFileWriter(const QString& path,
                                                         const QList<ExportField>& fields);

// A field of the kind given, neither required nor defaulted.
db::FieldDef plainField(const QString& name, db::FieldType type, int size = 0, int decimals = 0);

// The fields of the columns that have one: table formats leave out the others.
QList<ExportField> fieldColumns(const QList<ExportField>& fields);

} // namespace vtx::gridkit
