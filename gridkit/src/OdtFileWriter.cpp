/*
 * Collects export rows as text and writes them as a table in an OpenDocument file. The constructor
 * stores the column names as the first row, addRow appends converted rows, and commit builds the
 * document and writes it. Memory use grows with the number of rows.
 */
#include "TableFileWriters.h"
#include "vtx/core/StagedFiles.h"
#include "vtx/gridkit/ExportValueText.h"
#include "vtx/platform/Error.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace vtx::gridkit {

namespace {

// A word-processor document holding one table, the header row first. Qt builds the whole document before
// writing it, so rows are kept as texts until the commit.
class OdtFileWriter final : public TableFileWriter {
public:
    OdtFileWriter(const QString& path, const QList<ExportField>& fields) : path_(path), fields_(fields) {
        QStringList header;
        for (const ExportField& f : fields_)
            header << f.name;
        rows_ << header;
    }

    void addRow(const QVariantList& values) override {
        QStringList cells;
        // A column without a field still gets an empty cell, which keeps the later cells under
        // their headings. A row must not have more values than there are fields.
        for (qsizetype c = 0; c < values.size(); ++c)
            cells << (fields_[c].field ? exportValueText(values[c]) : QString());
        rows_ << cells;
    }

    void commit() override {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextTableFormat format;
        format.setHeaderRowCount(1);
        format.setCellPadding(2);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        // Qt makes no table with zero columns, hence at least one; the header guarantees a row.
        QTextTable* table =
            cursor.insertTable(int(rows_.size()), std::max<int>(1, int(fields_.size())), format);
        // A newline would start a new paragraph in the cell, while a line separator only breaks
        // the line.
        for (int r = 0; r < rows_.size(); ++r)
            for (int c = 0; c < rows_[r].size(); ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(
                    QString(rows_[r][c]).replace(QLatin1Char('\n'), QChar::LineSeparator));
        core::StagedFiles staged;
        // Naming the format keeps it independent of the staged file's suffix.
        QTextDocumentWriter writer(staged.stage(path_), "odf");
        if (!writer.write(&document))
            throw Error(ErrorCode::Io, QStringLiteral("Cannot write the document %1").arg(path_));
        // Reached only after a successful write.
        staged.commit();
    }

    QStringList columnNames() const override { return rows_.front(); }

private:
    QString path_;
    QList<ExportField> fields_;
    QList<QStringList> rows_;
};

} // namespace

std::unique_ptr<TableFileWriter> createOdtFileWriter(const QString& path, const QList<ExportField>& fields) {
    return std::make_unique<OdtFileWriter>(path, fields);
}

} // namespace vtx::gridkit
