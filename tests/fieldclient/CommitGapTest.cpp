/*
 * Takes each kind of push through an interrupted first try and a normal second one. The matrix
 * built at the end pairs kinds with gaps, and one test body runs each pair: prepare() saves the
 * pending local row, breakOff() makes the first try fail and reconnects, runStep() pushes again,
 * and the two closing checks read both databases and the report folders. prepare() has to come
 * first, because the photo paths it leaves in sources tell breakOffPush whether to expect a kill
 * and at which statement.
 */
#include "CommitGaps.h"
#include "PushFixture.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/translations/MessageTable.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace vtx;
using namespace vtx::fieldclient;
using test::Gap;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The order must match the kinds table in caseName(), which is indexed by the enum value.
enum class Kind {
    NewReportNow,
    NewReportByRun,
    TakingOver,
    Postponement,
    Return,
    Diagnostics,
    PointReading,
    Movement
};

struct GapCase {
    Kind kind;
    Gap gap;
};

// Googletest accepts only letters, digits and underscores in a parameter name and needs each name
// to be unique. {Return, LinkDropsInCommit} becomes "Return_LinkDropsInCommit".
std::string caseName(const ::testing::TestParamInfo<GapCase>& info) {
    static const char* kinds[] = {"NewReportNow", "NewReportByRun", "TakingOver",   "Postponement",
                                  "Return",       "Diagnostics",    "PointReading", "Movement"};
    return std::string(kinds[int(info.param.kind)]) + "_" + test::gapName(info.param.gap);
}

} // namespace

// Every push kind broken off at every point of its two commits: after the next run the central database holds
// the record once (one row, one history line, the machine's state moved once, each photo once), the working
// copy holds nothing of it and no terminal photo is left.
class CommitGap : public test::PushTest, public ::testing::WithParamInterface<GapCase> {
protected:
    // Key of the report already held centrally; set only for TakingOver, Postponement and Return,
    // null for the other kinds.
    QVariant centralPorHlas;
    int localPorHlas = 0;
    // Full paths of the terminal's photos. Stays empty for kinds without photos, so the loops over
    // it then check nothing.
    QStringList sources;

    void SetUp() override {
        PushTest::SetUp();
        // Plain CREATE FUNCTION statements, so this may run only once per central database. The
        // triggers that call the functions come later, in breakOffPush.
        test::installCommitGaps(*central);
    }

    Kind kind() const { return GetParam().kind; }
    bool isReport() const { return kind() <= Kind::Return; }
    // The table whose row is pending. breakOffPush builds its trigger or the DELETE text it
    // watches for from this name, so it must be the table the push really deletes from.
    const char* localTable() const {
        switch (kind()) {
        case Kind::Diagnostics:
            return "m_DenikDg";
        case Kind::PointReading:
            return "m_DGoOdecty";
        case Kind::Movement:
            return "m_PohNastr";
        default:
            return "m_Hlaseni";
        }
    }
    // Must stay paired with localTable(): the step returned here has to be the one that pushes
    // that table's rows.
    SynchKrok step() const {
        switch (kind()) {
        case Kind::Diagnostics:
            return SynchKrok::DenikDg;
        case Kind::PointReading:
            return SynchKrok::DGoOdecty;
        case Kind::Movement:
            return SynchKrok::PohNastr;
        default:
            return SynchKrok::Hlaseni;
        }
    }

    void prepare() {
        const QDateTime now(QDate(2026, 12, 17), QTime(9, 0));
        // These kinds change a report that is already central. A Return starts from a settled one,
        // the other two from an open one.
        if (kind() == Kind::TakingOver || kind() == Kind::Postponement || kind() == Kind::Return)
            centralPorHlas = centralReport(values({{"EvidCislo", "LIS-01"},
                                                   {"Popis", "Původní"},
                                                   {"Kdy", now.addSecs(-3600)},
                                                   {"Vyrizeno", kind() == Kind::Return}}));
        switch (kind()) {
        case Kind::NewReportNow:
        case Kind::NewReportByRun:
            // Two photos put the KilledWhileCopying kill at the third note in vtx_push_copy (files
            // + 1): the folder and the first photo are done, the second is just being noted.
            sources = {photo(S("IMG_1.jpg"), "prvni"), photo(S("IMG_2.jpg"), "druhy")};
            localPorHlas =
                saveReport(values({{"EvidCislo", "LIS-01"}, {"Popis", "Únik"}, {"JeStop", true}}), sources);
            break;
        // No photos here, so with AfterBothCommits the child finds no file to delete and ends
        // normally instead of being killed.
        case Kind::TakingOver:
            saveReport(values({{"EvidCislo", "LIS-01"},
                               {"IDalarmu", centralPorHlas},
                               {"Prevzato", true},
                               {"Vyrizeno", true},
                               {"KdoPrevzal", "KivoVTX"},
                               {"KdyPrevzal", now}}));
            break;
        case Kind::Postponement:
        case Kind::Return:
            // One photo moves the KilledWhileCopying kill to the second note, after the folder but
            // before any photo is copied.
            sources = {photo(S("ODS.jpg"), "odsun")};
            saveReport(values({{"EvidCislo", "LIS-01"},
                               {"IDalarmu", centralPorHlas},
                               {"Odsunuto", true},
                               {"KdoVyr", "KivoVTX"},
                               {"KdyVyr", now},
                               {"JeVraceno", kind() == Kind::Return}}),
                       sources);
            break;
        case Kind::Diagnostics:
            // The 5.0 has to reach the machine's state exactly once; expectOnce() then looks for
            // 105.0.
            insert(*local, localDef("m_DenikDg"),
                   {{"EvidCislo", "LIS-01"},
                    {"TypOdectu", "Napocet"},
                    {"DavkaDg", 5.0},
                    {"StavDg", 0.0},
                    {"DatOdectu", QDate(2026, 12, 17)}});
            break;
        case Kind::PointReading:
            insert(*local, localDef("m_DGoOdecty"),
                   {{"EvidCislo", "LIS-01"},
                    {"Diagnostika", "D1"},
                    {"TypOdectu", "Napocet"},
                    {"DavkaDg", 5.0},
                    {"StavDg", 0.0},
                    {"DatOdectu", QDate(2026, 12, 17)},
                    {"CasOdectu", QTime(9, 0)}});
            break;
        case Kind::Movement:
            insert(*local, localDef("m_PohNastr"),
                   {{"EvidCislo", "LIS-01"},
                    {"Stav", "OPRAVA"},
                    {"KodStav", "O"},
                    {"DatPoh", QDate(2026, 12, 17)}});
            break;
        }
    }

