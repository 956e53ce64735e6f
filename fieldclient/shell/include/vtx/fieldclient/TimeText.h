#pragma once

#include <QString>
#include <QTime>
#include <optional>

namespace vtx::fieldclient {

// A time of day as the time-entry panel handles it: hour and minute, seconds always 0.
struct HourMinute {
    int hour = 0;
    int minute = 0;
    bool operator==(const HourMinute&) const = default;
};

// The hour and minute of a time; a null time (an empty editor) is 00:00.
HourMinute splitTime(const QTime& time);
// "HH:MM" with two digits each; empty when the hour is not 0..23 or the minute not 0..59.
QString composeTime(int hour, int minute);
// "H:MM" or "HH:MM" (one or two digits each) as a time with 0 seconds; nullopt for anything else.
std::optional<QTime> parseTime(const QString& text);
// Hours of work from one time of day to another. An end before the start lies after midnight; no end (a null
// time) or an end at midnight means until midnight. A null start is midnight.
double hoursOfWork(const QTime& from, const QTime& to);

} // namespace vtx::fieldclient
