/*
 * Chooses an export format from a file name's suffix and creates the writer for it, with small
 * helpers that the writers share. createTableFileWriter resolves the path and the format from the
 * same name, then passes both the path and the columns to the factory of that format. Rows reach a
 * writer through addRow, which reorders a reader's values into column order first.
 */
#include "TableFileWriters.h"
#include "vtx/db/RowReader.h"

#include <QFileInfo>

namespace vtx::gridkit {

// The suffix is compared in upper case, so "a.dbf" and "a.DBF" are alike. A name without a suffix
// counts as Paradox.
ExportFormat exportFormatOf(const QString& fileName, bool useBdeDriver) {
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    if (suffix.isEmpty() || suffix == QLatin1String("DB"))
        return ExportFormat::Paradox;
    if (suffix == QLatin1String("DBF"))
        return ExportFormat::DBase;
    if (suffix == QLatin1String("TXT"))
        return useBdeDriver ? ExportFormat::Unsupported : ExportFormat::Text;
    if (suffix == QLatin1String("CSV"))
        return ExportFormat::Csv;
    if (suffix == QLatin1String("XLSX"))
        return ExportFormat::Xlsx;
    if (suffix == QLatin1String("ODT"))
        return ExportFormat::Odt;
    return ExportFormat::Unsupported;
}

QString exportFilePath(const QString& fileName) {
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".db") : fileName;
}

// sources[c] is the reader's index for output column c. A negative index leaves that column empty
// but keeps its place, so {2, -1, 0} gives value 2, a blank and value 0.
void TableFileWriter::addRow(const db::RowReader& row, const QList<int>& sources) {
    QVariantList values(sources.size());
    for (qsizetype c = 0; c < sources.size(); ++c)
        if (sources[c] >= 0)
            values[c] = row.value(sources[c]);
    addRow(values);
}

db::FieldDef plainField(const QString& name, db::FieldType type, int size, int decimals) {
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.size = size;
    field.decimals = decimals;
    return field;
}

QList<ExportField> fieldColumns(const QList<ExportField>& fields) {
    QList<ExportField> withField;
    for (const ExportField& f : fields)
        if (f.field)
            withField << f;
    return withField;
}

// Returns null for an unsupported suffix, so the caller must test the result.
std::unique_ptr<TableFileWriter> createTableFileWriter(const QString& fileName,
                                                       const QList<ExportField>& fields) {
    // Agrees with the format chosen below: "orders" is Paradox and is written to "orders.db".
    const QString path = exportFilePath(fileName);
    switch (exportFormatOf(fileName)) {
    case ExportFormat::Paradox:
        return createParadoxFileWriter(path, fields);
    case ExportFormat::DBase:
        return createDbfFileWriter(path, fields);
    case ExportFormat::Text:
        return createTextFileWriter(path, fields, QLatin1Char('\t'));
    case ExportFormat::Csv:
        return createTextFileWriter(path, fields, QLatin1Char(';'));
    case ExportFormat::Xlsx:
        return createXlsxFileWriter(path, fields);
    case ExportFormat::Odt:
        return createOdtFileWriter(path, fields);
    case ExportFormat::Unsupported:
        break;
    }
    return nullptr;
}

} // namespace vtx::gridkit
