/*
 * Exports a table to an .xlsx workbook through libxlsxwriter. The constructor opens the workbook
 * on a staged temporary file and writes the titles, addRow() adds one row at a time while tracking
 * column widths, and commit() sets those widths, closes the workbook and lets the staging put the
 * file in place. Without a successful commit() the temporary file is dropped. Library error codes
 * from the writing steps are turned into exceptions by check().
 */
#include "TableFileWriters.h"
#include "vtx/core/StagedFiles.h"
#include "vtx/db/Currency.h"
#include "vtx/platform/Error.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace vtx::gridkit {

namespace {

using db::FieldType;

// Excel's widest column, in characters.
constexpr double kMaxWidth = 255;

// The library reports failures by return code only, so calls that write are wrapped in this; step
// names the failed operation in the message.
void check(lxw_error error, const char* step) {
    if (error != LXW_NO_ERROR)
        throw Error(ErrorCode::Io, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(lxw_strerror(error)),
                                                                 QString::fromLatin1(step)));
}

// An invalid date leaves year, month and day at zero, which the library stores as a pure time of
// day. Milliseconds become a fraction of the seconds: 30 s and 250 ms give 30.25.
lxw_datetime dateTimeOf(const QDate& date, const QTime& time) {
    lxw_datetime at{};
    if (date.isValid()) {
        at.year = date.year();
        at.month = date.month();
        at.day = date.day();
    }
    at.hour = time.hour();
    at.min = time.minute();
    at.sec = time.second() + time.msec() / 1000.0;
    return at;
}

// The spreadsheet, written row by row in the library's constant-memory mode: no temporary text file and no
// sheet in memory. Title row bold and frozen, every cell shrinks to fit; columns as wide as their longest
// text, since the library cannot fit them itself. Text fields stay text cells, so that codes such as "00123"
// keep their zeros; numbers are stored invariant and shown in the reader's locale.
class XlsxFileWriter final : public TableFileWriter {
public:
    XlsxFileWriter(const QString& path, const QList<ExportField>& fields) : fields_(fields) {
        const QByteArray temporary = QFile::encodeName(staged_.stage(path));
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        book_ = workbook_new_opt(temporary.constData(), &options);
        if (!book_)
            throw Error(ErrorCode::Io, QStringLiteral("Cannot create the workbook %1").arg(path));
        sheet_ = workbook_add_worksheet(book_, nullptr);
        title_ = format(nullptr);
        format_set_bold(title_);
        formats_.resize(fields_.size());
        widths_.resize(fields_.size());
        for (qsizetype c = 0; c < fields_.size(); ++c) {
            formats_[c] = format(numberFormat(c));
            // The title sets the minimum width, so a column without values still shows its name.
            widths_[c] = fields_[c].name.size();
            check(
                worksheet_write_string(sheet_, 0, lxw_col_t(c), fields_[c].name.toUtf8().constData(), title_),
                "title");
        }
        worksheet_freeze_panes(sheet_, 1, 0);
    }

    ~XlsxFileWriter() override {
        if (book_)
            workbook_close(book_); // into the temporary file, which the staging then removes
    }

    // The counter moves first, so data starts at row 1, below the titles in row 0. Rows must go
    // strictly downwards, as constant-memory mode has already flushed the earlier ones. A null
    // value or a column without a field leaves its cell empty.
    void addRow(const QVariantList& values) override {
        ++row_;
        for (qsizetype c = 0; c < values.size(); ++c)
            if (fields_[c].field && !values[c].isNull())
                write(lxw_col_t(c), fields_[c].field->type, values[c]);
    }

    void commit() override {
        // Widths are final only once the last row is in. One character of margin is added before
        // the cap: 20 characters give 21, while 300 give 255.
        for (qsizetype c = 0; c < fields_.size(); ++c)
            check(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                       std::min(widths_[c] + 1.0, kMaxWidth), nullptr),
                  "column width");
        // workbook_close() frees the workbook even when it fails, so the pointer is cleared first
        // and the destructor cannot close it again. If closing fails, check() throws and the
        // staged file is not committed.
        lxw_workbook* book = std::exchange(book_, nullptr);
        check(workbook_close(book), "save");
        staged_.commit();
    }

    QStringList columnNames() const override {
        QStringList names;
        for (const ExportField& f : fields_)
            names << f.name;
        return names;
    }

