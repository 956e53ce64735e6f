#pragma once

#include "vtx/gridkit/TableExportRequest.h"
#include "vtx/gridkit/TableFileWriter.h"

namespace vtx::db {
class Dataset;
}

namespace vtx::gridkit {

class TMyWait;

// Ok of the export dialog: writes the ticked columns of every source row into the file its extension names,
// under the wait window, and shows the result when asked (tables in the table viewer, text in the document
// viewer, anything else through the desktop opener). The columns of a table target get the names the file
// gave them. A failure or an unknown format shows its error box and gives false: the dialog shows again.
// The source's rows are read forward in one engine statement where the dataset allows it, else by position;
// the cursor and the grids over it stay where they are.
bool SaveTableToFileOk(TableExportRequest& request);

// The error box of a failed write, the library's message under it.
void showCannotSaveData(const QString& message);

// The text file of the export (TAB separated, ";" for ".CSV"), under its own wait request "Copying".
// Raises vtx::Error on failure; the previous file then stays as it was.
void SaveDataSetToText(const QString& fileName, const QList<ExportColumn>& columns, db::Dataset& dataset);
// The spreadsheet of the export, under its own wait request "Saving to Excel".
void SaveDataSetToExcel(const QString& fileName, const QList<ExportColumn>& columns, db::Dataset& dataset);

// The file's columns for the dialog's rows: the source field of each (auto numbers as plain integers),
// none for a row whose field the dataset lacks.
QList<ExportField> exportFields(const QList<ExportColumn>& columns, const db::Dataset& dataset);
// Every source row into the writer, the wait request's progress following (when there is one); the writer is
// committed after the last row. The dataset is opened when it is closed, and closed again afterwards.
void writeDataset(TableFileWriter& writer, const QList<ExportColumn>& columns, db::Dataset& dataset,
                  TMyWait* wait);

} // namespace vtx::gridkit
