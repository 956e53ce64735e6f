/*
 * Decides from two successive ticks whether a job became due between them, counting the moment of
 * now but not that of previous. If each tick passes the last now as previous, a moment falls into
 * one interval and fires once. A job runs either by a period counted from the start or at a time
 * of day on chosen weekdays; the daily test uses the time of day alone. Nothing is remembered
 * here, so the caller keeps the ticks.
 */
#include "vtx/appserver/ScheduleRules.h"

#include "vtx/appserver/InstallationCode.h"

#include <algorithm>
#include <functional>

namespace vtx::appserver {

namespace {

// One moment a day suffices per tick, so a tick after a long pause looks back a week at most.
constexpr int kLookBackDays = 7;

bool timeOfDayReached(const QTime& at, const std::function<bool(const QDate&)>& onDay,
                      const QDateTime& previous, const QDateTime& now) {
    // Equal ticks, or a clock set back, make nothing due.
    if (!(previous < now))
        return false;
    // Starting at the day of the previous tick catches a moment before midnight: with ticks at
    // Monday 23:50 and Tuesday 00:10, a job set for Monday 23:55 is found on the first turn.
    const QDate first = std::max(previous.date(), now.date().addDays(-kLookBackDays));
    for (QDate day = first; day <= now.date(); day = day.addDays(1)) {
        if (!onDay(day))
            continue;
        // Copied from now so that the moment keeps its time zone and compares on equal terms.
        QDateTime moment = now;
        moment.setDate(day);
        moment.setTime(at);
        if (previous < moment && moment <= now)
            return true;
    }
    return false;
}

} // namespace

bool runsOnDay(const TimerSettings& settings, const QDate& day) {
    switch (day.dayOfWeek()) {
    case Qt::Monday:
        return settings.Po;
    case Qt::Tuesday:
        return settings.Ut;
    case Qt::Wednesday:
        return settings.St;
    case Qt::Thursday:
        return settings.Ct;
    case Qt::Friday:
        return settings.Pa;
    case Qt::Saturday:
        return settings.So;
    case Qt::Sunday:
        return settings.Ne;
    }
    // Reached for an invalid date, whose day of week is 0.
    return false;
}

// Compares how many whole periods had passed at each tick. With 10 minutes from 8:00, ticks at
// 8:09:50 and 8:10:05 give 0 and 1, so it is due. A pause over several periods gives one run, not
// one for each.
bool periodReached(const QDateTime& start, qint64 periodMs, const QDateTime& previous, const QDateTime& now) {
    if (periodMs <= 0)
        return false;
    const auto periodsSinceStart = [&](const QDateTime& t) {
        // Times before the start count as zero periods, so the first run comes a full period after
        // it.
        return std::max<qint64>(0, start.msecsTo(t)) / periodMs;
    };
    return periodsSinceStart(now) > periodsSinceStart(previous);
}

bool jobRunDue(const TimerSettings& settings, const QDateTime& start, const QDateTime& previous,
               const QDateTime& now) {
    // The product is widened to 64 bits before multiplying, as the milliseconds of a long period
    // overflow an int. Zero minutes make the job never due.
    if (settings.Interval != 0)
        return periodReached(start, qint64(settings.Min) * 60 * 1000, previous, now);
    // Drops the milliseconds, so the job is due at the full second.
    const QTime at(settings.Cas.hour(), settings.Cas.minute(), settings.Cas.second());
    return timeOfDayReached(
        at, [&](const QDate& day) { return runsOnDay(settings, day); }, previous, now);
}

// Seconds are dropped as well: a time of 7:30:45 makes the test due at 7:30:00.
bool dailyTestDue(const QTime& at, const QDateTime& previous, const QDateTime& now) {
    return timeOfDayReached(
        QTime(at.hour(), at.minute()), [](const QDate&) { return true; }, previous, now);
}

bool exportsMobileMasterData(const QString& adrKod) {
    return isInstallationOf(adrKod, {QStringLiteral("150841"), QStringLiteral("150968")});
}

} // namespace vtx::appserver
