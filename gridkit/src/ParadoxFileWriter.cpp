/*
 * Writes export rows into a new Paradox table. The constructor turns the fields into column
 * definitions and creates the staged files, addRow converts and inserts one record, and commit
 * closes the table before the staged files are put in place. sources_, types_, lengths_ and names_
 * run in parallel, with one entry for each table column.
 */
#include "ParadoxDocument.h"
#include "TableFileWriters.h"
#include "vtx/core/StagedFiles.h"
#include "vtx/db/Currency.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vtx::gridkit {

namespace {

using db::FieldType;

// Counted after conversion to cp1250, where a character is one byte, so a cut never splits one.
constexpr int kNameBytes = 25;
constexpr int kAlphaBytes = 255;
// Bytes of a memo kept in the table itself (the most Paradox allows; all but 10 hold the memo's start); the
// whole memo goes to the blob file.
constexpr int kMemoLeader = 240;
// 24 * 60 * 60 * 1000.
constexpr double kMsPerDay = 86400000.0;

// Chooses the Paradox type and length of a column; the constructor adds the name. The type chosen
// here also decides which branch of set() converts the values.
pxfield_t fieldOf(const db::FieldDef& field) {
    pxfield_t f{};
    if (db::isInteger(field.type)) {
        const bool small = field.type == FieldType::Byte || field.type == FieldType::Int16;
        // Unsigned 32-bit values go up to 4294967295, beyond the 2147483647 of a signed 4-byte
        // column; an 8-byte double holds them all exactly.
        f.px_ftype = field.type == FieldType::Word32 ? pxfNumber : small ? pxfShort : pxfLong;
        f.px_flen = field.type == FieldType::Word32 ? 8 : small ? 2 : 4;
        return f;
    }
    switch (field.type) {
    case FieldType::ShortString:
    case FieldType::NullString:
        f.px_ftype = pxfAlpha;
        // A size of 0 becomes 1 and a size of 400 becomes 255; set() later cuts text that is
        // longer.
        f.px_flen = std::clamp(field.size, 1, kAlphaBytes);
        break;
    case FieldType::Boolean:
        f.px_ftype = pxfLogical;
        f.px_flen = 1;
        break;
    case FieldType::Double:
        f.px_ftype = pxfNumber;
        f.px_flen = 8;
        break;
    case FieldType::Currency:
        f.px_ftype = pxfCurrency;
        f.px_flen = 8;
        break;
    case FieldType::Date:
        f.px_ftype = pxfDate;
        f.px_flen = 4;
        break;
    case FieldType::Time:
        f.px_ftype = pxfTime;
        f.px_flen = 4;
        break;
    case FieldType::DateTime:
        f.px_ftype = pxfTimestamp;
        f.px_flen = 8;
        break;
    case FieldType::Memo:
        f.px_ftype = pxfMemoBLOb;
        f.px_flen = kMemoLeader;
        break;
    default:
        // Types without a counterpart get a column all the same, but set() writes it as null.
        f.px_ftype = pxfBLOb;
        f.px_flen = 10;
    }
    return f;
}

// A Paradox table through pxlib (which writes level 7 tables only, so the dialog's table level has nowhere
// to go), cp1250, memos in its blob file (".mb" beside the table). Field names are
// cut to the format's 25 bytes; text too long for its field is cut and counted.
class ParadoxFileWriter final : public TableFileWriter {
public:
    ParadoxFileWriter(const QString& path, const QList<ExportField>& fields) {
        // Columns without a field are left out of the table, and sources_ remembers where the
        // others sit in a row. If the second of three has no field, sources_ is 0, 2 and table
        // column 1 reads values[2]. Both lists must hold the same columns in the same order.
        const QList<ExportField> withField = fieldColumns(fields);
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].field)
                sources_ << int(i);
        // The library frees the definitions with the document.
        auto* definitions = static_cast<pxfield_t*>(
            doc_.allocate(sizeof(pxfield_t) * size_t(std::max<qsizetype>(1, withField.size()))));
        bool hasMemo = false;
        for (qsizetype c = 0; c < withField.size(); ++c) {
            QByteArray name = toCp1250(withField[c].name).left(kNameBytes);
            // Names must differ regardless of case. A second "Amount" becomes "Amount1", and a
            // name of the full 25 bytes gives up its last one for the digit.
            for (int n = 1; names_.contains(fromCp1250(name), Qt::CaseInsensitive); ++n)
                name = name.left(kNameBytes - QByteArray::number(n).size()) + QByteArray::number(n);
            definitions[c] = fieldOf(*withField[c].field);
            definitions[c].px_fname = doc_.copy(name);
            hasMemo = hasMemo || definitions[c].px_ftype == pxfMemoBLOb;
            types_ << definitions[c].px_ftype;
            lengths_ << definitions[c].px_flen;
            // Keeps the name as stored, after the conversion and any cut, so columnNames reports
            // what the table really has.
            names_ << fromCp1250(name);
        }
        const QString temporary = staged_.stage(path);
        doc_.check(PX_create_file(doc_.get(), definitions, int(withField.size()),
                                  QFile::encodeName(temporary).constData(), pxfFileTypNonIndexDB),
                   QStringLiteral("Cannot create the table"), path);
        // From here on, if a later step throws, the destructor of doc_ closes the file.
        doc_.opened();
        doc_.check(PX_set_value(doc_.get(), "codepage", 1250), QStringLiteral("Cannot set the code page of"),
                   path);
        // The name comes from the final path, as the staged file may be called something else.
        doc_.check(PX_set_tablename(doc_.get(), toCp1250(QFileInfo(path).completeBaseName()).constData()),
                   QStringLiteral("Cannot name the table"), path);
        // Only memo columns need the second file; the other blob columns hold nothing but nulls.
        if (hasMemo) {
            const QString blob =
                staged_.stageCompanion(QFileInfo(path).path() + QLatin1Char('/') +
                                       QFileInfo(path).completeBaseName() + QStringLiteral(".mb"));
            doc_.check(PX_set_blob_file(doc_.get(), QFile::encodeName(blob).constData()),
                       QStringLiteral("Cannot create the memo file of"), path);
        }
        path_ = path;
    }

    void addRow(const QVariantList& values) override {
        // Both lists get their full size at once, because the library is given pointers into them.
        // texts keeps the converted bytes alive until the record is inserted.
        QList<pxval_t> cells(types_.size());
        QList<QByteArray> texts(types_.size());
        QList<pxval_t*> pointers;
        for (qsizetype c = 0; c < types_.size(); ++c) {
            pxval_t& cell = cells[c];
            cell.type = types_[c];
            set(cell, texts[c], c, values[sources_[c]]);
            pointers << &cell;
        }
        doc_.check(PX_insert_record(doc_.get(), pointers.data()), QStringLiteral("Cannot write a record of"),
                   path_);
    }

    void commit() override {
        // Closing writes the header; the document is then only deleted.
        PX_close(doc_.get());
        // Keeps the destructor from closing the document a second time.
        doc_.closed();
        // Comes after the close, since the table is incomplete until its header is written.
        staged_.commit();
    }

    QStringList columnNames() const override { return names_; }
    int cutValues() const override { return cut_; }

