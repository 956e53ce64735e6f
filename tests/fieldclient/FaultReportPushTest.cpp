/*
 * Saves fault reports and photo files on a terminal's local database, pushes them to the central
 * one, then checks both databases, the report folders, the log lines and the message boxes. A push
 * starts in one of two ways: runStep executes the Hlaseni step of a synchronisation run and
 * reports through the log, while SynchHlaseni sends a single report and answers with boxes.
 * Central rows are prepared before the push, since the expected numbers and folders depend on what
 * is already there. One fixture serves the plain tests, a parameterised one derived from it covers
 * actions on existing reports, and the last test builds its own databases.
 */
#include "vtx/fieldclient/FaultReportPush.h"

#include "PushFixture.h"
#include "vtx/fieldclient/PendingReportsDownload.h"
#include "vtx/translations/MessageTable.h"

#include <QFileInfo>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// The literals hold Czech letters as UTF-8, so they are decoded explicitly before being compared
// with texts from the databases and the log.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Fetches the expected wording from the message table by number, so the checks on history lines
// follow the table instead of repeating its text.
QString ids(int id) {
    return translations::IDS(S("TfrmMain"), id);
}

} // namespace

class FaultReportPush : public test::PushTest {
protected:
    // Leaves IDalarmu out, which is what the action tests fill with the number of an existing
    // central report. Tests add or replace single fields on the returned map before saving it.
    QVariantMap newReport(const char* popis) {
        return values({{"EvidCislo", "LIS-01"},
                       {"Popis", S(popis)},
                       {"Kdo", "NOVAK"},
                       {"Kdy", QDateTime(QDate(2026, 12, 17), QTime(8, 0))},
                       {"TypHlas", "PORUCHA"}});
    }
    // Two earlier central reports, so that the server's numbers differ from the terminal's.
    void earlierCentralReports() {
        // Both are marked Vyrizeno, so they take up central numbers 1 and 2 without appearing in
        // the pending list. The next pushed report therefore becomes 3.
        for (int i = 0; i < 2; ++i)
            centralReport(values({{"EvidCislo", "LIS-01"}, {"Popis", "starší"}, {"Vyrizeno", true}}));
    }
    QList<QVariantMap> centralReports() { return rows(*central, centralDef("Hlaseni")); }
};

// A report saved with two photos and pushed by a run gets the server's number, its photo rows point into its
// folder, the local rows and the terminal's files are gone, and the next run's pending list shows it.
TEST_F(FaultReportPush, ReportWithTwoPhotosGoesByTheRunAndShowsInTheNextPendingList) {
    earlierCentralReports();
    const QString first = photo(S("IMG_1.jpg"), "prvni");
    const QString second = photo(S("IMG_2.jpg"), "druhy");
    saveReport(newReport("Únik oleje"), {first, second});

    runStep(SynchKrok::Hlaseni);

    EXPECT_EQ(log.lines, QStringList{S("Hlášení (1)")});
    // The new report is looked up by its description, because its central number is what the test
    // has to find out.
    const QList<QVariantMap> pushed =
        rows(*central, centralDef("Hlaseni"), equals(S("Popis")), {S("Únik oleje")});
    ASSERT_EQ(pushed.size(), 1);
    const QVariant porHlas = pushed[0].value(S("PorHlas"));
    EXPECT_EQ(porHlas.toInt(), 3);
    EXPECT_EQ(pushed[0].value(S("TypHlas")).toString(), S("PORUCHA"));
    const QList<QVariantMap> photos =
        rows(*central, centralDef("DokumentyHla"), equals(S("PorHlas")), {porHlas});
    ASSERT_EQ(photos.size(), 2);
    // The rows are expected in the order in which the photos were saved, so index 0 belongs to
    // IMG_1.jpg.
    EXPECT_EQ(photos[0].value(S("FilePath")).toString(), reportFolder(porHlas) + S("/IMG_1.jpg"));
    EXPECT_EQ(photos[1].value(S("FilePath")).toString(), reportFolder(porHlas) + S("/IMG_2.jpg"));
    EXPECT_EQ(filesIn(reportFolder(porHlas)), (QStringList{S("IMG_1.jpg"), S("IMG_2.jpg")}));
    // Nothing may stay behind on the terminal after a successful push, neither rows nor photo
    // files, or the next run would find the report again.
    EXPECT_EQ(count(*local, localDef("m_Hlaseni")), 0);
    EXPECT_EQ(count(*local, localDef("m_DokumentyHla")), 0);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(count(*local, localDef("m_HlaseniVTX")), 0); // the run downloads the list itself

    // The list is downloaded by a direct call with a hand-made context over the same two
    // databases, standing for the next run.
    SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
    StahnoutNevyrizenaHlaseni(ctx);
    const QList<QVariantMap> pending = rows(*local, localDef("m_HlaseniVTX"));
    // One of the three central reports is expected, because the two earlier ones are already
    // resolved.
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].value(S("PorHlas")), porHlas);
    EXPECT_EQ(rows(*local, localDef("m_DokumentyVTXHla")).size(), 2);
}

