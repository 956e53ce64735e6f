/*
 * Exports the rows of a dataset to a file in the format chosen from its name, and shows the file
 * on request. SaveTableToFileOk() is the way in for a user's request: it picks the format, reports
 * errors in a message box and returns false. Below it, exportFields() describes the target
 * columns, a writer is created for them, and writeDataset() feeds it the rows and commits. These
 * inner steps pass exceptions up. Fields and rows are matched by position, so both must be given
 * the same column list.
 */
#include "vtx/gridkit/TableExport.h"

#include "TableFileWriters.h"
#include "vtx/core/DesktopOpener.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowReader.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TMyWait.h"
#include "vtx/gridkit/TSeeDocForm.h"
#include "vtx/gridkit/TSeeTableForm.h"
#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace vtx::gridkit {

namespace {

using db::FieldDef;
using db::FieldType;

// Derives a definition from the value type for a field that has none in the dataset. Types without
// a case here are written as text of up to 255.
FieldDef calculatedFieldDef(const QString& name, QMetaType type) {
    switch (type.id()) {
    case QMetaType::Bool:
        return plainField(name, FieldType::Boolean);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return plainField(name, FieldType::Int32);
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return plainField(name, FieldType::Word32);
    case QMetaType::Double:
    case QMetaType::Float:
        return plainField(name, FieldType::Double);
    case QMetaType::QDate:
        return plainField(name, FieldType::Date);
    case QMetaType::QTime:
        return plainField(name, FieldType::Time);
    case QMetaType::QDateTime:
        return plainField(name, FieldType::DateTime);
    default:
        return plainField(name, FieldType::ShortString, 255);
    }
}

// The wait request's progress, moved (and the window repainted) only when the percentage changes.
class ExportProgress {
public:
    ExportProgress(TMyWait* wait, int count) : wait_(wait), count_(count) {
        if (wait_)
            wait_->setPosition(0);
    }
    void rowDone(int done) {
        if (!wait_)
            return;
        // Widened to 64 bits first, as 30,000,000 rows times 100 would overflow an int. With 250
        // rows, rows 1 and 2 give 0 and row 3 gives 1, so most calls return without a repaint. The
        // count must not be 0 when there is a wait window.
        const int percent = int(qint64(done) * 100 / count_);
        if (percent == shown_)
            return;
        shown_ = percent;
        wait_->setPosition(percent);
        QCoreApplication::processEvents();
    }

private:
    TMyWait* wait_;
    int count_;
    int shown_ = 0;
};

void showResult(const QString& path, ExportFormat format) {
    switch (format) {
    case ExportFormat::Paradox:
    case ExportFormat::DBase:
        (new TSeeTableForm())->ShowTableFile(path);
        break;
    case ExportFormat::Text: {
        auto* viewer = new TSeeDocForm();
        // The name goes in before the open click below, which reads the path from the viewer's
        // edit field.
        viewer->setFileName(path);
        viewer->show();
        viewer->SpButtonOpenClick();
        break;
    }
    default:
        core::openWithDesktop(path);
    }
}

// The file under a wait request of its own.
void writeUnderWait(const QString& waitText, const QString& fileName, const QList<ExportColumn>& columns,
                    db::Dataset& dataset) {
    // Declared before the writer, so it is destroyed after it, also when an exception ends the
    // export.
    TMyWait wait(waitText);
    const auto writer = createTableFileWriter(fileName, exportFields(columns, dataset));
    writeDataset(*writer, columns, dataset, &wait);
}

// The dialog's rows show the names the table gave its fields (a table leaves out rows without a field).
void showTableNames(QList<ExportColumn>& columns, const db::Dataset& dataset, const QStringList& names) {
    // Counts just the columns with a field. For columns A, B and C where B has none, the names
    // {"A1", "C1"} go to A and C, and B keeps its own.
    qsizetype named = 0;
    for (ExportColumn& column : columns)
        if (dataset.fieldIndex(column.fieldName) >= 0 && named < names.size())
            column.outputName = names[named++];
}

} // namespace

// Gives one entry per column in the same order. A column whose field is not in the dataset gets no
// definition but keeps its place.
QList<ExportField> exportFields(const QList<ExportColumn>& columns, const db::Dataset& dataset) {
    QList<ExportField> fields;
    for (const ExportColumn& column : columns) {
        ExportField field{column.outputName, std::nullopt};
        if (const int at = dataset.fieldIndex(column.fieldName); at >= 0) {
            const FieldDef* def = dataset.fieldDef(at);
            field.field = def ? *def : calculatedFieldDef(dataset.fieldName(at), dataset.fieldType(at));
            // The values are copied from the source, so the target gets a plain integer column in
            // place of one that numbers itself.
            if (field.field->type == FieldType::AutoInc)
                field.field->type = FieldType::Int32;
            field.field->required = false;
        }
        fields << field;
    }
    return fields;
}

