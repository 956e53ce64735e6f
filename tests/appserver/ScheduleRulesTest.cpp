/*
 * Pins down when timed jobs fall due and which jobs, tabs and exports an installation code
 * switches on. The timing tests pass the previous and the current tick, and a job is due when its
 * moment lies between them, so late ticks lose nothing and repeated ones run nothing twice. The
 * dispatcher tests compare whole job lists for a code, its flags and the mail setting. No test
 * reads the real clock.
 */
#include "vtx/appserver/ScheduleRules.h"

#include "vtx/appserver/Dispatcher.h"
#include "vtx/appserver/InterfaceTabs.h"

#include <gtest/gtest.h>

using namespace vtx::appserver;

namespace {

// 2026-03-02 is a Monday, 2026-03-08 a Sunday.
QDateTime at(int day, const char* time) {
    // The time must be written in full as hh:mm:ss; a shorter text would give an invalid QTime and
    // make the case meaningless.
    return QDateTime(QDate(2026, 3, day),
                     QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss")));
}

// The member pointer picks the one weekday flag to set, so each case names its day while the other
// flags keep their defaults.
TimerSettings daily(const char* cas, bool TimerSettings::*weekday) {
    TimerSettings s;
    s.Cas = QTime::fromString(QString::fromLatin1(cas), QStringLiteral("hh:mm"));
    s.*weekday = true;
    return s;
}

// Sets no time of day and no weekday, so these cases depend only on the period counted from the
// start.
TimerSettings every(quint16 minutes) {
    TimerSettings s;
    s.Interval = 1;
    s.Min = minutes;
    return s;
}

struct JobTimerCase {
    const char* name;
    TimerSettings settings;
    QDateTime previous;
    QDateTime now;
    bool due;
};

TEST(ScheduleRules, JobTimerRunsInItsMomentOnce) {
    // Periods are counted from this moment: with 15 minutes they end at 06:15, 06:30, 06:45 and so
    // on.
    const QDateTime start = at(2, "06:00:00");
    // The previous tick is excluded and the current one included: 06:29:59 to 06:30:00 is due,
    // 06:30:00 to 06:30:01 is not, which keeps a job from running twice. A tick from 06:15:00 to
    // 07:01:00 passes the periods at 06:30, 06:45 and 07:00 but yields a single due answer. When
    // the clock goes back, now is earlier than previous and nothing is due.
    const QList<JobTimerCase> cases{
        {"Monday 06:30:00 with Po", daily("06:30", &TimerSettings::Po), at(2, "06:29:59"), at(2, "06:30:00"),
         true},
        {"the second after", daily("06:30", &TimerSettings::Po), at(2, "06:30:00"), at(2, "06:30:01"), false},
        {"Monday without Po", daily("06:30", &TimerSettings::Ut), at(2, "06:29:59"), at(2, "06:30:00"),
         false},
        {"Sunday with Ne", daily("06:30", &TimerSettings::Ne), at(8, "06:29:59"), at(8, "06:30:00"), true},
        {"Sunday is not So", daily("06:30", &TimerSettings::So), at(8, "06:29:59"), at(8, "06:30:00"), false},
        {"tick held back by a job", daily("06:30", &TimerSettings::Po), at(2, "06:29:50"), at(2, "06:30:20"),
         true},
        {"over midnight", daily("00:00", &TimerSettings::Ut), at(2, "23:59:59"), at(3, "00:00:00"), true},
        {"clock turned back", daily("06:30", &TimerSettings::Po), at(2, "06:30:05"), at(2, "06:29:00"),
         false},
        {"15 min: not before the period", every(15), start, at(2, "06:14:59"), false},
        {"15 min: one period after start", every(15), at(2, "06:14:59"), at(2, "06:15:00"), true},
        {"15 min: between periods", every(15), at(2, "06:15:00"), at(2, "06:29:59"), false},
        {"15 min: several periods passed", every(15), at(2, "06:15:00"), at(2, "07:01:00"), true},
        {"Min 0 never runs", every(0), start, at(3, "06:00:00"), false},
    };
    for (const JobTimerCase& c : cases)
        EXPECT_EQ(jobRunDue(c.settings, start, c.previous, c.now), c.due) << c.name;
}

TEST(ScheduleRules, DailyTestActsInItsMinute) {
    // The setting counts as 07:15, so a tick at 07:15:00 is already due although 07:15:40 has not
    // come.
    const QTime sevenFifteen(7, 15, 40); // seconds of the setting do not count
    struct Case {
        QDateTime previous, now;
        bool due;
    };
    const QList<Case> cases{
        {at(2, "07:14:30"), at(2, "07:15:30"), true},  {at(2, "07:14:00"), at(2, "07:15:00"), true},
        {at(2, "07:15:00"), at(2, "07:16:00"), false}, {at(2, "07:13:30"), at(2, "07:14:30"), false},
        {at(2, "07:10:30"), at(2, "07:20:30"), true}, // ticks held back by a job
    };
    for (const Case& c : cases)
        EXPECT_EQ(dailyTestDue(sevenFifteen, c.previous, c.now), c.due)
            << c.previous.toString().toStdString() << " .. " << c.now.toString().toStdString();
    // Midnight belongs to the new day, so a setting of 00:00 must be found between ticks that lie
    // on different dates.
    EXPECT_TRUE(dailyTestDue(QTime(0, 0), at(2, "23:59:30"), at(3, "00:00:30")));
}

TEST(Dispatcher, ChoosesTheJobsByInstallationCode) {
    struct Case {
        const char* adrKod;
        bool JeInventura, JeInventuraSK, JeUzaverka, mail;
        QList<Job> jobs;
    };
    // For 150841 the movement import stays with one or both inventory flags but drops out once
    // JeUzaverka is set as well, while 150995 keeps its export with all three set. An empty or
    // unlisted code such as 200027 still sends mail when mail is on, and otherwise gets an empty
    // list.
    const QList<Case> cases{
        {"150954", false, false, false, true, {Job::ImportReaderFaultReports, Job::SendMailQueue}},
        {"150968", false, false, false, true, {Job::ImportMobileMovements, Job::SendMailQueue}},
        {"200012", false, false, false, false, {Job::ImportMobileMovements}},
        {"150841", true, false, false, false, {Job::ImportMobileMovements}},
        {"150841", true, true, false, false, {Job::ImportMobileMovements}},
        {"150841", true, true, true, true, {Job::SendMailQueue}},
        {"150907", false, false, false, false, {Job::ExportIssueRowsCsv}},
        {"150876", false, false, false, false, {Job::RunZubraInterface}},
        {"150893", false, false, false, false, {Job::ImportHydraFaultReports}},
        {"150995", true, true, true, true, {Job::ExportMaintenanceChanges, Job::SendMailQueue}},
        {"200027", false, false, false, true, {Job::SendMailQueue}},
        {"200027", false, false, false, false, {}},
        {"", false, false, false, true, {Job::SendMailQueue}},
    };
    for (const Case& c : cases) {
        const JobParams params{
            QString::fromLatin1(c.adrKod), c.JeInventura, c.JeInventuraSK, c.JeUzaverka, {}, {}};
        // QList equality also compares order, so the mail job has to come after the job chosen by
        // the code.
        EXPECT_EQ(scheduledJobs(params, c.mail), c.jobs)
            << c.adrKod << " " << c.JeInventura << c.JeInventuraSK << c.JeUzaverka << " mail " << c.mail;
    }
}

// Param.AdrKod may hold blanks around the code; the dispatcher, the tabs and the hourly export read it alike.
TEST(InstallationCode, BlanksAroundTheStoredCodeDoNotCount) {
    for (const QString& stored : {QStringLiteral("150907"), QStringLiteral(" 150907  ")}) {
        EXPECT_EQ(scheduledJobs({stored, false, false, false, {}, {}}, false),
                  QList<Job>{Job::ExportIssueRowsCsv});
        // Gathers the names of the shown tabs; comparing the full list proves that the expected
        // tab appears and that no other does.
        QStringList shown;
        for (const InterfaceTab& tab : interfaceTabs())
            if (isInterfaceTabShown(tab, stored))
                shown << tab.name;
        EXPECT_EQ(shown, QStringList{QStringLiteral("tsBrantel")});
    }
    // Here the blank only follows the code, and the export check must still recognise it.
    EXPECT_TRUE(exportsMobileMasterData(QStringLiteral("150841 ")));
}

} // namespace
