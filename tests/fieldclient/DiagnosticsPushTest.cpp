/*
 * Checks how local readings and movements reach the central database, both as a whole
 * synchronisation step and as an immediate push of one row. Each test stores rows in the working
 * copy, pushes them, then compares the central journal, the central machine or point and what is
 * left locally. The common rule is that the "before" value comes from the central row at the time
 * of the push, and that a sent row leaves the working copy while a failed one stays. The last
 * suite runs two pushing processes side by side to show that this also holds under concurrency.
 */
#include "vtx/fieldclient/DiagnosticsPush.h"

#include "PushFixture.h"

#include <QSet>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Reads the literal as UTF-8, which the messages with Czech accents need and which changes nothing
// for plain ASCII names.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

class DiagnosticsPush : public test::PushTest {
protected:
    // Stores one local reading and returns its number, which the immediate push takes as its key.
    // The type picks the column: "Stav" puts the value into StavDg and "Napocet" into DavkaDg,
    // with 0 in the other; a different type would leave both at 0. The point is passed for rows of
    // m_DGoOdecty and left out for the machine's journal.
    int reading(const char* table, const char* machine, const char* typ, double value,
                const char* point = nullptr) {
        // The reading is at 10:30 and Kdy one minute later, so a check can tell which of the two
        // ended up in DatCasOdectu and which in DatZapDg.
        QVariantMap row = values({{"EvidCislo", S(machine)},
                                  {"TypOdectu", S(typ)},
                                  {"DatOdectu", QDate(2026, 12, 17)},
                                  {"CasOdectu", QTime(10, 30)},
                                  {"Kdy", QDateTime(QDate(2026, 12, 17), QTime(10, 31))},
                                  {"StavDg", S(typ) == S("Stav") ? value : 0.0},
                                  {"DavkaDg", S(typ) == S("Napocet") ? value : 0.0}});
        if (point)
            row.insert(S("Diagnostika"), S(point));
        return insertRow(*local, localDef(table), row).toInt();
    }
    // Reads the central row anew at each call, so a value taken after a push shows its effect. It
    // takes the first row and needs the table not to be empty.
    QVariantMap machine() { return rows(*central, centralDef("Stroje"))[0]; }
};

// The first two members are what the terminal stores, the last two what the central journal must
// hold afterwards. From a state of 100, a count of 5 gives increment 5 and state 105; a read state
// of 120 gives increment 20 and state 120.
struct ReadingCase {
    const char* typ;
    double value;
    double davka;
    double stav;
};

class DiagnosticsReadings : public DiagnosticsPush, public ::testing::WithParamInterface<ReadingCase> {};