void writeDataset(TableFileWriter& writer, const QList<ExportColumn>& columns, db::Dataset& dataset,
                  TMyWait* wait) {
    const bool wasActive = dataset.isActive();
    if (!wasActive)
        dataset.open();
    // Closes a dataset that was opened here, on an exception too, and leaves one that was already
    // open as it is.
    const auto restore = qScopeGuard([&] {
        if (!wasActive)
            dataset.close();
    });
    // Maps each column to its place in read, or -1 without a field. Columns with the fields 4,
    // none and 2 give read = {4, 2} and sources = {0, -1, 1}.
    QList<int> sources;
    QList<int> read; // the fields of the columns that have one
    for (const ExportColumn& column : columns) {
        const int source = dataset.fieldIndex(column.fieldName);
        sources << (source >= 0 ? int(read.size()) : -1);
        if (source >= 0)
            read << source;
    }
    const int count = dataset.recordCount();
    ExportProgress progress(wait, count);
    // One forward read of the engine where the dataset allows it, else the rows by position.
    if (const std::unique_ptr<db::RowReader> rows = read.isEmpty() ? nullptr : dataset.readForward(read)) {
        // The check for a count above 0 also keeps rowDone() from dividing by zero when rows turn
        // up in a dataset that had none.
        for (int done = 0; rows->next();) {
            writer.addRow(*rows, sources);
            // Rows added by others since the dataset read its rows are written too, the progress ends at 100.
            if (count > 0)
                progress.rowDone(std::min(++done, count));
        }
    } else {
        // Taken as well when no column has a field: each row is then written with null values, so
        // the number of rows is still right.
        QVariantList values(sources.size());
        for (int row = 0; row < count; ++row) {
            for (qsizetype c = 0; c < sources.size(); ++c)
                values[c] = sources[c] >= 0 ? dataset.valueAt(row, read[sources[c]]) : QVariant();
            writer.addRow(values);
            progress.rowDone(row + 1);
        }
    }
    // Reached once all rows are in; an exception on the way skips it.
    writer.commit();
}

// Serves both text and CSV. The format is not passed on, so the writer has the file name alone to
// tell them apart.
void SaveDataSetToText(const QString& fileName, const QList<ExportColumn>& columns, db::Dataset& dataset) {
    writeUnderWait(QStringLiteral("Copying"), fileName, columns, dataset);
}

void SaveDataSetToExcel(const QString& fileName, const QList<ExportColumn>& columns, db::Dataset& dataset) {
    writeUnderWait(QStringLiteral("Saving to Excel"), fileName, columns, dataset);
}

void showCannotSaveData(const QString& message) {
    ShowErrorBox(QStringLiteral("Cannot save data") + QStringLiteral("\n\n") + QStringLiteral("Message") +
                 QStringLiteral(": ") + message);
}

// The dataset pointer must be set. On false the user has already seen a message, so the caller
// need not show another.
bool SaveTableToFileOk(TableExportRequest& request) {
    const ExportFormat format = exportFormatOf(request.fileName, request.useBdeDriver);
    if (format == ExportFormat::Unsupported) {
        // For "data.xyz" the message ends in ".XYZ".
        ShowErrorBox(QStringLiteral("Cannot write for this format") + QStringLiteral(": ") +
                     QFileInfo(request.fileName).suffix().prepend(QLatin1Char('.')).toUpper());
        return false;
    }
    TMyWait wait(QStringLiteral("Saving of the table..."));
    QCoreApplication::processEvents();
    const QString path = exportFilePath(request.fileName);
    try {
        db::Dataset& dataset = *request.dataset;
        int cut = 0;
        switch (format) {
        case ExportFormat::Text:
        case ExportFormat::Csv:
            SaveDataSetToText(path, request.columns, dataset);
            break;
        case ExportFormat::Xlsx:
            SaveDataSetToExcel(path, request.columns, dataset);
            break;
        default: {
            const auto writer = createTableFileWriter(path, exportFields(request.columns, dataset));
            writeDataset(*writer, request.columns, dataset, &wait);
            // Asked after the commit, when all values have passed through the writer.
            cut = writer->cutValues();
            // Changes the caller's column list, which happens after a successful write, so a
            // failed export leaves the names alone.
            if (format != ExportFormat::Odt)
                showTableNames(request.columns, dataset, writer->columnNames());
        }
        }
        if (cut > 0)
            ShowInfoBox(QStringLiteral("Values cut to fit their fields: %1").arg(cut),
                        QStringLiteral("Information"));
    } catch (const std::exception& e) {
        showCannotSaveData(errorText(e));
        return false;
    }
    // Outside the try block, as the file is complete by now: true means written, whether or not a
    // viewer could show it.
    if (request.showResult)
        showResult(path, format);
    return true;
}

} // namespace vtx::gridkit
