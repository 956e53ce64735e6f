/*
 * Drives the synchronisation through the real main form: the check before a run, the manual and
 * the automatic run, the timers behind them and the page with the log and the summary. Two tests
 * build TfrmMain by hand, the others take it from a SynchTerminal. The run tests put steps of
 * their own into form.synchSteps(), start a run through a button or a timer handler, and then
 * compare the steps that ran, the text of the log list and the message boxes shown. An error
 * thrown by a step comes back as a failed line, and a lost link also ends the run.
 */
#include "LocalUsers.h"
#include "SynchTerminal.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/SynchLogList.h"
#include "vtx/fieldclient/SynchronizacePage.h"
#include "vtx/fieldclient/UploadLoop.h"
#include "vtx/platform/Error.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// The log as text: each line's caption and its image (0 done, 1 failed, 2 running, -1 none).
QStringList logLines(TfrmMain& form) {
    // flush() goes first so that the items hold the latest counts when they are read. An empty
    // caption comes out as " #-1", which is how the expected lists show the blank lines between
    // sections.
    SynchLogList& list = *form.TabSynchronizace->ListView2;
    list.flush();
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines.append(list.item(i)->text() + QStringLiteral(" #") + QString::number(list.obrazek(i)));
    return lines;
}

// Steps that write nothing: each reports `rows` under its name (none when empty) and notes that it ran.
struct TestSteps {
    // The numbers of the steps as text, in the order they ran: "0" is Param, "31" Hlaseni and "32"
    // NevyrizenaHlaseni.
    QStringList ran;
    std::function<void(SynchContext&)> during; // called inside every step

    // The registered step keeps a pointer to this TestSteps, so the object has to stay where it is
    // while runs go on. A step added under a number the form already uses takes over from the
    // form's own, which lets a test swap single steps and leave the rest in place.
    void add(TfrmMain& form, SynchKrok krok, const QString& name, int rows = 1) {
        form.synchSteps().add(krok, [this, krok, name, rows](SynchContext& c) {
            ran.append(QString::number(int(krok)));
            // Comes after the step is noted and before it logs, so the callback can tell from
            // ran.last() which step it is in.
            if (during)
                during(c);
            // A nameless step leaves no line in the log, only its number in ran.
            if (name.isEmpty())
                return;
            c.log.LogSynchKrok(name);
            // With rows at 0 the line is opened but never counted, so it keeps the running image.
            for (int i = 1; i <= rows; ++i)
                c.log.LogSynchOK(name, i);
        });
    }
    // Fails after one counted row, so a line that already had a count has to turn into an error.
    // With an empty name nothing is logged beforehand and the run must name the failed line
    // itself. The during callback is not called from here.
    void addFailing(TfrmMain& form, SynchKrok krok, const QString& name, ErrorCode code) {
        form.synchSteps().add(krok, [this, krok, name, code](SynchContext& c) {
            ran.append(QString::number(int(krok)));
            if (!name.isEmpty()) {
                c.log.LogSynchKrok(name);
                c.log.LogSynchOK(name, 1);
            }
            throw Error(code, QStringLiteral("boom"));
        });
    }
};

// Sets the boxes directly, without opening the page, because opening it clears some of them.
void tickAll(SynchronizacePage& page) {
    for (QCheckBox* box :
         {page.cbSynchCiselniky, page.cbSynchStroje, page.cbSynchMat, page.cbSynchHlas, page.cbSynchPrevence})
        box->setChecked(true);
}

TEST(SynchCheck, LocalLinkDownIsReportedAndTriedAgain) {
    test::SynchTerminal t(false);
    EXPECT_FALSE(t.form->KontrolaPredSynchronizaci(true));
    // The whole list is compared: a missing local link gives this one box, and no second one about
    // the server.
    EXPECT_EQ(t.boxTexts(), QStringList{QStringLiteral("KivoVTX: Není spojení na lokální DB!")});
}

