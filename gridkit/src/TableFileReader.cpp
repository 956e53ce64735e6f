/*
 * Loads a whole Paradox or dBASE table into memory as a list of field definitions and a list of
 * rows with one QVariant per field. readTableFile picks the format from the path's suffix, and
 * both readers then work in the same order: open the file, translate the native field descriptions
 * into FieldDef, and convert each record by those definitions. The value converters switch on the
 * FieldDef type, so a field mapping and its value conversion have to change together. Text passes
 * through fromCp1250, and a null becomes an empty QVariant.
 */
#include "vtx/gridkit/TableFileReader.h"

#include "ParadoxDocument.h"
#include "ParadoxMemoFile.h"
#include "TableFileWriters.h"
#include "vtx/db/Currency.h"
#include "vtx/gridkit/TableFileWriter.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <shapefil.h>

namespace vtx::gridkit {

namespace {

using db::FieldDef;
using db::FieldType;

// A timestamp arrives as milliseconds in a double; dividing by this separates the day number from
// the time of day.
constexpr double kMsPerDay = 86400000.0;

QDate dateOf(long dayNumber) {
    int year = 0, month = 0, day = 0;
    ParadoxDocument::date(dayNumber, &year, &month, &day);
    return QDate(year, month, day);
}

// Tells whether a value of this type holds an allocated string in its union. readParadox frees
// str.val only for these types: for the others the same bytes are a number, and freeing that as a
// pointer would corrupt memory.
bool isText(int paradoxType) {
    return paradoxType == pxfAlpha || paradoxType == pxfMemoBLOb || paradoxType == pxfFmtMemoBLOb ||
           paradoxType == pxfBLOb || paradoxType == pxfGraphic || paradoxType == pxfOLE ||
           paradoxType == pxfBytes;
}

// Only alpha fields carry their length into the definition. Types without a case of their own,
// graphics, OLE and raw bytes among them, become Blob, and paradoxValue gives an empty value for
// those.
FieldDef paradoxField(const pxfield_t& f) {
    const QString name = fromCp1250(QByteArray(f.px_fname));
    switch (f.px_ftype) {
    case pxfAlpha:
        return plainField(name, FieldType::ShortString, f.px_flen);
    case pxfShort:
        return plainField(name, FieldType::Int16);
    case pxfLong:
    case pxfAutoInc:
        return plainField(name, FieldType::Int32);
    case pxfLogical:
        return plainField(name, FieldType::Boolean);
    case pxfCurrency:
        return plainField(name, FieldType::Currency);
    case pxfDate:
        return plainField(name, FieldType::Date);
    case pxfTime:
        return plainField(name, FieldType::Time);
    case pxfTimestamp:
        return plainField(name, FieldType::DateTime);
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return plainField(name, FieldType::Memo);
    case pxfNumber:
        return plainField(name, FieldType::Double);
    default:
        return plainField(name, FieldType::Blob);
    }
}

// Reads the union member that belongs to field.type, so the definition must be the one
// paradoxField made for this same column.
QVariant paradoxValue(const FieldDef& field, const pxval_t& v) {
    if (v.isnull)
        return {};
    switch (field.type) {
    case FieldType::ShortString:
    case FieldType::Memo:
        return fromCp1250(QByteArray(v.value.str.val, v.value.str.len));
    case FieldType::Int16:
    case FieldType::Int32:
        return qlonglong(v.value.lval);
    case FieldType::Boolean:
        return v.value.lval != 0;
    case FieldType::Currency:
        return QVariant::fromValue(db::Currency::fromDouble(v.value.dval));
    // Paradox keeps an empty date or timestamp as zero.
    case FieldType::Date:
        return v.value.lval == 0 ? QVariant() : QVariant(dateOf(v.value.lval));
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(int(v.value.lval));
    case FieldType::DateTime: {
        if (v.value.dval == 0)
            return {};
        // A value of 176461000 gives day 2 and a rest of 3661000 ms, which is 01:01:01. Rounding
        // down, not towards zero, keeps the rest from going negative.
        const double days = std::floor(v.value.dval / kMsPerDay);
        return QDateTime(dateOf(long(days)),
                         QTime::fromMSecsSinceStartOfDay(int(v.value.dval - days * kMsPerDay)));
    }
    case FieldType::Double:
        return v.value.dval;
    default:
        return {};
    }
}

TableFileContents readParadox(const QString& path) {
    ParadoxDocument doc;
    doc.check(PX_open_file(doc.get(), QFile::encodeName(path).constData()),
              QStringLiteral("Cannot open the table"), path);
    doc.opened();
    TableFileContents contents;
    const int fieldCount = PX_get_num_fields(doc.get());
    pxfield_t* fields = PX_get_fields(doc.get());
    QList<int> offsets; // of each field in a record
    bool hasMemo = false;
    // Fields lie one after another in a record, so an offset is the sum of the lengths before it:
    // lengths 4, 20 and 8 give offsets 0, 4 and 24.
    for (int i = 0, offset = 0; i < fieldCount; offset += fields[i].px_flen, ++i) {
        contents.fields << paradoxField(fields[i]);
        offsets << offset;
        hasMemo = hasMemo || contents.fields.back().type == FieldType::Memo;
    }
    // The library gives only the start of a memo kept in the record: the whole one comes from the memo file.
    const ParadoxMemoFile memos(path);
    // Kept at one byte or more, so that a record size of zero still gives a real buffer.
    QByteArray record(std::max(1, PX_get_recordsize(doc.get())), '\0');
    const int records = PX_get_num_records(doc.get());
    for (int r = 0; r < records; ++r) {
        pxval_t** values = PX_retrieve_record(doc.get(), r);
        // The raw record is read a second time only for tables with a memo field, because only the
        // memo lookup needs its bytes.
        if (!values || (hasMemo && !PX_get_record(doc.get(), r, record.data())))
            throw Error(ErrorCode::Io, QStringLiteral("Cannot read a record of %1").arg(path));
        QVariantList row;
        QList<int> memoFields;
        for (int i = 0; i < fieldCount; ++i) {
            // Noted now because values[i] is freed at the end of this pass. A null memo is left
            // out and keeps its empty value.
            if (contents.fields[i].type == FieldType::Memo && !values[i]->isnull)
                memoFields << i;
            row << paradoxValue(contents.fields[i], *values[i]);
            // The string goes before the structure that points to it, and the array of pointers
            // goes last. The row already holds its own converted copy.
            if (isText(values[i]->type))
                doc.release(values[i]->value.str.val);
            doc.release(values[i]);
        }
        doc.release(values);
        // Replaces the shortened memo text with the full one, found through the field's bytes in
        // the raw record.
        for (const int i : memoFields)
            row[i] = fromCp1250(memos.memo(record.constData() + offsets[i], fields[i].px_flen));
        contents.rows << row;
    }
    return contents;
}

FieldDef dbfField(DBFHandle dbf, int i) {
    // The extra zeroed byte keeps the longest name terminated.
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf, i, name, &width, &decimals);
    const QString fieldName = fromCp1250(QByteArray(name));
    switch (DBFGetNativeFieldType(dbf, i)) {
    case 'N':
    case 'F':
        // Eleven characters hold the longest 32-bit number, -2147483648. A width of 11 without
        // decimals is therefore Int32, while a width of 12, or any decimals, gives Double.
        if (decimals == 0 && width <= 11)
            return plainField(fieldName, FieldType::Int32, width);
        return plainField(fieldName, FieldType::Double, width, decimals);
    case 'L':
        return plainField(fieldName, FieldType::Boolean);
    case 'D':
        return plainField(fieldName, FieldType::Date);
    default:
        return plainField(fieldName, FieldType::ShortString, width);
    }
}

// Number text that does not parse becomes 0, and date text that does not parse becomes an invalid
// QDate.
QVariant dbfValue(DBFHandle dbf, int record, int i, const FieldDef& field) {
    if (DBFIsAttributeNULL(dbf, record, i))
        return {};
    // Numbers are parsed here: the library's would follow the machine's locale.
    const QByteArray text = QByteArray(DBFReadStringAttribute(dbf, record, i)).trimmed();
    switch (field.type) {
    case FieldType::Int32:
        return text.toLongLong();
    case FieldType::Double:
        return text.toDouble();
    case FieldType::Boolean:
        return text == "T" || text == "t" || text == "Y" || text == "y";
    case FieldType::Date:
        return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
    default:
        // The text is taken from the library again, not from the trimmed copy that the other cases
        // parse.
        return fromCp1250(QByteArray(DBFReadStringAttribute(dbf, record, i)));
    }
}

TableFileContents readDbf(const QString& path) {
    DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!dbf)
        throw Error(ErrorCode::Io, QStringLiteral("Cannot open the table %1").arg(path));
    TableFileContents contents;
    const int fieldCount = DBFGetFieldCount(dbf);
    for (int i = 0; i < fieldCount; ++i)
        contents.fields << dbfField(dbf, i);
    const int records = DBFGetRecordCount(dbf);
    for (int r = 0; r < records; ++r) {
        // Deleted records stay in the file until it is packed, so a row's position in the result
        // can be lower than its record number.
        if (DBFIsRecordDeleted(dbf, r))
            continue;
        QVariantList row;
        for (int i = 0; i < fieldCount; ++i)
            row << dbfValue(dbf, r, i, contents.fields[i]);
        contents.rows << row;
    }
    DBFClose(dbf);
    return contents;
}

} // namespace

// Only a DBF suffix leads to the dBASE reader; a path with any other suffix, or none, is opened as
// Paradox.
TableFileContents readTableFile(const QString& path) {
    return exportFormatOf(path) == ExportFormat::DBase ? readDbf(path) : readParadox(path);
}

} // namespace vtx::gridkit