// The state before the reading comes from the central machine at push time; the read state gives the
// increment, a counted increment the state; the machine takes the new state and the reading's number.
TEST_P(DiagnosticsReadings, JournalAndPointReadingsTakeTheCentralStateBefore) {
    const ReadingCase c = GetParam();
    reading("m_DenikDg", "LIS-01", c.typ, c.value);
    // A state for the point is lowered by 50, so 120 becomes 70 and still gives the increment 20
    // over the point's 50. A count is an increment already and is stored unchanged.
    reading("m_DGoOdecty", "LIS-01", c.typ, S(c.typ) == S("Stav") ? c.value - 50.0 : c.value, "D1");
    runStep(SynchKrok::DenikDg);
    runStep(SynchKrok::DGoOdecty);
    EXPECT_EQ(log.lines, (QStringList{S("DenikDG (1)"), S("DGoOdecty (1)")}));

    const QList<QVariantMap> journal = rows(*central, centralDef("DenikDg"));
    ASSERT_EQ(journal.size(), 1);
    EXPECT_DOUBLE_EQ(journal[0].value(S("MinStavDg")).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(journal[0].value(S("DavkaDg")).toDouble(), c.davka);
    EXPECT_DOUBLE_EQ(journal[0].value(S("StavDg")).toDouble(), c.stav);
    const QVariantMap stroj = machine();
    EXPECT_DOUBLE_EQ(stroj.value(S("StavDg")).toDouble(), c.stav);
    // The machine refers to its latest reading by the number that the row has in the central
    // journal.
    EXPECT_EQ(stroj.value(S("PorOdectu")), journal[0].value(S("PorOdectu")));
    EXPECT_EQ(stroj.value(S("DatCasOdectu")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    EXPECT_EQ(stroj.value(S("DatZapDg")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(10, 31)));

    // The point D1 stands at 50: the same reading less 50 for a state, the same increment for a count.
    const QList<QVariantMap> point = rows(*central, centralDef("DGoOdecty"));
    ASSERT_EQ(point.size(), 1);
    EXPECT_DOUBLE_EQ(point[0].value(S("MinStavDg")).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(point[0].value(S("DavkaDg")).toDouble(), c.davka);
    EXPECT_DOUBLE_EQ(point[0].value(S("StavDg")).toDouble(), c.stav - 50.0);
    EXPECT_DOUBLE_EQ(rows(*central, centralDef("DGoStavy"))[0].value(S("StavDg")).toDouble(), c.stav - 50.0);
    // Sent rows are removed from the working copy; the sum covers both tables at once.
    EXPECT_EQ(count(*local, localDef("m_DenikDg")) + count(*local, localDef("m_DGoOdecty")), 0);
}

// The type doubles as the suffix of the test's name, so it must be unique among the cases and a
// valid name for the framework.
INSTANTIATE_TEST_SUITE_P(Types, DiagnosticsReadings,
                         ::testing::Values(ReadingCase{"Napocet", 5.0, 5.0, 105.0},
                                           ReadingCase{"Stav", 120.0, 20.0, 120.0}),
                         [](const ::testing::TestParamInfo<ReadingCase>& info) { return info.param.typ; });

// The row asks for the connection LIS-07, yet the machine keeps LIS-00: a push of a movement notes
// the connection before it and does not change it. The state and its code do change, from VYROBA
// and V to OPRAVA and O, with the old pair kept in the movement.
TEST_F(DiagnosticsPush, MovementKeepsTheMachineStateBeforeAndLeavesTheConnection) {
    insert(*local, localDef("m_PohNastr"),
           {{"EvidCislo", "LIS-01"},
            {"Stav", "OPRAVA"},
            {"KodStav", "O"},
            {"DatPoh", QDate(2026, 12, 17)},
            {"CasPoh", QTime(11, 0)},
            {"PripojenK", "LIS-07"}});
    // The row is the first in its table, so its number is 1.
    EXPECT_TRUE(SynchPohyb(*local, *central, 1));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, S("Pohyb byl úspěšně synchronizován."));
    const QList<QVariantMap> moves = rows(*central, centralDef("PohNastr"));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].value(S("MinStav")).toString(), S("VYROBA"));
    EXPECT_EQ(moves[0].value(S("MinKodStav")).toString(), S("V"));
    EXPECT_EQ(moves[0].value(S("MinPripojenK")).toString(), S("LIS-00"));
    const QVariantMap stroj = machine();
    EXPECT_EQ(stroj.value(S("Stav")).toString(), S("OPRAVA"));
    EXPECT_EQ(stroj.value(S("KodStav")).toString(), S("O"));
    EXPECT_EQ(stroj.value(S("PripojenK")).toString(), S("LIS-00"));
    EXPECT_EQ(stroj.value(S("PorPohybu")), moves[0].value(S("PorPoh")));
    EXPECT_EQ(stroj.value(S("DatCasPoh")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(11, 0)));
    EXPECT_EQ(count(*local, localDef("m_PohNastr")), 0);
}

// A row whose central write fails marks the step's line and stays; the rows after it still go.
TEST_F(DiagnosticsPush, FailingRowStaysMarkedWhileTheRowsAfterItGo) {
    reading("m_DenikDg", "LIS-01", "Napocet", 5.0);
    // This is the row whose push fails. Standing between two good ones, it shows that the step
    // goes on after a failure.
    reading("m_DenikDg", "NIC-99", "Napocet", 1.0);
    reading("m_DenikDg", "LIS-01", "Napocet", 2.0);
    runStep(SynchKrok::DenikDg);
    ASSERT_EQ(log.lines.size(), 2);
    // The line with the totals comes first and the cause of the failed row after it.
    EXPECT_EQ(log.lines[0], S("DenikDG (error :odesláno 2, zůstalo 1)"));
    EXPECT_TRUE(log.lines[1].startsWith(S("DenikDG (error :")) && log.lines[1].contains(S("NIC-99")))
        << log.lines[1].toStdString();
    const QList<QVariantMap> left = rows(*local, localDef("m_DenikDg"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].value(S("EvidCislo")).toString(), S("NIC-99"));
    EXPECT_EQ(rows(*central, centralDef("DenikDg")).size(), 2);
    // 100 + 5 + 2 = 107: the failed row's 1 has not been added.
    EXPECT_DOUBLE_EQ(machine().value(S("StavDg")).toDouble(), 107.0);
}

TEST_F(DiagnosticsPush, FailedImmediatePushShowsTheTextWithTheCause) {
    const int por = reading("m_DenikDg", "NIC-99", "Napocet", 1.0);
    EXPECT_FALSE(SynchDenikDg(*local, *central, por));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Warning);
    // The rest of the text depends on the error, so the test fixes its first sentence and the
    // machine it names.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(S("Diagnostiku se nepodařilo synchronizovat!\n\r")));
    EXPECT_TRUE(boxes.shown()[0].text.contains(S("NIC-99")));
    // The row is kept, so a later synchronisation can still send it.
    EXPECT_EQ(count(*local, localDef("m_DenikDg")), 1);
}

