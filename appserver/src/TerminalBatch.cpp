/*
 * Turns the bytes of a terminal's CSV file into typed rows, or into one failure message and no
 * rows. parseTerminalBatch splits the text into records and passes each field, with the layout
 * entry at the same position, to convertBatchValue. The first wrong field count or value ends the
 * parsing. Callers must look at failure first, since an empty row list alone can also mean a file
 * without records.
 */
#include "vtx/appserver/TerminalBatch.h"

#include "vtx/core/CsvReader.h"
#include "vtx/core/CsvValues.h"

#include <limits>
#include <optional>

namespace vtx::appserver {

using T = TerminalFieldType;

// The order is that of the fields in the file, and the list must cover all kTerminalBatchFields
// positions. The entry without a name is still checked as text of up to 10 characters but is not
// stored. The list is built on the first call, and the reference stays valid afterwards.
const QList<TerminalField>& terminalBatchLayout() {
    static const QList<TerminalField> layout = {
        {QStringLiteral("CISRAD"), T::Text, 10},    {QStringLiteral("DOCID"), T::Int16},
        {QStringLiteral("TYPPOH"), T::UInt16},      {QStringLiteral("DATPOH"), T::Date},
        {QStringLiteral("CASPOH"), T::Time},        {QStringLiteral("KODUZV"), T::Text, 20},
        {QStringLiteral("KODFRM"), T::Text, 20},    {QStringLiteral("CISOBJ"), T::Int32},
        {QStringLiteral("KODOBJ"), T::Text, 20},    {QStringLiteral("VP1SDH"), T::Text, 40},
        {QStringLiteral("VP2SDH"), T::Text, 40},    {QStringLiteral("VP3SDH"), T::Text, 40},
        {QStringLiteral("EANKOD"), T::Text, 50},    {QStringLiteral("CISSKK"), T::Text, 40},
        {QStringLiteral("MNOZ"), T::Float},         {QStringLiteral("JEDSKK"), T::Text, 5},
        {QStringLiteral("KODSKL"), T::Text, 20},    {QStringLiteral("KODLOK"), T::Text, 20},
        {QStringLiteral("KODBTH"), T::Text, 40},    {QStringLiteral("DATVYR"), T::Date},
        {QStringLiteral("VP1SDP"), T::Text, 40},    {QStringLiteral("VP2SDP"), T::Text, 40},
        {QStringLiteral("VP3SDP"), T::Text, 40},    {QStringLiteral("KODSKLKAM"), T::Text, 20},
        {QStringLiteral("KODLOKKAM"), T::Text, 20}, {QStringLiteral("CISBAL"), T::Int32},
        {QStringLiteral("EANBAL"), T::Text, 20},    {QStringLiteral("VAHBAL"), T::Float},
        {QStringLiteral("CISPOL"), T::Text, 10},    {QStringLiteral("VS1OBJ"), T::Text, 20},
        {QStringLiteral("VS2OBJ"), T::Text, 20},    {QString(), T::Text, 10},
        {QStringLiteral("SKKDATPOH"), T::Date},     {QStringLiteral("SKKCASPOH"), T::Time},
        {QStringLiteral("DATUMCAS2"), T::DateTime},
    };
    return layout;
}

namespace {

// Both limits are inclusive. The value 40000 is refused for Int16, whose maximum is 32767, but
// accepted for UInt16, which reaches 65535. The result holds a qint64 whatever the width of the
// field.
std::optional<QVariant> integerIn(const QString& text, qint64 low, qint64 high) {
    const std::optional<qint64> value = core::readCsvInteger(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return QVariant(*value);
}

// Keeps "could not be read" as an empty optional, so it does not turn into a null value.
template <typename V> std::optional<QVariant> variantOf(const std::optional<V>& value) {
    return value ? std::optional(QVariant::fromValue(*value)) : std::nullopt;
}

} // namespace

// Has three outcomes: no optional for an invalid value, an optional holding a null variant for an
// empty field, and an optional holding the converted value. Callers must not treat the first two
// alike.
std::optional<QVariant> convertBatchValue(const TerminalField& field, const QString& text) {
    // Tested before the type, so text fields are refused for such a byte too.
    if (core::hasUndefinedByte(text))
        return std::nullopt;
    // Empty is valid for each type and becomes null, for text as well, where it does not stay an
    // empty string.
    if (text.isEmpty())
        return QVariant();
    switch (field.type) {
    case T::Text:
        // Text that is too long is refused, not cut. JEDSKK takes 5 characters, and a sixth makes
        // the whole file fail.
        return text.size() <= field.length ? std::optional(QVariant(text)) : std::nullopt;
    case T::Int16:
        return integerIn(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case T::UInt16:
        return integerIn(text, 0, std::numeric_limits<quint16>::max());
    case T::Int32:
        return integerIn(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case T::Float:
        return variantOf(core::readCsvNumber(text));
    case T::Date:
        return variantOf(core::readCsvDate(text));
    case T::Time:
        return variantOf(core::readCsvTime(text));
    case T::DateTime:
        return variantOf(core::readCsvDateTime(text));
    }
    // Each case above returns, so only a type without a case gets here, and its value counts as
    // invalid.
    return std::nullopt;
}

namespace {

// The storekeeper's code as the number it stands for: leading zeros go, and a code that is no whole number
// becomes 0.
QString storekeeperCode(const QVariant& code) {
    // "007" becomes "7" and "A7" becomes "0". An empty field also becomes "0", so KODUZV is not
    // null in a parsed row.
    bool whole = false;
    const qint64 value = code.toString().trimmed().toLongLong(&whole);
    return QString::number(whole ? value : 0);
}

} // namespace

TerminalBatch parseTerminalBatch(const QString& fileName, const QByteArray& bytes) {
    const QList<TerminalField>& layout = terminalBatchLayout();
    // The position of KODUZV in the layout, counted from 0; it has to change if the layout is
    // reordered.
    const int storekeeper = 5;
    TerminalBatch batch;
    for (core::CsvRecord& record : core::readCsvRecords(core::readInterfaceText(bytes))) {
        // A separator at the end of a line produces one extra empty field, which is dropped. An
        // extra field with content stays and fails the count below.
        if (record.fields.size() == kTerminalBatchFields + 1 && record.fields.last().isEmpty())
            record.fields.removeLast();
        if (record.fields.size() != kTerminalBatchFields) {
            batch.failure = QStringLiteral("Soubor %1, řádek %2: %3 polí místo %4.")
                                .arg(fileName)
                                .arg(record.line)
                                .arg(record.fields.size())
                                .arg(kTerminalBatchFields);
            // Drops the rows of earlier, valid lines, so that half a file is not staged.
            batch.rows.clear();
            return batch;
        }
        QVariantList row;
        row.reserve(kTerminalBatchFields);
        for (int i = 0; i < kTerminalBatchFields; ++i) {
            const TerminalField& field = layout.at(i);
            const QString& text = record.fields.at(i);
            const std::optional<QVariant> value = convertBatchValue(field, text);
            if (!value) {
                // The field number in the message counts from 1, and the unnamed field is reported
                // as CISRAD.
                batch.failure = QStringLiteral("Soubor %1, řádek %2, pole %3 %4: neplatná hodnota \"%5\".")
                                    .arg(fileName)
                                    .arg(record.line)
                                    .arg(i + 1)
                                    .arg(field.name.isEmpty() ? QStringLiteral("CISRAD") : field.name, text);
                batch.rows.clear();
                return batch;
            }
            // The null keeps the place of the unnamed field, so positions in the row still match
            // the layout when the importer picks out the named ones.
            row.append(field.name.isEmpty() ? QVariant() : *value);
        }
        // Runs after the conversion, so the length limit was applied to the code as it stood in
        // the file.
        row[storekeeper] = storekeeperCode(row[storekeeper]);
        batch.rows.append(row);
    }
    return batch;
}

} // namespace vtx::appserver
