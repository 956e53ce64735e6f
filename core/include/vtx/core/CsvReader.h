#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vtx::core {

// One record of a semicolon file: its values and the line it starts on (counted from 1).
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

// Splits the text of a semicolon file into records: ";" between values, CR LF or a lone LF between records,
// a value optionally in double quotes (a doubled quote stands for one, and the quotes may hold ";" and line
// breaks), empty lines skipped.
QList<CsvRecord> readCsvRecords(const QString& text);

// The text of an interface file, UTF-8 or cp1250 as decodeUtf8OrCp1250 tells them apart. A byte that does
// not convert (undefined in cp1250, or NUL, which no database takes inside a text) reads as U+FFFD, which
// such text never holds otherwise, so the value holding it can be refused.
QString readInterfaceText(const QByteArray& bytes);
inline bool hasUndefinedByte(const QString& value) {
    return value.contains(QChar(0xFFFD));
}

} // namespace vtx::core
