/*
 * Turns the bytes of a receipt CSV file into rows of named, typed values. The first record is
 * dropped as titles; each later one is checked for its field count and converted field by field
 * according to receiptLayout(). The outcome is all or nothing: the first bad line or value fills
 * failure with a message and empties the rows. A file without data lines gives no rows and no
 * failure.
 */
#include "ZubraReceiptFile.h"

#include "vtx/appserver/TerminalBatch.h"
#include "vtx/core/CsvReader.h"
#include "vtx/core/CsvValues.h"
#include "vtx/db/Currency.h"

namespace vtx::appserver {

namespace {

using T = TerminalFieldType;

// The eleven fields of a receipt line, in their order, as Pohyby stores them.
const QList<TerminalField>& receiptLayout() {
    static const QList<TerminalField> layout = {
        {QStringLiteral("CISOBJ"), T::Int32},    {QStringLiteral("EANKOD"), T::Text, 50},
        {QStringLiteral("Nazev"), T::Text, 100}, {QStringLiteral("CISPOL"), T::Text, 10},
        {QStringLiteral("MNOZ"), T::Float},      {QStringLiteral("Cena"), T::Float},
        {QStringLiteral("KODSKL"), T::Text, 20}, {QStringLiteral("KODLOK"), T::Text, 20},
        {QStringLiteral("CISRAD"), T::Text, 10}, {QStringLiteral("CASPOH"), T::Time},
        {QStringLiteral("KODUZV"), T::Text, 20},
    };
    return layout;
}

// Zero-based index of CISRAD in the layout. This field carries the date as text, so moving entries
// in the list means changing this number too.
constexpr int kDateField = 8;

// The receipt's date from its text YYYY-MM-DD: day.month.year read as the site's dates.
std::optional<QDate> receiptDate(const QString& text) {
    // Length and dashes are checked first, so the slices below take the intended characters; the
    // digits themselves are left to readCsvDate(), which gets DD.MM.YYYY.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return std::nullopt;
    return core::readCsvDate(text.mid(8, 2) + QLatin1Char('.') + text.mid(5, 2) + QLatin1Char('.') +
                             text.left(4));
}

} // namespace

ZubraReceiptFile parseZubraReceiptFile(const QString& fileName, const QByteArray& bytes) {
    const QList<TerminalField>& layout = receiptLayout();
    ZubraReceiptFile file;
    // Rows gathered before the failure are discarded, so a caller never receives part of a file.
    const auto refuse = [&](const QString& failure) {
        file.failure = failure;
        file.rows.clear();
        return file;
    };
    QList<core::CsvRecord> records = core::readCsvRecords(core::readInterfaceText(bytes));
    if (!records.isEmpty())
        records.removeFirst(); // titles
    for (core::CsvRecord& record : records) {
        // A separator at the end of a line produces a twelfth, empty field, which is tolerated. A
        // twelfth field with content is not removed and fails the count below.
        if (record.fields.size() == layout.size() + 1 && record.fields.last().isEmpty())
            record.fields.removeLast();
        if (record.fields.size() != layout.size())
            return refuse(QStringLiteral("Soubor %1, řádek %2: %3 polí místo %4.")
                              .arg(fileName)
                              .arg(record.line)
                              .arg(record.fields.size())
                              .arg(layout.size()));
        QVariantMap row;
        for (int i = 0; i < layout.size(); ++i) {
            const QString& text = record.fields.at(i);
            std::optional<QVariant> value = convertBatchValue(layout.at(i), text);
            // The date field yields two columns: CISRAD keeps the text, and DATPOH gets the parsed
            // date. A text that is no date, even an empty one, clears value and so refuses the
            // file below; the null DATPOH never gets out.
            if (value && i == kDateField) {
                const std::optional<QDate> date = receiptDate(text);
                value = date ? value : std::nullopt;
                row.insert(QStringLiteral("DATPOH"), date ? QVariant(*date) : QVariant());
            }
            if (!value)
                return refuse(QStringLiteral("Soubor %1, řádek %2, pole %3: neplatná hodnota \"%4\".")
                                  .arg(fileName)
                                  .arg(record.line)
                                  .arg(i + 1)
                                  .arg(text));
            row.insert(layout.at(i).name, *value);
        }
        const QVariant price = row.value(QStringLiteral("Cena"));
        // The layout reads the price as a floating-point number, and here it is replaced by a
        // Currency. A null price stays null instead of turning into zero.
        if (!price.isNull())
            row[QStringLiteral("Cena")] = QVariant::fromValue(db::Currency::fromDouble(price.toDouble()));
        file.rows << row;
    }
    return file;
}

} // namespace vtx::appserver
