#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace vtx::core {

// The value forms of the site's semicolon files, the same on every machine whatever its locale.

// Dates are written D.M.YYYY, or DD.MM.YYYY where a file asks for leading zeros; times beside them H:MM:SS,
// or HH:MM:SS beside padded dates.
enum class CsvDateForm { Short, Padded };

QString csvDate(const QDate& date, CsvDateForm form = CsvDateForm::Short);
QString csvTime(const QTime& time, CsvDateForm form = CsvDateForm::Short);
QString csvDateTime(const QDateTime& moment, CsvDateForm form = CsvDateForm::Short);
// The shortest plain decimal that reads back as the same value: decimal comma, no exponent, no grouping.
QString csvNumber(double value);
QString csvBoolean(bool value); // "True", "False"
// Any value by its type; an empty (null) value is empty.
QString csvValue(const QVariant& value, CsvDateForm form = CsvDateForm::Short);

// Reading: dates day.month.year with a four-digit year and optional leading zeros; times hours:minutes with
// optional seconds; a date and time with a blank between (the time may be left out); numbers with a decimal
// comma, the no-break space between thousands and an optional currency "Kč"; whole numbers the same without
// a decimal part; "True" and "False". Anything else is no value.
std::optional<QDate> readCsvDate(const QString& text);
std::optional<QTime> readCsvTime(const QString& text);
std::optional<QDateTime> readCsvDateTime(const QString& text);
std::optional<double> readCsvNumber(const QString& text);
std::optional<qint64> readCsvInteger(const QString& text);
std::optional<bool> readCsvBoolean(const QString& text);

} // namespace vtx::core
