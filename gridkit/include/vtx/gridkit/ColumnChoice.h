#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vtx::gridkit {

// One row of the export dialog: the field it exports (empty: a row without a field), whether it is ticked,
// the name the exported column gets, and the column title it started from.
struct ColumnChoiceRow {
    QString field;
    bool ticked = true;
    QString text;
    QString title;
};

// The Czech letters of code page 1250 replaced by their plain letters; every other character stays.
QString RemoveDiacritics(const QString& text);
// A column name as dBASE keeps it: its first 10 bytes in code page 1250.
QString DBaseFieldName(const QString& name);

// Column-choice files (".mem"): "Column<NNN>Field", "Column<NNN>Visible" (1/0) and "Column<NNN>Title" for
// every row with a field, numbered from 001; cp1250 unless the text needs UTF-8, CR LF.
//
// The shown name of a grid's default variant.
QString DefaultVariantName();
// A name the user gives a variant becomes part of a file name in the layout folder; a name that could
// leave that folder or hide in it ("/", "\", "..", control characters) or is blank is refused.
bool IsVariantNameAllowed(const QString& name);
// The text of the error box for a refused name.
QString VariantNameRefusedText();
// The variant's file beside the default one: the default file for {By default}, else
// "<base>.<name>.mem".
QString VariantPath(const QString& defaultPath, const QString& name);
// The names of the grid's named variants, the files "<base>.<name>.mem" beside the default file.
QStringList VariantNames(const QString& defaultPath);
// Writes the rows that have a field, through a temporary file; false when it cannot be written. Creates the
// missing folder.
bool SaveColumnVariant(const QString& path, const QList<ColumnChoiceRow>& rows);
// Reads a column-choice file into the rows, entry k into row k: the first row from k on with the stored
// field takes the stored tick and name and changes places with row k; a stored field no row has leaves
// row k alone. Stops at the first entry without a field or with a tick that is not a number. A file that
// cannot be read changes nothing.
void ApplyColumnVariant(const QString& path, QList<ColumnChoiceRow>& rows);

} // namespace vtx::gridkit