namespace {

// Selects the local table, the shape of the rows and the function that sends them.
enum class Pushed { Journal, Point, Movement };

struct ConcurrentCase {
    Pushed kind;
    const char* name;
};

} // namespace

// Two terminals pushing rows of one machine at the same moment, each in its own process with its own working
// copy and central connection: every push starts from the state the one before it left, so no increment is
// lost and every "before" state is taken once.
class ConcurrentPushes : public DiagnosticsPush, public ::testing::WithParamInterface<ConcurrentCase> {
protected:
    // Rows for each terminal, so 400 pushes in all. A number above 255 would no longer fit the
    // child's exit code, which would then tell that pushes failed but not how many.
    static constexpr int kRows = 200;
    // Owned by the fixture, so it outlives the child process that works on it.
    test::ScratchDatabase secondCopy{db::Engine::Sqlite};

    // A movement leaves the switch and takes the last return, which also gives the function a
    // value on every path.
    const char* table() const {
        switch (GetParam().kind) {
        case Pushed::Journal:
            return "m_DenikDg";
        case Pushed::Point:
            return "m_DGoOdecty";
        case Pushed::Movement:
            break;
        }
        return "m_PohNastr";
    }

    // Fills one terminal's working copy. The mark goes into the states of the movements, A0 to
    // A199 and B0 to B199, so each state is unique and the order of the pushes can be followed
    // afterwards. Readings do not need it: each one adds 1.
    void save(db::Database& terminal, char mark) {
        for (int i = 0; i < kRows; ++i) {
            if (GetParam().kind == Pushed::Movement) {
                insert(terminal, localDef("m_PohNastr"),
                       {{"EvidCislo", "LIS-01"},
                        {"Stav", QStringLiteral("%1%2").arg(QLatin1Char(mark)).arg(i)},
                        {"DatPoh", QDate(2026, 12, 17)}});
                continue;
            }
            QVariantMap row = values({{"EvidCislo", "LIS-01"},
                                      {"TypOdectu", "Napocet"},
                                      {"DavkaDg", 1.0},
                                      {"StavDg", 0.0},
                                      {"DatOdectu", QDate(2026, 12, 17)},
                                      {"CasOdectu", QTime(9, 0)}});
            if (GetParam().kind == Pushed::Point)
                row.insert(S("Diagnostika"), S("D1"));
            insertRow(terminal, localDef(table()), row);
        }
    }