// The screen's immediate push: its message boxes, the pending list filled at once, the number for the
// screens, the machine's flags set (never cleared), a photo whose file vanished named in the warning while
// the report goes, and a photo whose name is taken in the folder stored under a new name.
TEST_F(FaultReportPush, ImmediatePushReportsByBoxesAndNamesWhatDidNotGo) {
    earlierCentralReports();
    const QString kept = photo(S("IMG_1.jpg"), "nova");
    const QString gone = photo(S("IMG_9.jpg"), "x");
    // The file is deleted before the report is saved, so the photo row points to a path that no
    // longer exists when the push reads it.
    QFile::remove(gone);
    // The folder can be prepared in advance because the two earlier reports make 3 the next
    // central number. The file placed there differs in content from the photo of the same name, so
    // overwriting it would lose another picture.
    QDir().mkpath(reportFolder(3));
    QFile other(reportFolder(3) + S("/IMG_1.jpg"));
    other.open(QIODevice::WriteOnly);
    other.write("jina");
    other.close();
    QVariantMap row = newReport("Stojí");
    row.insert(S("JeStop"), true);
    const int porHlas = saveReport(row, {kept, gone});
    // This variable is shared beyond the test, so it is reset first. Otherwise a 3 left by an
    // earlier push could satisfy the check below.
    PosledniSynchHlaseni = 0;

    // A missing photo does not make the push fail: the result is still true and the loss is told
    // by the warning box, which comes before the success message.
    EXPECT_TRUE(SynchHlaseni(*local, *central, prihlaseni, porHlas));

    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_TRUE(boxes.shown()[0].text.contains(gone)) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[1].icon, core::MessageIcon::Information);
    EXPECT_EQ(boxes.shown()[1].text, S("Hlášení bylo úspěšně synchronizováno."));
    EXPECT_EQ(PosledniSynchHlaseni, 3);
    // QList::value(0) gives an empty map for an empty list, so a list that was not filled yields 0
    // and fails the check instead of crashing.
    EXPECT_EQ(rows(*local, localDef("m_HlaseniVTX")).value(0).value(S("PorHlas")).toInt(), 3);
    EXPECT_EQ(filesIn(reportFolder(3)), (QStringList{S("IMG_1.jpg"), S("IMG_1_2.jpg")}));
    const QList<QVariantMap> photos = rows(*central, centralDef("DokumentyHla"));
    // The vanished photo gets no central row. The single row left names the stored copy,
    // IMG_1_2.jpg, and not the file that was in the folder before.
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].value(S("FilePath")).toString(), reportFolder(3) + S("/IMG_1_2.jpg"));
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(rows(*central, centralDef("Stroje"))[0].value(S("JeStop")).toBool());

    // The second report carries no JeStop, so a push that copied the flag as it stands would
    // switch the machine's mark off. JeVystraha was set by neither report and must stay unset.
    const int later = saveReport(newReport("Znovu"));
    EXPECT_TRUE(SynchHlaseni(*local, *central, prihlaseni, later));
    EXPECT_TRUE(rows(*central, centralDef("Stroje"))[0].value(S("JeStop")).toBool());
    EXPECT_FALSE(rows(*central, centralDef("Stroje"))[0].value(S("JeVystraha")).toBool());
}