    // The first try as the screen or the run makes it; a lost link ends a run, which the run's frame reports.
    void firstTry() {
        // Pushes this one report by its key, outside the try block below. An exception from it
        // therefore fails the case when the try runs in the test's own process.
        if (kind() == Kind::NewReportNow) {
            SynchHlaseni(*local, *central, prihlaseni, localPorHlas);
            return;
        }
        // Only the program's own Error is an expected end of a broken run; other exceptions still
        // reach the test.
        try {
            runStep(step());
        } catch (const Error&) {
        }
    }

    void breakOff() {
        // The owners of the connections are passed by reference because restart() renews them, and
        // breakOffPush then removes its triggers over the new ones. For the kill gaps firstTry
        // runs in a forked child, so members it changes there do not change here.
        test::breakOffPush(
            GetParam().gap, local, central, S(localTable()), int(sources.size()), [this] { firstTry(); },
            [this] { restart(); });
        // Has to look before the next run, which would repair the very state checked here.
        expectBrokenOff();
    }

    // What the try left: the central side committed or not, the local row still there unless both committed,
    // the terminal's photos still there.
    void expectBrokenOff() {
        const Gap gap = GetParam().gap;
        // A PushKeys row is written in the central transaction, so it shows whether that commit
        // held. BetweenCommits, for example, leaves one key and one local row.
        EXPECT_EQ(count(*central, centralDef("PushKeys")), test::centralCommitted(gap) ? 1 : 0);
        EXPECT_EQ(count(*local, localDef(localTable())), gap == Gap::AfterBothCommits ? 0 : 1);
        // Holds for AfterBothCommits too, since the kill comes before the photos are deleted.
        for (const QString& source : sources)
            EXPECT_TRUE(QFileInfo::exists(source)) << source.toStdString();
    }