private:
    // The workbook owns the formats and frees them when it is closed. Without a number format the
    // cell keeps Excel's General.
    lxw_format* format(const char* numberFormat) {
        lxw_format* f = workbook_add_format(book_);
        format_set_shrink(f);
        if (numberFormat)
            format_set_num_format(f, numberFormat);
        return f;
    }

    // The returned strings are literals, so the pointers stay valid. A null result, as for Double
    // and text, means no special format.
    const char* numberFormat(qsizetype column) const {
        if (!fields_[column].field)
            return nullptr;
        const FieldType type = fields_[column].field->type;
        if (db::isInteger(type))
            return "0";
        switch (type) {
        case FieldType::Currency:
            return "#0.00";
        case FieldType::Date:
            return "d.m.yyyy";
        case FieldType::Time:
            return "h:mm:ss";
        case FieldType::DateTime:
            return "d.m.yyyy h:mm:ss";
        default:
            return nullptr;
        }
    }

    void widen(lxw_col_t column, qsizetype characters) {
        widths_[column] = std::max<double>(widths_[column], double(characters));
    }

    // Writes one non-null value as the cell type that fits its field and widens the column to
    // match. Dates and times use the length of their longest form: "31.12.2024" is 10, "23:59:59"
    // is 8, and both with a space are 19. Currency and Double take a flat 12 instead of being
    // measured.
    void write(lxw_col_t c, FieldType type, const QVariant& value) {
        lxw_format* f = formats_[c];
        lxw_error error = LXW_NO_ERROR;
        switch (type) {
        case FieldType::Boolean:
            error = worksheet_write_boolean(sheet_, row_, c, value.toBool(), f);
            widen(c, 5);
            break;
        case FieldType::Currency:
            error = worksheet_write_number(sheet_, row_, c, value.value<db::Currency>().toDouble(), f);
            widen(c, 12);
            break;
        case FieldType::Double:
            error = worksheet_write_number(sheet_, row_, c, value.toDouble(), f);
            widen(c, 12);
            break;
        case FieldType::Date: {
            lxw_datetime at = dateTimeOf(value.toDate(), QTime(0, 0));
            error = worksheet_write_datetime(sheet_, row_, c, &at, f);
            widen(c, 10);
            break;
        }
        case FieldType::Time: {
            lxw_datetime at = dateTimeOf(QDate(), value.toTime());
            error = worksheet_write_datetime(sheet_, row_, c, &at, f);
            widen(c, 8);
            break;
        }
        case FieldType::DateTime: {
            const QDateTime at = value.toDateTime();
            lxw_datetime cell = dateTimeOf(at.date(), at.time());
            error = worksheet_write_datetime(sheet_, row_, c, &cell, f);
            widen(c, 19);
            break;
        }
        // Binary content has no cell form; the cell stays empty and the width is untouched.
        case FieldType::Graphic:
        case FieldType::Blob:
            return;
        default:
            if (db::isInteger(type)) {
                error = worksheet_write_number(sheet_, row_, c, value.toDouble(), f);
                widen(c, value.toString().size());
            } else {
                const QString text = value.toString();
                // Excel allows 32767 characters in a cell; a longer text makes the library return
                // an error, which ends the export through check().
                error = worksheet_write_string(sheet_, row_, c, text.toUtf8().constData(), f);
                widen(c, text.size());
            }
        }
        check(error, "cell");
    }

    QList<ExportField> fields_;
    core::StagedFiles staged_;
    // Null once commit() has handed the workbook over for closing.
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* title_ = nullptr;
    // Formats and widths are indexed by column, in step with fields_.
    QList<lxw_format*> formats_;
    QList<double> widths_;
    lxw_row_t row_ = 0;
};

} // namespace

std::unique_ptr<TableFileWriter> createXlsxFileWriter(const QString& path, const QList<ExportField>& fields) {
    return std::make_unique<XlsxFileWriter>(path, fields);
}

} // namespace vtx::gridkit
