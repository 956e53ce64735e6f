/*
 * Converts between times, hour and minute pairs and "hh:mm" text, and computes the hours worked
 * between two times. Input that is not a valid time gives an empty result, except in hoursOfWork,
 * where it counts as midnight.
 */
#include "vtx/fieldclient/TimeText.h"

#include <QRegularExpression>

namespace vtx::fieldclient {

HourMinute splitTime(const QTime& time) {
    if (!time.isValid())
        return {};
    return {time.hour(), time.minute()};
}

QString composeTime(int hour, int minute) {
    if (!QTime::isValid(hour, minute, 0))
        return {};
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

std::optional<QTime> parseTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

double hoursOfWork(const QTime& from, const QTime& to) {
    constexpr int msecsPerDay = 24 * 3600 * 1000;
    const int start = from.isValid() ? from.msecsSinceStartOfDay() : 0;
    const int end = to.isValid() ? to.msecsSinceStartOfDay() : 0;
    // An end at midnight or before the start falls on the next day: 22:00 to 06:00 gives 24 - 22 +
    // 6 = 8 hours.
    const int duration = end > 0 && end >= start ? end - start : msecsPerDay - start + end;
    return duration / 3600000.0;
}

} // namespace vtx::fieldclient