    // Paths are relative to docPath() and sorted, so they compare directly with expected lists.
    // Without a HLAS folder the list is empty.
    QStringList reportFiles(QDir::Filters kind = QDir::Files) {
        QStringList found;
        QDirIterator it(QDir(docPath()).filePath(S("HLAS")), kind | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(docPath()).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    // Every file of the report folders named by a central row, and no folder without a file.
    void expectNothingUnnamed() {
        // Duplicates are kept: a file named by two central rows gives a longer list than the disk
        // and fails.
        QStringList named;
        for (const QVariantMap& row : rows(*central, centralDef("DokumentyHla")))
            named << QDir(docPath()).relativeFilePath(row.value(S("FilePath")).toString());
        named.sort();
        EXPECT_EQ(reportFiles(), named);
        QStringList folders;
        for (const QString& file : named)
            folders << QFileInfo(file).path();
        // Photos of one report share a folder. HLAS/HLAS_7/IMG_1.jpg and HLAS/HLAS_7/IMG_2.jpg
        // leave one entry, so HLAS and HLAS/HLAS_7 are expected.
        folders.removeDuplicates();
        const QStringList expected = folders.isEmpty() ? QStringList() : QStringList{S("HLAS")} + folders;
        QStringList found = reportFiles(QDir::Dirs);
        // The iterator does not return its own starting folder, so HLAS is added by hand and taken
        // out again if it does not exist. An empty HLAS left behind thus fails when no file is
        // named.
        found.prepend(S("HLAS"));
        if (!QFileInfo::exists(QDir(docPath()).filePath(S("HLAS"))))
            found.clear();
        EXPECT_EQ(found, expected);
    }

    void expectOnce() {
        EXPECT_EQ(count(*local, localDef(localTable())), 0);
        EXPECT_EQ(count(*local, localDef("m_DokumentyHla")), 0);
        for (const QString& source : sources)
            EXPECT_FALSE(QFileInfo::exists(source)) << source.toStdString();
        EXPECT_EQ(count(*central, centralDef("PushKeys")), 1);
        // value(0) gives an empty map when there is no report, so kinds without one get an empty
        // text here instead of an index error.
        const QString popis = rows(*central, centralDef("Hlaseni")).value(0).value(S("Popis")).toString();
        const auto ids = [](int id) { return translations::IDS(S("TfrmMain"), id); };
        switch (kind()) {
        case Kind::NewReportNow:
        case Kind::NewReportByRun: {
            const QList<QVariantMap> reports = rows(*central, centralDef("Hlaseni"));
            // Guards reports[0]. A failure leaves only this method; expectNothingUnnamed() still
            // runs.
            ASSERT_EQ(reports.size(), 1);
            const QVariant porHlas = reports[0].value(S("PorHlas"));
            EXPECT_EQ(rows(*central, centralDef("DokumentyHla")).size(), 2);
            // The folder carries the central key, not the local one: central report 7 gives
            // HLAS/HLAS_7.
            const QString folder = S("HLAS/HLAS_") + porHlas.toString();
            EXPECT_EQ(reportFiles(), (QStringList{folder + S("/IMG_1.jpg"), folder + S("/IMG_2.jpg")}));
            EXPECT_TRUE(rows(*central, centralDef("Stroje"))[0].value(S("JeStop")).toBool());
            break;
        }
        case Kind::TakingOver:
            // The history line is found by its translated text. Zero hits mean the change was
            // lost, two that it was applied again.
            EXPECT_EQ(popis.count(ids(219)), 1) << popis.toStdString();
            break;
        case Kind::Postponement:
        case Kind::Return: {
            EXPECT_EQ(popis.count(ids(kind() == Kind::Return ? 184 : 188)), 1) << popis.toStdString();
            EXPECT_EQ(rows(*central, centralDef("DokumentyHla")).size(), 1);
            EXPECT_EQ(reportFiles(), QStringList{S("HLAS/HLAS_%1/ODS.jpg").arg(centralPorHlas.toInt())});
            break;
        }
        case Kind::Diagnostics:
            EXPECT_EQ(rows(*central, centralDef("DenikDg")).size(), 1);
            EXPECT_DOUBLE_EQ(rows(*central, centralDef("Stroje"))[0].value(S("StavDg")).toDouble(), 105.0);
            break;
        case Kind::PointReading:
            EXPECT_EQ(rows(*central, centralDef("DGoOdecty")).size(), 1);
            // Point readings move the state of the point in DGoStavy, not the machine's.
            EXPECT_DOUBLE_EQ(rows(*central, centralDef("DGoStavy"))[0].value(S("StavDg")).toDouble(), 55.0);
            break;
        case Kind::Movement: {
            const QList<QVariantMap> moves = rows(*central, centralDef("PohNastr"));
            ASSERT_EQ(moves.size(), 1);
            // MinStav keeps the state before the move, while the machine itself must already show
            // the new one.
            EXPECT_EQ(moves[0].value(S("MinStav")).toString(), S("VYROBA"));
            EXPECT_EQ(rows(*central, centralDef("Stroje"))[0].value(S("Stav")).toString(), S("OPRAVA"));
            break;
        }
        }
    }
};

TEST_P(CommitGap, NextRunLeavesTheRecordCentrallyOnceAndNothingOnTheTerminal) {
    prepare();
    breakOff();
    // Errors logged by the broken first try are expected; only those of the second run may fail
    // the case.
    log.lines.clear();
    // Not wrapped in a try, so an Error here fails the test. A NewReportNow that broke off is also
    // finished by this run.
    runStep(step());
    EXPECT_FALSE(log.lines.join(S("\n")).contains(S("error"))) << log.lines.join(S("\n")).toStdString();
    expectOnce();
    expectNothingUnnamed();
}

// Must name exactly the kinds for which prepare() fills sources. Without files there is no copying
// to be killed in.
bool withPhotos(Kind kind) {
    return kind == Kind::NewReportNow || kind == Kind::NewReportByRun || kind == Kind::Postponement ||
           kind == Kind::Return;
}

// Eight kinds at five gaps give 40 cases, and KilledWhileCopying adds the four kinds with photos,
// 44 in all.
std::vector<GapCase> everyKindAtEveryGap() {
    std::vector<GapCase> cases;
    for (Kind kind : {Kind::NewReportNow, Kind::NewReportByRun, Kind::TakingOver, Kind::Postponement,
                      Kind::Return, Kind::Diagnostics, Kind::PointReading, Kind::Movement})
        for (Gap gap : {Gap::BeforeCentralCommit, Gap::LinkDropsInCommit, Gap::BetweenCommits,
                        Gap::AfterBothCommits, Gap::KilledBetweenCommits, Gap::KilledWhileCopying})
            if (gap != Gap::KilledWhileCopying || withPhotos(kind))
                cases.push_back({kind, gap});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, CommitGap, ::testing::ValuesIn(everyKindAtEveryGap()), caseName);