private:
    // Fills one cell for the library. For text, the cell points into the caller's text buffer,
    // which must outlive the insert.
    void set(pxval_t& cell, QByteArray& text, qsizetype c, const QVariant& value) {
        cell.isnull = value.isNull();
        if (cell.isnull)
            return;
        switch (types_[c]) {
        case pxfAlpha:
        case pxfMemoBLOb:
            text = toCp1250(value.toString());
            // Only alpha columns are cut; a memo is passed whole. With a length of 10, text of 14
            // bytes keeps its first 10 and adds one to cut_, which counts values rather than rows.
            if (types_[c] == pxfAlpha && text.size() > lengths_[c]) {
                text.truncate(lengths_[c]);
                ++cut_;
            }
            cell.value.str.val = text.data();
            cell.value.str.len = int(text.size());
            break;
        case pxfBLOb:
            cell.isnull = 1;
            break;
        case pxfShort:
        case pxfLong:
            cell.value.lval = long(value.toLongLong());
            break;
        case pxfLogical:
            cell.value.lval = value.toBool() ? 1 : 0;
            break;
        case pxfCurrency:
            cell.value.dval = value.value<db::Currency>().toDouble();
            break;
        case pxfDate: {
            const QDate d = value.toDate();
            // Whole days: 1 January 2000 is stored as 730120.
            cell.value.lval = ParadoxDocument::dayNumber(d.year(), d.month(), d.day());
            break;
        }
        case pxfTime:
            // Milliseconds since midnight: 13:30 is 48600000.
            cell.value.lval = value.toTime().msecsSinceStartOfDay();
            break;
        case pxfTimestamp: {
            const QDateTime at = value.toDateTime();
            const QDate d = at.date();
            // Date and time become one count of milliseconds: 1 January 2000, 6:00 is 730120 *
            // 86400000 + 21600000 = 63082389600000. That is far beyond 32 bits, but a double holds
            // it exactly.
            cell.value.dval = double(ParadoxDocument::dayNumber(d.year(), d.month(), d.day())) * kMsPerDay +
                              at.time().msecsSinceStartOfDay();
            break;
        }
        default:
            // What remains is pxfNumber, used for Double and Word32 fields.
            cell.value.dval = value.toDouble();
        }
    }

    ParadoxDocument doc_;
    core::StagedFiles staged_;
    QString path_;
    QList<int> sources_;
    QList<int> types_;
    QList<int> lengths_;
    QStringList names_;
    int cut_ = 0;
};

} // namespace

std::unique_ptr<TableFileWriter> createParadoxFileWriter(const QString& path,
                                                         const QList<ExportField>& fields) {
    return std::make_unique<ParadoxFileWriter>(path, fields);
}

} // namespace vtx::gridkit