TEST(SynchCheck, UnreachableServerIsReportedOnlyWhenAsked) {
    test::SynchTerminal t;
    t.program.writeString(QStringLiteral("ServerName2"), QStringLiteral("NX@0.0.0.0")); // resolves to nothing
    // The argument decides whether a failure is shown in a box. The colour of Memo_ping changes in
    // both cases, so the silent check still leaves a visible trace.
    EXPECT_FALSE(t.form->KontrolaPredSynchronizaci(false));
    EXPECT_TRUE(t.boxes.shown().isEmpty()) << "an immediate push fails silently";
    EXPECT_EQ(t.form->Memo_ping->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_FALSE(t.form->KontrolaPredSynchronizaci(true));
    ASSERT_EQ(t.boxes.shown().size(), 1);
    EXPECT_EQ(t.boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(t.boxTexts()[0],
              QStringLiteral("KivoVTX: Není dostupné wifi spojení se serverem!\n\rNX@0.0.0.0"));
}

TEST(SynchCheck, CentralDatabaseThatDoesNotConnectIsReported) {
    test::SynchTerminal t;
    // Only the database alias is broken and the server name stays as the terminal set it. The
    // check therefore gets past the server, which turns Memo_ping green, and fails at the next
    // stage with a message about the database.
    t.program.writeString(QStringLiteral("AliasName2"), QStringLiteral("t_neni_zadna"));
    EXPECT_FALSE(t.form->KontrolaPredSynchronizaci(true));
    // Once when the connection fails, once more when the registration could not reach it either.
    EXPECT_EQ(t.boxTexts(),
              QStringList(2, QStringLiteral("KivoVTX: Není dostupná DB Dezadurov na serveru!")));
    EXPECT_EQ(t.form->Memo_ping->palette().color(QPalette::Text), QColor(Qt::darkGreen))
        << "the server answered";
}

TEST(SynchCheck, GlobalLockRefusesTheRunAndNothingIsCopied) {
    test::SynchTerminal t;
    // One row in the central ZamekG table is the lock. Its four fields return in the message box,
    // where the hour has no leading zero: 08:15 is shown as 8:15:00.
    db::insertRecord(*t.central.connect(), db::Catalogue::central().require(QStringLiteral("ZamekG")),
                     {{QStringLiteral("KdoZamkKod"), 12},
                      {QStringLiteral("KdoZamkCeleJmeno"), QStringLiteral("Jana Malá")},
                      {QStringLiteral("KdyZamknuto"), QDateTime(QDate(2026, 12, 17), QTime(8, 15))},
                      {QStringLiteral("DoKdy"), QDateTime(QDate(2026, 12, 17), QTime(10, 0))}});
    // Both steps would run in a manual run with no box ticked, so an empty ran means that the run
    // was refused and not that there was nothing to do.
    TestSteps steps;
    steps.add(*t.form, SynchKrok::Param, {});
    steps.add(*t.form, SynchKrok::Hlaseni, QStringLiteral("Hlášení"));

    t.form->btnSynchronizaceStartClick();

    ASSERT_EQ(t.boxes.shown().size(), 1);
    EXPECT_EQ(t.boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(t.boxTexts()[0], QStringLiteral("VORTANEX: Nelze nyní sesynchronizovat (bude uloženo)!\r\n"
                                              "Vortanex je nyní uzamčen pro přihlašování nových uživatelů\r\n"
                                              "Zamkl ho uživatel: 12 Jana Malá v 17.12.2026 8:15:00\r\n"
                                              "Předpokládaný čas odemknutí v 17.12.2026 10:00:00"));
    EXPECT_TRUE(steps.ran.isEmpty());
    EXPECT_TRUE(logLines(*t.form).isEmpty());
    // A refused run must leave the menu usable.
    EXPECT_TRUE(t.form->Panel->isEnabled());
}

// The embedded default: working copy and central database in one file, no echo needed.
TEST(SynchCheck, EmbeddedDefaultPasses) {
    // Declared before the form and so destroyed after it: the form has its database file in this
    // folder and has to let go of it first.
    QTemporaryDir data;
    RegistryKey databases(QStringLiteral("\\Software\\Qorv\\Databases"));
    // Has to be written before the form is built and opens its local database, as the folder
    // decides where the file is.
    databases.writeString(QStringLiteral("DataDir"), data.path());
    test::ScriptedMessageBoxes boxes;
    test::NoDetectionDialog chooser;
    TPrihlaseni prihlaseni;
    TfrmMain form(StartupOptions{}, chooser, prihlaseni);
    ASSERT_TRUE(form.connections().OtevritLokalniDB());
    // The check looks for a lock in ZamekG, a table of the central catalogue. With one file in
    // both roles the table has to be created through the local connection.
    db::createTable(*form.connections().NxDbMain(),
                    db::Catalogue::central().require(QStringLiteral("ZamekG")));
    EXPECT_TRUE(form.KontrolaPredSynchronizaci(true));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The folder goes away with this test, so the setting that names it must not stay behind for
    // the next one.
    databases.remove(QStringLiteral("DataDir"));
}

TEST(SynchRun, ManualRunLogsEveryRegisteredStepAndGoesOnAfterAFailure) {
    test::SynchTerminal t;
    TestSteps steps;
    TfrmMain& form = *t.form;
    form.synchSteps() = {}; // only this test's steps; the form's downloads are tested on their own
    steps.add(form, SynchKrok::Param, {});
    steps.add(form, SynchKrok::Stroje, QStringLiteral("Stroje"), 3);
    steps.add(form, SynchKrok::MatCis, QStringLiteral("Materiál")); // its box stays clear
    steps.addFailing(form, SynchKrok::TypHlas, QStringLiteral("Typ hlášení"), ErrorCode::Sql);
    steps.add(form, SynchKrok::CisTypRes, QStringLiteral("Typ řešení"), 2);
    steps.add(form, SynchKrok::Hlaseni, QStringLiteral("Hlášení"), 0);
    steps.add(form, SynchKrok::Prijemky, {});
    form.Panel->btnSynchronizace->click();
    // Ticked after the click on the menu button, since opening the page clears the boxes of code
    // lists, machines and materials.
    form.TabSynchronizace->cbSynchCiselniky->setChecked(true);
    form.TabSynchronizace->cbSynchStroje->setChecked(true);
    QStringList duringRun;
    int autoRuns = 0;
    // Takes its picture of the form in the first step only; later calls find duringRun filled and
    // return. The same check stops the recursion if the tick below did start a run inside this
    // one.
    steps.during = [&](SynchContext& c) {
        if (!duringRun.isEmpty())
            return;
        duringRun = {form.Panel->isEnabled() ? "menu" : "no menu",
                     form.PanelNeaktivni->isHidden() ? "no bar" : "bar",
                     form.lPopisPanel->text() + QLatin1Char(' ') + form.lPopisPanel2->text(),
                     form.TabSynchronizace->btnSynchronizaceStart->isEnabled() ? "start" : "no start",
                     form.synchBusy().SynchronizaceBezi() ? "busy" : "idle",
                     c.automatic ? "automatic" : "manual"};
        form.TimerAutoSynchTimer(); // a tick that falls into the run
        // At this point ran holds just the "0" of the step that is running, so 1 - 1 = 0 means
        // that the tick added nothing.
        autoRuns = steps.ran.size() - 1;
    };

    form.TabSynchronizace->btnSynchronizaceStart->click();

    EXPECT_EQ(duringRun,
              (QStringList{"no menu", "bar", "Synchronizace od 09:30", "no start", "busy", "manual"}));
    EXPECT_EQ(autoRuns, 0) << "the tick started nothing";
    // MatCis is missing because its box is clear. "10" after "9" shows that an Sql error in
    // TypHlas fails that one step and the run goes on with the next.
    EXPECT_EQ(steps.ran, (QStringList{"0", "1", "9", "10", "31", "37"}));
    // The nameless Param and Prijemky have no lines. "Hlášení" was opened with no rows and never
    // counted, hence image 2, while the failed step lost its count of 1 to the error text.
    EXPECT_EQ(logLines(form),
              (QStringList{"--- číselníky --- #-1", " #-1", "Stroje (3) #0", "Typ hlášení (error :boom) #1",
                           "Typ řešení (2) #0", " #-1", "--- soubory --- #-1", " #-1", "Hlášení #2"}));
    EXPECT_EQ(t.boxTexts(), QStringList{QStringLiteral("KivoVTX: Synchronizace byla dokončena.")});
    // The state noted during the run has to be fully undone afterwards, even though a step failed:
    // menu back, bar gone, start button enabled, busy flag off.
    EXPECT_TRUE(form.Panel->isEnabled());
    EXPECT_TRUE(form.PanelNeaktivni->isHidden());
    EXPECT_TRUE(form.TabSynchronizace->btnSynchronizaceStart->isEnabled());
    EXPECT_FALSE(form.synchBusy().SynchronizaceBezi());
    EXPECT_FALSE(form.TabParametry->lastTotalSynch().isValid()) << "not every box was ticked";
}

// An upload step whose middle row stays: the step's line ends failed with how many rows went and how many
// stayed, and the row that stayed has a line of its own, one text line as wide as the list at most, its whole
// message in the line's tool tip.
TEST(SynchRun, ARowThatStaysHasItsOwnLineAndTheStepSaysHowManyWent) {
    test::SynchTerminal t;
    TfrmMain& form = *t.form;
    form.synchSteps() = {};
    // Three waiting rows, one call of the upload function for each.
    for (const char* stroj : {"LIS-01", "LIS-02", "LIS-03"})
        db::insertRecord(t.local(), db::Catalogue::local().require(QStringLiteral("m_Hlaseni")),
                         {{QStringLiteral("EvidCislo"), QString::fromLatin1(stroj)}});
    // Has a line break and is far wider than the list, so it tests both the joining into one line
    // and the cutting to width.
    const QString why = QStringLiteral("Chyba zápisu hlášení\n\r") + QString(300, QLatin1Char('x'));
    form.synchSteps().add(SynchKrok::Hlaseni, [&](SynchContext& c) {
        int row = 0;
        // The function given to runUploadLoop returns an empty optional for a row that went and a
        // message for a row that stays. Only the second call returns a message, so the loop must
        // carry on to the third row and report 2 sent and 1 left.
        runUploadLoop(
            c, QStringLiteral("Hlášení"), QStringLiteral("m_Hlaseni"), {QStringLiteral("PorHlas")},
            [&](const QString&) { return ++row == 2 ? std::optional<QString>(why) : std::nullopt; });
    });
    // The form needs a size and has to be shown, because the checks at the end measure items
    // against the list's viewport.
    form.resize(800, 600);
    form.show();
    form.Panel->btnSynchronizace->click();

    form.TabSynchronizace->btnSynchronizaceStart->click();

    const QStringList lines = logLines(form);
    // In the list the "\n\r" of the message has become a single space; the tool tip checked below
    // keeps the break.
    const QString stayed = QStringLiteral("Hlášení (error :Chyba zápisu hlášení ") +
                           QString(300, QLatin1Char('x')) + QStringLiteral(") #1");
    const qsizetype step = lines.indexOf(QStringLiteral("Hlášení (error :odesláno 2, zůstalo 1) #1"));
    ASSERT_GE(step, 0) << lines.join(QLatin1Char('\n')).toStdString();
    // value() gives an empty string when there is no such line, so a missing row line fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(lines.value(step + 1), stayed);
    SynchLogList& list = *form.TabSynchronizace->ListView2;
    QListWidgetItem* line = list.item(int(step) + 1);
    EXPECT_EQ(line->toolTip(), QStringLiteral("Hlášení (error :") + why + QLatin1Char(')'));
    EXPECT_LE(list.visualItemRect(line).width(), list.viewport()->width());
    EXPECT_EQ(list.visualItemRect(line).height(), list.visualItemRect(list.item(int(step))).height())
        << "one text line";
}

// A step copies on the main thread: the window's events still get through while it reports its rows, and
// the count they see runs.
TEST(SynchRun, WindowAnswersWhileAStepCopies) {
    test::SynchTerminal t;
    QString seen;
    t.form->synchSteps().add(SynchKrok::Stroje, [&](SynchContext& c) {
        c.log.LogSynchKrok(QStringLiteral("Stroje"));
        c.log.LogSynchOK(QStringLiteral("Stroje"), 1);
        // A timer of 0 ms fires as soon as events are processed. The loop below never processes
        // them itself, so seen can only be filled during a run if reporting a row lets events
        // through.
        QTimer::singleShot(0, [&] { seen = logLines(*t.form).last(); });
        // Ends as soon as the timer has fired. The upper bound makes a run that never handles
        // events finish and fail the check on seen, instead of looping for ever.
        for (int i = 2; seen.isEmpty() && i < 100'000'000; ++i)
            c.log.LogSynchOK(QStringLiteral("Stroje"), i);
    });
    t.form->TabSynchronizace->cbSynchStroje->setChecked(true);
    t.form->btnSynchronizaceStartClick();
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Stroje ("))) << seen.toStdString();
    EXPECT_NE(seen, QStringLiteral("Stroje (1) #0")) << "the count had run on";
}

TEST(SynchRun, FailingParametersMarkTheLineUnderTheHeading) {
    test::SynchTerminal t;
    TestSteps steps;
    // Param fails without having logged a line, so the run supplies the name "Param" and writes
    // the error where a good run has the blank line under the heading.
    steps.addFailing(*t.form, SynchKrok::Param, {}, ErrorCode::Sql);
    steps.add(*t.form, SynchKrok::Hlaseni, QStringLiteral("Hlášení"));
    t.form->btnSynchronizaceStartClick();
    // The form's own steps were not cleared here: DenikDG, DGoOdecty and PohNastr are its uploads,
    // each with 0 rows to send. They also show that the run goes on to the uploads after Param has
    // failed.
    EXPECT_EQ(logLines(*t.form), (QStringList{"--- číselníky --- #-1", "Param (error :boom) #1", " #-1",
                                              "--- soubory --- #-1", " #-1", "Hlášení (1) #0",
                                              "DenikDG (0) #0", "DGoOdecty (0) #0", "PohNastr (0) #0"}));
}

TEST(SynchRun, LostLinkEndsTheRun) {
    test::SynchTerminal t;
    TestSteps steps;
    steps.add(*t.form, SynchKrok::Param, {});
    // The error code makes the difference: Sql fails one step, LinkLost stops everything after it.
    // DenikDg is registered only to prove that it is not reached.
    steps.addFailing(*t.form, SynchKrok::Hlaseni, QStringLiteral("Hlášení"), ErrorCode::LinkLost);
    steps.add(*t.form, SynchKrok::DenikDg, QStringLiteral("DenikDG"));
    t.form->btnSynchronizaceStartClick();
    EXPECT_EQ(steps.ran, (QStringList{"0", "31"}));
    EXPECT_EQ(logLines(*t.form).last(), QStringLiteral("Hlášení (error :boom) #1"));
    // The one box is the warning; the message that the synchronisation was completed must not
    // follow it.
    ASSERT_EQ(t.boxes.shown().size(), 1);
    EXPECT_EQ(t.boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(t.boxTexts()[0], QStringLiteral("KivoVTX: Není dostupná DB Dezadurov na serveru!"));
    EXPECT_TRUE(t.form->Panel->isEnabled());
}

TEST(SynchRun, AutomaticRunTakesItsOwnOptionsAndEndsSilently) {
    test::SynchTerminal t;
    TestSteps steps;
    TfrmMain& form = *t.form;
    for (SynchKrok k : {SynchKrok::Param, SynchKrok::Stroje, SynchKrok::Plan, SynchKrok::Hlaseni,
                        SynchKrok::NevyrizenaHlaseni, SynchKrok::Udrzby})
        steps.add(form, k, {});
    tickAll(*form.TabSynchronizace); // the screen's boxes play no part
    form.TabParametry->cbAutoSynchHlas->setChecked(false);
    form.TabParametry->cbAutoSynchPrevence->setChecked(true);
    bool waitIcon = false;
    // Overwritten by each step of this test, so the value checked at the end is the one from the
    // last of them, Udrzby.
    steps.during = [&](SynchContext& c) { waitIcon = !form.WaitIcon->isHidden() && c.automatic; };

    form.TimerAutoSynchTimer();

    // "30" is Plan, let in by cbAutoSynchPrevence. Uploading reports, "31", needs no option,
    // whereas NevyrizenaHlaseni, "32", is missing because cbAutoSynchHlas is off. Stroje, "1",
    // stays out although its box on the page is ticked.
    EXPECT_EQ(steps.ran, (QStringList{"0", "30", "31", "36"}));
    EXPECT_TRUE(waitIcon);
    EXPECT_TRUE(t.boxes.shown().isEmpty());
    EXPECT_TRUE(form.WaitIcon->isHidden());
    EXPECT_FALSE(form.TabParametry->lastTotalSynch().isValid()) << "only the button's run dates it";
}

TEST(SynchRun, AutomaticTickIsSkippedOnEntryScreensAndWhileTheActionPanelIsOpen) {
    test::SynchTerminal t;
    TestSteps steps;
    steps.add(*t.form, SynchKrok::Param, {});
    // The two obstacles are tested one after the other, and each is removed before the next tick.
    // Otherwise the second check could pass because of the first obstacle.
    t.form->PageControl1->showSheet(QStringLiteral("TabZapisPrace"));
    t.form->TimerAutoSynchTimer();
    EXPECT_TRUE(steps.ran.isEmpty()) << "entry screen";
    t.form->SkrytZalozky();
    t.form->synchBusy().PanelAkceHlaseni = true;
    t.form->TimerAutoSynchTimer();
    EXPECT_TRUE(steps.ran.isEmpty()) << "action panel";
    t.form->synchBusy().PanelAkceHlaseni = false;
    // With the sheets hidden and the flag cleared nothing stands in the way. A skipped tick starts
    // no run later by itself; it takes another tick.
    t.form->TimerAutoSynchTimer();
    EXPECT_EQ(steps.ran, QStringList{"0"}) << "the next tick tries again";
}

TEST(SynchRun, EveryBoxTickedDatesTheLastTotalSynchronisation) {
    test::SynchTerminal t;
    t.form->btnSynchronizaceClick();
    t.form->TabSynchronizace->Vybratve1->trigger();
    // One clear box is enough for the run not to count as total, so the date stays invalid.
    t.form->TabSynchronizace->cbSynchPrevence->setChecked(false);
    t.form->btnSynchronizaceStartClick();
    EXPECT_FALSE(t.form->TabParametry->lastTotalSynch().isValid());
    t.form->TabSynchronizace->Vybratve1->trigger();
    // Moved to another day before the second run, so the date has to come from the clock at that
    // run.
    t.clock.set(QDateTime(QDate(2026, 12, 18), QTime(6, 0)));
    t.form->btnSynchronizaceStartClick();
    EXPECT_EQ(t.form->TabParametry->lastTotalSynch(), QDate(2026, 12, 18));
}

TEST(SynchRun, PlannedTotalSynchronisationAsksFirst) {
    test::SynchTerminal t;
    TestSteps steps;
    steps.add(*t.form, SynchKrok::Param, {});
    steps.add(*t.form, SynchKrok::Stroje, QStringLiteral("Stroje"));
    // Started by hand so that the test can see the handler stop it. The handler is then called
    // directly and no time has to pass.
    t.form->TimerTotalSynch->start();
    t.boxes.answer({core::MessageButton::No});
    t.form->TimerTotalSynchTimer();
    EXPECT_FALSE(t.form->TimerTotalSynch->isActive()) << "asks once per start";
    EXPECT_TRUE(steps.ran.isEmpty());
    ASSERT_EQ(t.boxes.shown().size(), 1);
    EXPECT_EQ(t.boxTexts()[0],
              QStringLiteral("KivoVTX: Je naplánované spuštění celkové synchronizace.\n\rChcete spustit?"));

    // Yes ticks all boxes by itself and starts the manual run, which also dates the total
    // synchronisation. The date is the day of the terminal's clock, which this test leaves alone.
    t.boxes.answer({core::MessageButton::Yes});
    t.form->TimerTotalSynchTimer();
    EXPECT_EQ(steps.ran, (QStringList{"0", "1"}));
    EXPECT_TRUE(t.form->TabSynchronizace->vseVybrano());
    EXPECT_EQ(t.form->TabParametry->lastTotalSynch(), QDate(2026, 12, 17));
}

TEST(SynchRun, MinutesSettingDrivesTheAutomaticTimer) {
    test::SynchTerminal t;
    // The setting is in minutes and the timer in milliseconds: 5 gives 300000, and a whole day of
    // 1440 gives 86400000, still well within an int. With 0 the timer is off, so its interval is
    // not checked.
    for (const auto& [minutes, active] : {std::pair{5, true}, {1440, true}, {0, false}}) {
        t.form->TabParametry->AutoSynchMin->setValue(minutes);
        EXPECT_EQ(t.form->TimerAutoSynch->isActive(), active) << minutes;
        if (active) {
            EXPECT_EQ(t.form->TimerAutoSynch->interval(), minutes * 60000) << minutes;
        }
    }
}

// The first show arms the automatic timer, asks for a total synchronisation that is due and remembers the
// last pending report.
TEST(SynchRun, FirstShowArmsTheTimersAndRemembersTheLastPendingReport) {
    // Today is 17.12.2026 and the setting asks for a total synchronisation after 3 days. From
    // 10.12. seven days have passed, so it is due; from 15.12. only two, so it is not.
    const struct {
        const char* lastTotal;
        bool totalDue;
    } cases[] = {{"10.12.2026", true}, {"15.12.2026", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastTotal);
        QTemporaryDir data;
        RegistryKey databases(QStringLiteral("\\Software\\Qorv\\Databases"));
        databases.writeString(QStringLiteral("DataDir"), data.path());
        // The settings are stored before the form is built, the way a terminal finds them from its
        // previous start.
        RegistryKey options(mainFormOptionsKey(kKlicKivoVTX));
        options.writeString(QStringLiteral("AutoSynchMin_Tag"), QStringLiteral("5"));
        options.writeString(QStringLiteral("AutoSynchDny_Tag"), QStringLiteral("3"));
        options.writeString(QStringLiteral("LastTotalSynch_Caption"), QLatin1String(c.lastTotal));
        options.writeString(QStringLiteral("ParamNoveHlas_Checked"), QStringLiteral("True"));
        test::ScriptedMessageBoxes boxes;
        test::NoDetectionDialog chooser;
        TPrihlaseni prihlaseni;
        ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(7, 0)));
        // The start parameters and the users filled in below have to be in place before FormShow,
        // after which the form must not have terminated.
        StartupOptions startup;
        startup.parameter2 = QStringLiteral("NOVAK");
        startup.parameter3 = QStringLiteral("novak");
        TfrmMain form(startup, chooser, prihlaseni, clock);
        ASSERT_TRUE(form.connections().OtevritLokalniDB());
        db::Database& local = *form.connections().NxDbMain();
        test::LocalUsers::fill(local);
        const db::Catalogue& catalogue = db::Catalogue::local();
        db::createTable(local, catalogue.require(QStringLiteral("m_UisParam")));
        db::createTable(local, catalogue.require(QStringLiteral("m_HlaseniVTX")));
        // The higher number goes in first, so taking the row inserted last would give 3. The index
        // byPorHlas puts 8 at the end, and that is the number to remember.
        for (int porHlas : {8, 3})
            db::insertRecord(
                local, catalogue.require(QStringLiteral("m_HlaseniVTX")),
                {{QStringLiteral("EvidCislo"), QStringLiteral("S1")}, {QStringLiteral("PorHlas"), porHlas}});
        db::Dataset pending(local, catalogue.require(QStringLiteral("m_HlaseniVTX")));
        pending.setIndexName(QStringLiteral("byPorHlas"));
        // The callback hands out a pointer to a local dataset, so pending has to live as long as
        // the form may ask for it.
        form.nevyrizenaHlaseni = [&] { return &pending; };

        form.FormShow();

        ASSERT_FALSE(form.terminated());
        EXPECT_TRUE(form.TimerAutoSynch->isActive());
        EXPECT_EQ(form.TimerAutoSynch->interval(), 5 * 60000);
        EXPECT_EQ(form.TimerTotalSynch->isActive(), c.totalDue);
        EXPECT_EQ(form.PosledniPorHlas, 8);
        // Removed in each pass, so that the second case and later tests do not start from these
        // values.
        for (const char* name :
             {"AutoSynchMin_Tag", "AutoSynchDny_Tag", "LastTotalSynch_Caption", "ParamNoveHlas_Checked"})
            options.remove(QString::fromLatin1(name));
        databases.remove(QStringLiteral("DataDir"));
    }
}

TEST(SynchScreen, SummaryListsWhatWaitsToBePushed) {
    test::SynchTerminal t;
    db::Database& local = t.local();
    SynchronizacePage& page = *t.form->TabSynchronizace;
    // Ticked before the page is opened, to tell the boxes that opening clears from those it leaves
    // alone.
    page.cbSynchMat->setChecked(true);
    page.cbSynchHlas->setChecked(true);

    t.form->btnSynchronizaceClick();
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabSynchronizace")));
    EXPECT_EQ(page.ListView2->count(), 0) << "nothing waits";
    EXPECT_FALSE(page.cbSynchMat->isChecked());
    EXPECT_TRUE(page.cbSynchHlas->isChecked()) << "only code lists, machines and materials are cleared";

    const db::Catalogue& c = db::Catalogue::local();
    for (const char* cislo : {"S1", "S2"})
        db::insertRecord(local, c.require(QStringLiteral("m_Hlaseni")),
                         {{QStringLiteral("EvidCislo"), cislo}});
    // The two rows differ only in JeNP and the summary counts one of them, "Práce: 1".
    for (bool nedokoncena : {false, true})
        db::insertRecord(local, c.require(QStringLiteral("m_Udrzby")),
                         {{QStringLiteral("EvidCisloStroje"), QStringLiteral("S1")},
                          {QStringLiteral("NazevStroje"), QStringLiteral("Lis")},
                          {QStringLiteral("JeNP"), nedokoncena}});
    // One table feeds two lines of the summary, split by Zn: the single V becomes "Výdejky: 1" and
    // the two M become "Převodky: 2".
    for (const char* zn : {"V", "M", "M"})
        db::insertRecord(local, c.require(QStringLiteral("m_SklDokH")), {{QStringLiteral("Zn"), zn}});
    t.form->btnSynchronizaceClick();
    QStringList lines;
    for (int i = 0; i < page.ListView2->count(); ++i)
        lines.append(page.ListView2->item(i)->text());
    // Kinds with nothing waiting get no line at all, not one with a zero.
    EXPECT_EQ(lines, (QStringList{"DOSUD NESYNCHRONIZOVANÉ POLOŽKY:", "", "Hlášení: 2", "Práce: 1",
                                  "Výdejky: 1", "Převodky: 2"}));
    EXPECT_EQ(page.ListView2->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST(SynchScreen, InventoryOnlyInstallationChoosesFromItsOwnBoxes) {
    test::SynchTerminal t;
    t.form->Instalace.AdrKod = QStringLiteral("200027");
    t.form->Instalace.JenInventura = true;
    SynchronizacePage& page = *t.form->TabSynchronizace;
    t.form->btnSynchronizaceClick();
    EXPECT_TRUE(page.cbSynchStroje->isChecked());
    // isHidden() tells whether a box was hidden itself. The form is never shown here, so
    // isVisible() would be false for the other boxes as well.
    for (QCheckBox* box : {page.cbSynchMat, page.cbSynchHlas, page.cbSynchPrevence})
        EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
    // Cleared first, so that the tick found afterwards comes from Vybratve1 and not from opening
    // the page. The action has to leave the hidden material box clear, or the choice would include
    // something the user cannot see.
    page.cbSynchStroje->setChecked(false);
    page.Vybratve1->trigger();
    EXPECT_TRUE(page.cbSynchCiselniky->isChecked());
    EXPECT_TRUE(page.cbSynchStroje->isChecked());
    EXPECT_FALSE(page.cbSynchMat->isChecked());
}

TEST(SynchScreen, NewPendingReportIsAnnouncedOnce) {
    test::SynchTerminal t;
    const db::TableDef& hlaseniVtx = db::Catalogue::local().require(QStringLiteral("m_HlaseniVTX"));
    db::createTable(t.local(), hlaseniVtx);
    db::Dataset pending(t.local(), hlaseniVtx);
    pending.setIndexName(QStringLiteral("byPorHlas"));
    t.form->nevyrizenaHlaseni = [&] { return &pending; };
    t.form->TabParametry->ParamNoveHlas->setChecked(true);
    // The highest number already known. A report is news only when the last one by byPorHlas is
    // above it.
    t.form->PosledniPorHlas = 5;
    int next = 6;
    TestSteps steps;
    steps.add(*t.form, SynchKrok::Param, {});
    steps.add(*t.form, SynchKrok::NevyrizenaHlaseni, QStringLiteral("Hlášení - nevyřízená"));
    steps.during = [&](SynchContext& c) {
        // The callback runs in Param too, so the check on "32" makes sure that one row is inserted
        // per run, at the moment the real download would bring it.
        if (steps.ran.last() == QLatin1String("32"))
            db::insertRecord(
                c.local, hlaseniVtx,
                {{QStringLiteral("EvidCislo"), QStringLiteral("S1")}, {QStringLiteral("PorHlas"), next}});
    };
    t.form->TabSynchronizace->cbSynchHlas->setChecked(true);

    t.form->btnSynchronizaceStartClick();
    // The news comes after the message that ends the run, so the two boxes do not get in each
    // other's way.
    EXPECT_EQ(t.boxTexts(),
              (QStringList{"KivoVTX: Synchronizace byla dokončena.", "KivoVTX: Nové hlášení."}));
    EXPECT_EQ(t.form->PosledniPorHlas, 6);

    next = 4; // an older number coming down again is no news
    t.form->btnSynchronizaceStartClick();
    // Two boxes from the first run plus the closing message of this one. The table now holds 6 and
    // 4, and the last by index is still 6.
    EXPECT_EQ(t.boxes.shown().size(), 3);

    next = 9;
    // An automatic run ends without a closing message but still announces a new report. Its
    // pending reports depend on cbAutoSynchHlas and not on the box ticked above.
    t.form->TimerAutoSynchTimer();
    EXPECT_EQ(t.boxTexts().last(), QStringLiteral("KivoVTX: Nové hlášení."));
    EXPECT_EQ(t.form->PosledniPorHlas, 9);
    EXPECT_FALSE(t.form->ZobrazenoUpozorneni);
}

} // namespace