    // A child process that pushes every row of its working copy; its exit code is the number that failed.
    pid_t pushAll(const test::ScratchDatabase& terminal) {
        // No database may be open in the parent at this point, because SQLite connections must not
        // be carried over a fork. The child opens its own two below.
        const pid_t child = fork();
        if (child != 0)
            return child;
        // Counts as a complete failure until both connections are open, so an error in connecting
        // is not reported as success.
        int failed = kRows;
        try {
            const std::unique_ptr<db::Database> own = terminal.connect();
            const std::unique_ptr<db::Database> server = centralDb.connect();
            failed = 0;
            // The keys are read once and then sent one after another. An exception from one push
            // is counted, and the loop moves on to the next key.
            for (const QString& key : pushKeys(*own, S(table()), {})) {
                try {
                    switch (GetParam().kind) {
                    case Pushed::Journal:
                        odeslatDenikDg(*own, *server, key);
                        break;
                    case Pushed::Point:
                        odeslatDGoOdecet(*own, *server, key);
                        break;
                    case Pushed::Movement:
                        odeslatPohyb(*own, *server, key);
                        break;
                    }
                } catch (...) {
                    ++failed;
                }
            }
        } catch (...) {
        }
        // Leaves without running destructors or exit handlers; otherwise the child would go on
        // with the parent's test framework and clean-up. The limit is needed because an exit code
        // keeps eight bits, in which 256 would read as 0.
        _exit(std::min(failed, 255));
    }
};

TEST_P(ConcurrentPushes, TwoTerminalsOfOneMachineLoseNothing) {
    save(*local, 'A');
    {
        // The block closes this connection before the processes are started.
        const std::unique_ptr<db::Database> second = secondCopy.connect();
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*second, t);
        save(*second, 'B');
    }
    // Both connections are closed ahead of the forks, so neither child inherits an open one.
    local.reset();
    central.reset();
    const pid_t first = pushAll(workingCopy);
    const pid_t other = pushAll(secondCopy);
    // Waits for both children, so the databases are read when no process is writing to them any
    // more.
    for (const pid_t child : {first, other}) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit code of its own, so the normal exit is tested
        // first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "failed pushes: " << WEXITSTATUS(status);
    }
    // The connections were given up before the forks and have to be there again for the checks.
    restart();
    // Looks at the first terminal's copy; the rows of the second are covered by the central total
    // of 400 below.
    EXPECT_EQ(count(*local, localDef(table())), 0);

    if (GetParam().kind == Pushed::Movement) {
        // In the order of their numbers each movement starts from the state the one before it left.
        const QList<QVariantMap> moves =
            fieldclient::readRows(*central, centralDef("PohNastr"), {}, {}, {S("PorPoh")});
        ASSERT_EQ(moves.size(), 2 * kRows);
        // VYROBA is the state before any push. If two pushes had read the same state, one of them
        // would not match the state left by its predecessor and would count as broken.
        QString before = S("VYROBA");
        int broken = 0;
        for (const QVariantMap& move : moves) {
            broken += move.value(S("MinStav")).toString() != before;
            before = move.value(S("Stav")).toString();
        }
        EXPECT_EQ(broken, 0);
        EXPECT_EQ(machine().value(S("Stav")).toString(), before);
        return;
    }
    const bool journal = GetParam().kind == Pushed::Journal;
    const QList<QVariantMap> readings = rows(*central, centralDef(journal ? "DenikDg" : "DGoOdecty"));
    ASSERT_EQ(readings.size(), 2 * kRows);
    // The states before the pushes are whole numbers, so they compare exactly as doubles. A
    // machine runs through 100 to 499; a lost increment would make two of them equal and the set
    // smaller than 400.
    QSet<double> befores;
    for (const QVariantMap& reading : readings)
        befores.insert(reading.value(S("MinStavDg")).toDouble());
    EXPECT_EQ(befores.size(), 2 * kRows);
    const double start = journal ? 100.0 : 50.0;
    const double now = journal ? machine().value(S("StavDg")).toDouble()
                               : rows(*central, centralDef("DGoStavy"))[0].value(S("StavDg")).toDouble();
    // Each of the 400 readings adds 1, so the machine ends at 500 and the point at 450.
    EXPECT_DOUBLE_EQ(now, start + 2 * kRows);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConcurrentPushes,
                         ::testing::Values(ConcurrentCase{Pushed::Journal, "Journal"},
                                           ConcurrentCase{Pushed::Point, "PointReading"},
                                           ConcurrentCase{Pushed::Movement, "Movement"}),
                         [](const ::testing::TestParamInfo<ConcurrentCase>& info) {
                             return info.param.name;
                         });
