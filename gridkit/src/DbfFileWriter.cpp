/*
 * Writes exported rows into a dBASE table. The constructor creates the file at a staged path and
 * defines its fields, addRow appends one record per call, and commit closes the table before the
 * staged file is committed. Being destroyed without a commit only closes the table. Three lists
 * run in parallel by table column: columns_ holds the layout, names_ the final names, and sources_
 * the position of the value in a row.
 */
#include "TableFileWriters.h"
#include "vtx/core/StagedFiles.h"
#include "vtx/db/Currency.h"
#include "vtx/gridkit/ExportValueText.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <shapefil.h>

namespace vtx::gridkit {

namespace {

using db::FieldType;

constexpr int kNameBytes = 10;
constexpr int kTextBytes = 254;
// The language driver id of cp1250 in the header: readers then know the code page of the texts.
constexpr const char* kCodePageMark = "LDID/200";

struct DbfColumn {
    DBFFieldType type = FTString;
    int width = kTextBytes;
    int decimals = 0;
};

DbfColumn columnOf(const db::FieldDef& field) {
    if (db::isInteger(field.type))
        return {FTInteger, 11, 0};
    switch (field.type) {
    case FieldType::ShortString:
    case FieldType::NullString:
        // A declared size of 0 becomes 1 and one of 300 becomes 254; longer values are then cut
        // and counted on writing.
        return {FTString, std::clamp(field.size, 1, kTextBytes), 0};
    case FieldType::Boolean:
        return {FTLogical, 1, 0};
    case FieldType::Double:
        // A field that declares no decimals gets six, so its fractions are not lost.
        return {FTDouble, 20, field.decimals > 0 ? field.decimals : 6};
    case FieldType::Currency:
        return {FTDouble, 20, 4};
    case FieldType::Date:
        return {FTDate, 8, 0};
    case FieldType::Time:
        return {FTString, 8, 0};
    case FieldType::DateTime:
        return {FTString, 19, 0};
    default:
        return {FTString, kTextBytes, 0};
    }
}

// A dBASE table through shapelib, cp1250 marked in the header. Field names are cut to the format's 10 bytes
// and text too long for its field is cut; both are reported, the names through columnNames().
class DbfFileWriter final : public TableFileWriter {
public:
    DbfFileWriter(const QString& path, const QList<ExportField>& fields) : fields_(fieldColumns(fields)) {
        const QString temporary = staged_.stage(path, QStringLiteral("dbf"));
        dbf_ = DBFCreateEx(QFile::encodeName(temporary).constData(), kCodePageMark);
        if (!dbf_)
            throw Error(ErrorCode::Io, QStringLiteral("Cannot create the table %1").arg(path));
        // Rows also carry values for export fields without a dataset field, which get no table
        // column. If the second of three has none, sources_ is 0, 2. It must match fields_ in
        // number and order.
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].field)
                sources_ << int(i);
        for (const ExportField& f : fields_) {
            const DbfColumn column = columnOf(*f.field);
            // The name is made unique after the cut, because two long names may become equal only
            // then.
            const QByteArray name = uniqueName(toCp1250(f.name).left(kNameBytes));
            if (DBFAddField(dbf_, name.constData(), column.type, column.width, column.decimals) < 0)
                throw Error(ErrorCode::Io, QStringLiteral("Cannot add the field %1 to %2").arg(f.name, path));
            columns_ << column;
            names_ << fromCp1250(name);
        }
    }

    ~DbfFileWriter() override {
        if (dbf_)
            DBFClose(dbf_);
    }

    void addRow(const QVariantList& values) override {
        // Shapelib appends a record when the number equals the present count, so records are
        // numbered from 0 without gaps.
        const int record = row_++;
        for (int c = 0; c < columns_.size(); ++c) {
            const QVariant& value = values[sources_[c]];
            if (value.isNull())
                DBFWriteNULLAttribute(dbf_, record, c);
            else
                write(record, c, value);
        }
    }

    void commit() override {
        // The member is cleared first, so the destructor does not close the table a second time.
        DBFHandle dbf = std::exchange(dbf_, nullptr);
        // Closing writes out the last record and the header with the record count, so it has to
        // come before the staged file is committed.
        DBFClose(dbf);
        staged_.commit();
    }

    QStringList columnNames() const override { return names_; }
    int cutValues() const override { return cut_; }

private:
    QByteArray uniqueName(QByteArray name) const {
        // If "CUSTOMERNA" is taken, the digit replaces its last byte: "CUSTOMERN1", then
        // "CUSTOMERN2". Case is ignored, so names that differ only in case count as equal.
        for (int n = 1; names_.contains(fromCp1250(name), Qt::CaseInsensitive); ++n) {
            const QByteArray number = QByteArray::number(n);
            name = name.left(kNameBytes - number.size()) + number;
        }
        return name;
    }

    void write(int record, int c, const QVariant& value) {
        const DbfColumn& column = columns_[c];
        QByteArray bytes;
        switch (column.type) {
        case FTLogical:
            DBFWriteLogicalAttribute(dbf_, record, c, value.toBool() ? 'T' : 'F');
            return;
        case FTDate:
            bytes = value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
            break;
        case FTInteger:
            // Numbers are padded with spaces on the left to the full field width, because
            // DBFWriteAttributeDirectly copies the bytes without formatting them: 42 becomes nine
            // spaces and the two digits.
            bytes = QByteArray::number(value.toLongLong()).rightJustified(column.width);
            break;
        case FTDouble:
            // Formatted here: the library's printf would follow the machine's locale.
            bytes = (value.metaType() == QMetaType::fromType<db::Currency>()
                         ? value.value<db::Currency>().toString().toLatin1()
                         : QByteArray::number(value.toDouble(), 'f', column.decimals))
                        .rightJustified(column.width);
            break;
        default:
            bytes = toCp1250(exportValueText(value));
            // The length is compared in cp1250 bytes, the unit of the field width. cut_ counts
            // values, not bytes, so 300 bytes cut to 254 add 1.
            if (bytes.size() > column.width) {
                bytes.truncate(column.width);
                ++cut_;
            }
            // Shapelib also reports a text it had to shorten itself as a failure, so without the
            // cut above a long text would end in this error.
            if (!DBFWriteStringAttribute(dbf_, record, c, bytes.constData()))
                throw Error(ErrorCode::Io, QStringLiteral("Cannot write a record of the table"));
            return;
        }
        if (!DBFWriteAttributeDirectly(dbf_, record, c, bytes.data()))
            throw Error(ErrorCode::Io, QStringLiteral("Cannot write a record of the table"));
    }

    QList<ExportField> fields_;
    QList<int> sources_; // the row value of each field
    QList<DbfColumn> columns_;
    QStringList names_;
    core::StagedFiles staged_;
    DBFHandle dbf_ = nullptr;
    int row_ = 0;
    int cut_ = 0;
};

} // namespace

std::unique_ptr<TableFileWriter> createDbfFileWriter(const QString& path, const QList<ExportField>& fields) {
    return std::make_unique<DbfFileWriter>(path, fields);
}

} // namespace vtx::gridkit