// The central row names the file as it lies in the report folder: a photo renamed there keeps the new name,
// and the terminal's own name of a photo, whatever path parts it holds, is not taken over.
TEST_F(FaultReportPush, PhotoRowsNameTheCopiesInTheFolder) {
    QStringList sources;
    // Both files are called IMG_0.jpg but lie in different folders, so they collide once copied
    // into one report folder. Cutting off "terminal/" leaves "a/IMG_0.jpg" and "b/IMG_0.jpg", and
    // the folder name serves as content to keep the files distinct.
    for (const char* folder : {"terminal/a", "terminal/b"}) {
        QDir(files.path()).mkpath(S(folder));
        sources << photo(S(folder).mid(S("terminal/").size()) + S("/IMG_0.jpg"), folder);
    }
    saveReport(newReport("Dvě fotky"), sources);
    // Only the second photo's row is changed, picked by its source path. The stored name must then
    // come from the source file, giving IMG_0_2.jpg.
    updateRows(*local, localDef("m_DokumentyHla"), {{S("FileName"), S("../../../../etc/passwd")}},
               equals(S("FilePath")), {sources[1]});

    runStep(SynchKrok::Hlaseni);

    const QList<QVariantMap> photos = rows(*central, centralDef("DokumentyHla"));
    ASSERT_EQ(photos.size(), 2);
    const QVariant number = photos[0].value(S("PorHlas"));
    QStringList named;
    for (const QVariantMap& row : photos) {
        // FilePath and FileName have to agree in every row, whichever photo received the suffix.
        EXPECT_EQ(row.value(S("FilePath")).toString(),
                  reportFolder(number) + QLatin1Char('/') + row.value(S("FileName")).toString());
        named << row.value(S("FileName")).toString();
    }
    // Sorting removes any dependence on row order before the names are compared with the folder
    // listing.
    named.sort();
    EXPECT_EQ(named, (QStringList{S("IMG_0.jpg"), S("IMG_0_2.jpg")}));
    EXPECT_EQ(filesIn(reportFolder(number)), named);
}

// When the central database refuses the row, the push has to undo itself completely: the local
// report survives for another attempt and the central side keeps no trace of this one.
TEST_F(FaultReportPush, FailedImmediatePushKeepsTheReportAndSaysWhy) {
    QVariantMap row = newReport("Neznámý stroj");
    row.insert(S("EvidCislo"), S("NIC"));
    row.insert(S("JeStop"), true);
    // The check constraint makes the insert of a report for machine NIC fail inside the central
    // database, so the error arises in the middle of a push and not in a test double.
    central->exec(S(R"(ALTER TABLE "Hlaseni" ADD CONSTRAINT "Hlaseni_stroj" CHECK ("EvidCislo" <> 'NIC'))"));
    const int porHlas = saveReport(row);
    EXPECT_FALSE(SynchHlaseni(*local, *central, prihlaseni, porHlas));
    ASSERT_EQ(boxes.shown().size(), 1);
    // Only the fixed opening is compared, since the text after it depends on the reason for the
    // failure.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(S("Hlášení se nepodařilo synchronizovat!\n\r")));
    EXPECT_EQ(count(*local, localDef("m_Hlaseni")), 1);
    EXPECT_EQ(centralReports().size(), 0);
    // A successful push leaves a row in PushKeys for its report. One left after a failure would
    // record a push that did not happen.
    EXPECT_EQ(count(*central, centralDef("PushKeys")), 0);
}

// A report made from the work-record screen carries its own local number, which the work record holds (marked
// in SprazenoSpc); the run points that work record to the central number, and only that one: a record that
// points to a central report of the same number stays.
TEST_F(FaultReportPush, RunRepointsTheWorkRecordMadeWithTheReport) {
    earlierCentralReports();
    const int porHlas = saveReport(newReport("Z práce"));
    // IDalarmu holds the report's own local number here, yet the report must go as a new one. The
    // 3 expected in the first work record confirms it was not merged into an existing central
    // report.
    updateRows(*local, localDef("m_Hlaseni"), {{S("IDalarmu"), porHlas}}, equals(S("PorHlas")), {porHlas});
    insert(*local, localDef("m_Udrzby"),
           {{"PorHlas", porHlas},
            {"SprazenoSpc", porHlas},
            {"TypUdr", "Oprava"},
            {"EvidCisloStroje", "LIS-01"},
            {"NazevStroje", "Lis"}});
    // This record already points to central report 2 and its mark, 8, belongs to some other
    // report, so both values must survive the run.
    insert(*local, localDef("m_Udrzby"),
           {{"PorHlas", 2},
            {"SprazenoSpc", 8},
            {"TypUdr", "Oprava"},
            {"EvidCisloStroje", "LIS-01"},
            {"NazevStroje", "Lis"}});
    // Same PorHlas as the first record but no SprazenoSpc. Matching on PorHlas alone would wrongly
    // move this one too.
    insert(
        *local, localDef("m_Udrzby"),
        {{"PorHlas", porHlas}, {"TypUdr", "Oprava"}, {"EvidCisloStroje", "LIS-01"}, {"NazevStroje", "Lis"}});

    runStep(SynchKrok::Hlaseni);

    const QList<QVariantMap> work = rows(*local, localDef("m_Udrzby"));
    ASSERT_EQ(work.size(), 3);
    EXPECT_EQ(work[2].value(S("PorHlas")).toInt(), porHlas);
    EXPECT_EQ(work[0].value(S("PorHlas")).toInt(), 3);
    // The mark is cleared together with the change, as PorHlas now holds a central number and no
    // longer a local one.
    EXPECT_TRUE(work[0].value(S("SprazenoSpc")).isNull());
    EXPECT_EQ(work[1].value(S("PorHlas")).toInt(), 2);
    EXPECT_EQ(work[1].value(S("SprazenoSpc")).toInt(), 8);
}

