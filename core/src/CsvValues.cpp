/*
 * Writes dates, times, numbers and booleans as CSV text and reads them back, with a decimal comma
 * and the day first. csvValue picks the writer by the variant's type. The date, time and number
 * readers trim the text, match it whole against a pattern and then check the range; a failure of
 * either step gives no value. Both number readers go through plainNumber, which brings the text to
 * the form Qt's conversions take.
 */
#include "vtx/core/CsvValues.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace vtx::core {

// The fifth of March 2024 is 05.03.2024 when padded and 5.3.2024 otherwise; readCsvDate takes
// both.
QString csvDate(const QDate& date, CsvDateForm form) {
    return date.toString(form == CsvDateForm::Padded ? QStringLiteral("dd.MM.yyyy")
                                                     : QStringLiteral("d.M.yyyy"));
}

QString csvTime(const QTime& time, CsvDateForm form) {
    return time.toString(form == CsvDateForm::Padded ? QStringLiteral("HH:mm:ss")
                                                     : QStringLiteral("H:mm:ss"));
}

QString csvDateTime(const QDateTime& moment, CsvDateForm form) {
    return csvDate(moment.date(), form) + QLatin1Char(' ') + csvTime(moment.time(), form);
}

QString csvNumber(double value) {
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // Fixed notation without a precision is the shortest form that reads back exactly.
    char buffer[400];
    // The longest finite double in this notation has under 350 characters, so the buffer holds it.
    // 1234.5 becomes 1234,5, without thousands separators.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString::number(value);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString csvBoolean(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString csvValue(const QVariant& value, CsvDateForm form) {
    // A null gives an empty field, which stays distinct from 0 and False.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return csvDate(value.toDate(), form);
    case QMetaType::QTime:
        return csvTime(value.toTime(), form);
    case QMetaType::QDateTime:
        return csvDateTime(value.toDateTime(), form);
    case QMetaType::Double:
    case QMetaType::Float:
        return csvNumber(value.toDouble());
    case QMetaType::Bool:
        return csvBoolean(value.toBool());
    default:
        return value.toString();
    }
}

namespace {

const QChar kNoBreakSpace(0xA0);

// `first` is the group of the day; the month and the year follow it. QDate refuses days the
// calendar lacks, such as 31.2.2024.
std::optional<QDate> dateOf(const QRegularExpressionMatch& m, int first) {
    const QDate date(m.captured(first + 2).toInt(), m.captured(first + 1).toInt(), m.captured(first).toInt());
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The group of the seconds is empty when the text had none, and they count as 0. An hour of 24 is
// refused.
std::optional<QTime> timeOf(const QRegularExpressionMatch& m, int first) {
    const QString seconds = m.captured(first + 2);
    const QTime time(m.captured(first).toInt(), m.captured(first + 1).toInt(),
                     seconds.isEmpty() ? 0 : seconds.toInt());
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// The digits of a number without its no-break spaces and currency; empty when it is no number.
QString plainNumber(const QString& text, bool decimals) {
    // Group 1 is the whole part, either in thousands parted by no-break spaces or as unbroken
    // digits; group 2 is the comma with the decimals. An ordinary space between thousands does not
    // match. With no-break spaces, "-1 234,50 Kč" leaves as -1234.50.
    static const QRegularExpression withDecimals(
        QStringLiteral("^([+-]?\\d{1,3}(?:\\x{a0}\\d{3})*|[+-]?\\d+)(,\\d+)?(?:[ \\x{a0}]?Kč)?$"));
    static const QRegularExpression whole(
        QStringLiteral("^([+-]?\\d{1,3}(?:\\x{a0}\\d{3})*|[+-]?\\d+)(?:[ \\x{a0}]?Kč)?$"));
    const QRegularExpressionMatch m = (decimals ? withDecimals : whole).match(text.trimmed());
    if (!m.hasMatch())
        return {};
    QString plain = m.captured(1).remove(kNoBreakSpace);
    if (decimals && m.capturedLength(2) > 0)
        plain += QLatin1Char('.') + m.captured(2).mid(1);
    return plain;
}

} // namespace

std::optional<QDate> readCsvDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    return m.hasMatch() ? dateOf(m, 1) : std::nullopt;
}

std::optional<QTime> readCsvTime(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    return m.hasMatch() ? timeOf(m, 1) : std::nullopt;
}

// A date alone means midnight, but a time that is present must be valid: "5.3.2024 7:05" reads as
// 07:05:00, while "5.3.2024 25:00" gives nothing at all.
std::optional<QDateTime> readCsvDateTime(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?: +(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<QDate> date = dateOf(m, 1);
    const std::optional<QTime> time = m.capturedLength(4) > 0 ? timeOf(m, 4) : std::optional(QTime(0, 0));
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

std::optional<double> readCsvNumber(const QString& text) {
    // Text that is no number comes back empty, and the conversion then fails on it.
    const QString plain = plainNumber(text, true);
    bool ok = false;
    const double value = plain.toDouble(&ok); // QString::toDouble reads the C form whatever the locale
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Decimals are refused, not rounded: "5,0" gives nothing, and neither does a number beyond 64
// bits.
std::optional<qint64> readCsvInteger(const QString& text) {
    const QString plain = plainNumber(text, false);
    bool ok = false;
    const qint64 value = plain.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The case must match: "true", "1" and an empty text give no value.
std::optional<bool> readCsvBoolean(const QString& text) {
    const QString value = text.trimmed();
    if (value == QLatin1String("True"))
        return true;
    if (value == QLatin1String("False"))
        return false;
    return std::nullopt;
}

} // namespace vtx::core
