#pragma once

#include "vtx/appserver/TimerSettings.h"

#include <QDateTime>

namespace vtx::appserver {

// When the timers act. Each decision looks at the stretch of time since the timer's previous tick,
// (previous, now]: a moment counts at the first tick that reaches it. With ticks on time that is the tick
// in the moment's second (or minute); a tick held back by a running job still acts, once, however many
// moments it passed.

// The weekday flag of the settings row for a day: Monday Po ... Sunday Ne.
bool runsOnDay(const TimerSettings& settings, const QDate& day);

// A timer with a fixed period acts at start + period, start + 2 periods, ...
bool periodReached(const QDateTime& start, qint64 periodMs, const QDateTime& previous, const QDateTime& now);

// The job timer: every Min minutes after start, or once a day at Cas (to the second) on the weekdays of
// the row. Min 0 never runs.
bool jobRunDue(const TimerSettings& settings, const QDateTime& start, const QDateTime& previous,
               const QDateTime& now);

// The daily test acts in the hour and minute of `at`; previous and now are ticks of the daily-test timer.
bool dailyTestDue(const QTime& at, const QDateTime& previous, const QDateTime& now);

// Installations whose handheld terminals get their master data every hour.
bool exportsMobileMasterData(const QString& adrKod);

} // namespace vtx::appserver