// One combination of an action and the state of the central report, with the verdict whether the
// push may carry it out.
struct ActionCase {
    const char* action; // "prevzeti", "odsunuti", "vraceni"
    const char*
        state; // "smazane", "nove", "neoznacene" (marks never set), "odsunute", "vyrizene", "prevzate"
    bool applies;
};

class FaultReportActions : public FaultReportPush, public ::testing::WithParamInterface<ActionCase> {};

// The three actions on a pending report against every state the central report can be in meanwhile: what does
// not apply writes nothing, stays local and is named on the step's line.
TEST_P(FaultReportActions, ApplyOnlyToTheStatesTheyAreFor) {
    const ActionCase c = GetParam();
    const QString state = S(c.state);
    // For "smazane" no central report is created, so 40 refers to nothing. In the other states it
    // is replaced by the real number.
    QVariant porHlas = 40;
    // Gives NULL for "neoznacene" and a plain true or false otherwise, so that marks never filled
    // in are tested apart from marks set to false.
    const auto mark = [&](bool set) { return state == S("neoznacene") ? QVariant() : QVariant(set); };
    if (state != S("smazane"))
        porHlas = centralReport(values({{"EvidCislo", "LIS-01"},
                                        {"Popis", "Původní"},
                                        {"Kdy", QDateTime(QDate(2026, 12, 17), QTime(6, 0))},
                                        {"Odsunuto", mark(state == S("odsunute"))},
                                        {"Vyrizeno", mark(state == S("vyrizene") || state == S("prevzate"))},
                                        {"Prevzato", mark(state == S("prevzate"))}}));
    const QString action = S(c.action);
    QVariantMap row = values({{"EvidCislo", "LIS-01"}, {"IDalarmu", porHlas}, {"Popis", "poznámka"}});
    // The row's KdoPrevzal or KdoVyr is KivoVTX, while the central report is expected to show
    // NOVAK, so the name must not be copied from these fields.
    if (action == S("prevzeti")) {
        row.insert(S("Prevzato"), true);
        row.insert(S("Vyrizeno"), true);
        row.insert(S("KdoPrevzal"), S("KivoVTX"));
        row.insert(S("KdyPrevzal"), QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    } else {
        row.insert(S("Odsunuto"), true);
        row.insert(S("KdoVyr"), S("KivoVTX"));
        row.insert(S("KdyVyr"), QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        // Postponing and returning send the same fields and differ in this flag alone.
        row.insert(S("JeVraceno"), action == S("vraceni"));
    }
    saveReport(row);
    // Taken before the run, so that a rejected action can be shown to have left every central
    // report exactly as it was.
    const QList<QVariantMap> before = centralReports();

    runStep(SynchKrok::Hlaseni);

    EXPECT_EQ(count(*local, localDef("m_Hlaseni")), c.applies ? 0 : 1);
    if (!c.applies) {
        EXPECT_EQ(centralReports(), before);
        ASSERT_EQ(log.lines.size(), 2);
        // The first line gives the totals of the step and the second names the report by its
        // central number, not its local one.
        EXPECT_EQ(log.lines[0], S("Hlášení (error :odesláno 0, zůstalo 1)"));
        EXPECT_TRUE(log.lines[1].startsWith(S("Hlášení (error :hlášení %1 ").arg(porHlas.toInt())))
            << log.lines[1].toStdString();
        return;
    }
    const QVariantMap report = centralReports().value(0);
    const QString popis = report.value(S("Popis")).toString();
    // Returning has its own history text although it sets Odsunuto just as postponing does.
    const int text = action == S("prevzeti") ? 219 : action == S("vraceni") ? 184 : 188;
    // The old description stays in front and the history entry with the note is appended.
    // QString::count also counts overlapping matches, so a longer dashed line would raise the
    // count above 2.
    EXPECT_TRUE(popis.startsWith(S("Původní\n-------------------"))) << popis.toStdString();
    EXPECT_TRUE(popis.endsWith(S(", NOVAK(Jan Novák") + ids(text) + S("\npoznámka"))) << popis.toStdString();
    EXPECT_EQ(popis.count(S("-------------------")), 2);
    if (action == S("prevzeti")) {
        EXPECT_TRUE(report.value(S("Prevzato")).toBool());
        EXPECT_TRUE(report.value(S("Vyrizeno")).toBool());
        EXPECT_EQ(report.value(S("KdoPrevzal")).toString(), S("NOVAK"));
    } else {
        // Returning a resolved or taken report has to reopen it, so Vyrizeno must be off here
        // whatever the starting state was.
        EXPECT_FALSE(report.value(S("Vyrizeno")).toBool());
        EXPECT_TRUE(report.value(S("Odsunuto")).toBool());
        EXPECT_EQ(report.value(S("KdoVyr")).toString(), S("NOVAK"));
        EXPECT_EQ(report.value(S("JeVraceno")).toBool(), action == S("vraceni"));
        // The reaction time is in hours from the report's Kdy to the action's KdyVyr: 6:00 to 9:00
        // gives 3.0.
        EXPECT_DOUBLE_EQ(report.value(S("ReDoba")).toDouble(), 3.0);
        EXPECT_EQ(report.value(S("Dat1Reakce")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    }
}

// All 18 pairs of action and state. A takeover is refused for deleted and already taken reports, a
// postponement for deleted, resolved and taken ones, and a return only for deleted ones.
INSTANTIATE_TEST_SUITE_P(
    States, FaultReportActions,
    ::testing::Values(ActionCase{"prevzeti", "smazane", false}, ActionCase{"prevzeti", "nove", true},
                      ActionCase{"prevzeti", "neoznacene", true}, ActionCase{"odsunuti", "neoznacene", true},
                      ActionCase{"vraceni", "neoznacene", true}, ActionCase{"prevzeti", "odsunute", true},
                      ActionCase{"prevzeti", "vyrizene", true}, ActionCase{"prevzeti", "prevzate", false},
                      ActionCase{"odsunuti", "smazane", false}, ActionCase{"odsunuti", "nove", true},
                      ActionCase{"odsunuti", "odsunute", true}, ActionCase{"odsunuti", "vyrizene", false},
                      ActionCase{"odsunuti", "prevzate", false}, ActionCase{"vraceni", "smazane", false},
                      ActionCase{"vraceni", "nove", true}, ActionCase{"vraceni", "odsunute", true},
                      ActionCase{"vraceni", "vyrizene", true}, ActionCase{"vraceni", "prevzate", true}),
    [](const ::testing::TestParamInfo<ActionCase>& info) {
        // Yields names such as prevzeti_nove. GoogleTest needs them unique, so a pair may be
        // listed only once.
        return std::string(info.param.action) + "_" + info.param.state;
    });

// Two postponements keep both history lines, each sets the reaction from its own time, and a change of the
// resolution type is written into the description.
TEST_F(FaultReportPush, PostponingTwiceKeepsBothLinesAndTheTypeChange) {
    // The long description shows that appending history does not cut the original text.
    const QVariant porHlas = centralReport(values({{"EvidCislo", "LIS-01"},
                                                   {"Popis", QString(300, QLatin1Char('x'))},
                                                   {"TypRes", "A"},
                                                   {"Kdy", QDateTime(QDate(2026, 12, 17), QTime(6, 0))}}));
    // Each pass saves and pushes before the next begins, giving 9 - 6 = 3 hours and then 12 - 6 =
    // 6. The first changes the type from A to B; the second sends an empty type, which must keep B
    // and add no change line.
    for (int hour : {9, 12}) {
        saveReport(values({{"EvidCislo", "LIS-01"},
                           {"IDalarmu", porHlas},
                           {"Odsunuto", true},
                           {"KdoVyr", "KivoVTX"},
                           {"KdyVyr", QDateTime(QDate(2026, 12, 17), QTime(hour, 0))},
                           {"TypRes", hour == 9 ? "B" : ""}}));
        runStep(SynchKrok::Hlaseni);
        EXPECT_DOUBLE_EQ(centralReports()[0].value(S("ReDoba")).toDouble(), hour - 6.0);
    }
    const QVariantMap report = centralReports()[0];
    const QString popis = report.value(S("Popis")).toString();
    EXPECT_TRUE(popis.startsWith(QString(300, QLatin1Char('x')) + S("\n")));
    EXPECT_EQ(popis.count(ids(188)), 2);
    EXPECT_EQ(popis.count(S("\nZměna typu řešení z A na B")), 1);
    EXPECT_EQ(report.value(S("TypRes")).toString(), S("B"));
    // The later postponement replaces the reaction time, whereas the history in the description
    // accumulates.
    EXPECT_EQ(report.value(S("Dat1Reakce")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(12, 0)));
}

// On the embedded default both databases are one SQLite file behind one connection: the two transactions of a
// push ride on one, and the push goes all the same, by the screen and by the run.
TEST(FaultReportPushOneFile, ReportsGoWhenBothDatabasesShareTheFile) {
    QTemporaryDir files;
    // Declared before the connections so that it is destroyed after them, as C++ destroys locals
    // in reverse order.
    test::ScratchDatabase file{db::Engine::Sqlite};
    std::unique_ptr<db::Database> local = file.connect();
    std::unique_ptr<db::Database> central = file.connect();
    for (const db::TableDef& t : db::Catalogue::local().tables())
        db::createTable(*local, t);
    // These are the central tables set up for the push, in the same file as the local ones.
    for (const char* t : {"Hlaseni", "DokumentyHla", "Stroje", "Param", "PushKeys", "PushKeyFiles"})
        db::createTable(*central, db::Catalogue::central().require(S(t)));
    // DocPath is the root under which the report folders are created, here the temporary
    // directory.
    db::insertRecord(*central, db::Catalogue::central().require(S("Param")), {{S("DocPath"), files.path()}});
    const db::TableDef& hlaseni = db::Catalogue::local().require(S("m_Hlaseni"));
    const QString source = files.filePath(S("IMG_1.jpg"));
    QFile photo(source);
    photo.open(QIODevice::WriteOnly);
    photo.write("foto");
    photo.close();
    // The number is kept because the photo row and the immediate push both refer to the report by
    // it.
    const int first =
        insertNumbered(*local, hlaseni, {{S("EvidCislo"), S("LIS-01")}, {S("Popis"), S("první")}}).toInt();
    db::insertRecord(*local, db::Catalogue::local().require(S("m_DokumentyHla")),
                     {{S("PorHlas"), first}, {S("FileName"), S("IMG_1.jpg")}, {S("FilePath"), source}});
    test::ScriptedMessageBoxes boxes;
    TPrihlaseni prihlaseni;
    EXPECT_TRUE(SynchHlaseni(*local, *central, prihlaseni, first));
    // Saved after the first push has finished, so the run finds one report waiting and logs (1).
    insertNumbered(*local, hlaseni, {{S("EvidCislo"), S("LIS-01")}, {S("Popis"), S("druhé")}});
    test::RecordedLog log;
    SynchSteps steps;
    // The steps must be registered before the lookup below, which fetches the report step and
    // calls it directly.
    addUploadSteps(steps);
    SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
    (*steps.find(SynchKrok::Hlaseni))(ctx);

    EXPECT_EQ(log.lines, QStringList{S("Hlášení (1)")});
    // With one connection behind both objects, a transaction left open by either would affect the
    // other, so neither may remain in one.
    EXPECT_FALSE(local->inTransaction() || central->inTransaction());
    EXPECT_EQ(readRows(*central, db::Catalogue::central().require(S("Hlaseni"))).size(), 2);
    EXPECT_EQ(readRows(*central, db::Catalogue::central().require(S("PushKeys"))).size(), 2);
    EXPECT_EQ(readRows(*local, hlaseni).size(), 0);
    // The central table was empty, so the first report became number 1 and its photo lies in
    // HLAS_1.
    EXPECT_TRUE(QFileInfo::exists(files.filePath(S("HLAS/HLAS_1/IMG_1.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(source));
}
