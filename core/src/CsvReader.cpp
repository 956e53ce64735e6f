/*
 * Decodes the bytes of a CSV text and splits the text into records at semicolons and line ends.
 * One pass keeps two states: whether a quote is open and whether the line has begun. Records end
 * through endRecord, in the loop and once after it.
 */
#include "vtx/core/CsvReader.h"

#include "vtx/platform/CodePage.h"

namespace vtx::core {

QString readInterfaceText(const QByteArray& bytes) {
    QString text = decodeUtf8OrCp1250(bytes);
    text.replace(QChar(0), QChar(0xFFFD));
    return text;
}

QList<CsvRecord> readCsvRecords(const QString& text) {
    QList<CsvRecord> records;
    CsvRecord record;
    QString value;
    bool quoted = false;      // inside a quoted value
    bool lineStarted = false; // the current line holds anything
    int line = 1;
    // A blank line gives no record, as nothing set lineStarted; a line of one ";" gives two empty
    // fields.
    const auto endRecord = [&] {
        if (lineStarted) {
            record.fields.append(value);
            records.append(record);
        }
        record = {};
        value.clear();
        lineStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                value += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                // Keeps the line numbers of later records right after a quoted line break.
                if (c == QLatin1Char('\n'))
                    ++line;
                value += c;
            }
            continue;
        }
        if (!lineStarted && c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            lineStarted = true;
            record.line = line;
        }
        if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            continue; // the LF ends the record
        } else if (c == QLatin1Char(';')) {
            record.fields.append(value);
            value.clear();
        } else if (c == QLatin1Char('"') && value.isEmpty()) {
            // Only a quote that starts a value opens quoting: 5" stays 5".
            quoted = true;
        } else {
            value += c;
        }
    }
    // Ends a last record that has no line break.
    endRecord();
    return records;
}

} // namespace vtx::core
