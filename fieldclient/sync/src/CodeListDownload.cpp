/*
 * Copies central tables into the terminal's local m_ tables, one registered step for a table or
 * for a pair that belongs together. addDownloadSteps binds each SynchKrok to a function taking the
 * run's SynchContext. In the steps defined here, that function sets out what to copy and passes
 * the copying as a callback to runDownloadStep, together with the log name and the local tables it
 * fills. Tables in the closing list are taken whole through plainRefill; a step that filters rows,
 * narrows fields, copies by user or has work to do afterwards has a function of its own.
 */
#include "vtx/fieldclient/CodeListDownload.h"

#include "vtx/db/Catalogue.h"
#include "vtx/fieldclient/DownloadStep.h"
#include "vtx/fieldclient/PendingReportsDownload.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/SessionRecords.h"
#include "vtx/fieldclient/UsersCopy.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

// A log name: a message of the main form's table, read in the language of the run, or a fixed text.
struct LogName {
    // A non-zero id wins: LogName{96} reads message 96, while LogName{0, "TypOpr1"} gives the text
    // TypOpr1 itself. With id 0, fixed must therefore be set.
    int id = 0;
    const char* fixed = nullptr;
    QString text() const { return id ? ids(id) : QString::fromUtf8(fixed); }
};

// A step that replaces one local table by its central twin, all rows and every field.
SynchStepRun plainRefill(LogName logName, const QString& localTable) {
    // Both values are captured by copy, because the returned function is kept in the steps and
    // runs after the caller's list is gone.
    return [logName, localTable](SynchContext& ctx) {
        // Resolved inside the step and not at registration, so the message is looked up anew each
        // time the step runs.
        const QString name = logName.text();
        runDownloadStep(ctx, {name, {}, {localTable}},
                        [&] { refillTable(ctx, TableRefill(localTable), runningCount(ctx, name)); });
    };
}

void parametry(SynchContext& ctx) {
    // Unlike the other steps here, this one leaves the first name empty, gives Param in the second
    // place and passes no running count to the refill.
    runDownloadStep(ctx, {{}, QStringLiteral("Param"), {QStringLiteral("m_Param")}},
                    [&] { refillTable(ctx, TableRefill(QStringLiteral("m_Param"))); });
}

// Machines out of operation stay central; only the machines copied are counted.
void stroje(SynchContext& ctx) {
    const QString name = ids(64);
    // The position is looked up once, before the copying, since take is asked for every row. It is
    // a position in the full Stroje definition, so refill.fields stays unset here; a narrowed
    // field list could shift the columns.
    const int jeMimoProvoz =
        db::Catalogue::central().require(QStringLiteral("Stroje")).fieldIndex(QStringLiteral("JeMimoProvoz"));
    TableRefill refill(QStringLiteral("m_Stroje"));
    // Returns true for a row to copy: a machine with JeMimoProvoz true gives false and is left
    // out.
    refill.take = [jeMimoProvoz](const db::SourceRow& row) { return !row.value(jeMimoProvoz).toBool(); };
    runDownloadStep(ctx, {name, {}, {refill.localTable}},
                    [&] { refillTable(ctx, refill, runningCount(ctx, name)); });
}

// The terminal needs no more of a material than its code, name and location.
void matCis(SynchContext& ctx) {
    const QString name = ids(70);
    TableRefill refill(QStringLiteral("m_MatCis"));
    refill.fields = {QStringLiteral("KodMat"), QStringLiteral("NazevMat"), QStringLiteral("Umisteni")};
    runDownloadStep(ctx, {name, {}, {refill.localTable}},
                    [&] { refillTable(ctx, refill, runningCount(ctx, name)); });
}

// Every central user is counted, though only the terminal's users are copied.
void uis(SynchContext& ctx) {
    const QString name = QStringLiteral("UIS");
    runDownloadStep(ctx, {name, {}, {QStringLiteral("m_Uis")}},
                    [&] { KopirovatUzivatele(ctx.central, ctx.local, runningCount(ctx, name, true)); });
}

void uisParam(SynchContext& ctx) {
    const QString name = QStringLiteral("UISparam");
    const bool copied = runDownloadStep(ctx, {name, {}, {QStringLiteral("m_UisParam")}}, [&] {
        KopirovatParametryUzivatelu(ctx.central, ctx.local, runningCount(ctx, name));
    });
    // The session's user parameters are read back from the local database, so this has to follow
    // the copy and is skipped when the step reports that it did not succeed.
    if (copied)
        NacistParametryUzivatele(ctx.local, ctx.prihlaseni);
}

void uiStRightFiltry(SynchContext& ctx) {
    const QString name = QStringLiteral("UiStRightFiltry");
    runDownloadStep(ctx, {name, {}, {QStringLiteral("m_UiStRightFiltry")}}, [&] {
        KopirovatPrvniRadekUzivatelu(ctx.central, ctx.local, QStringLiteral("m_UiStRightFiltry"),
                                     QStringLiteral("KODUIS"), runningCount(ctx, name));
    });
}

// Only the saved filters that the plan screen offers for entry.
void uisFiltr(SynchContext& ctx) {
    const QString name = QStringLiteral("UisFiltr");
    // The bracketed expression is turned into SQL with its parameters; where and params belong
    // together and must both be handed to the refill.
    const db::FilterExpression::Sql filter = centralFilter(
        ctx, QStringLiteral("UISFiltr"), QStringLiteral("[File] = 'Plan' AND [JeVstupni] = True"));
    TableRefill refill(QStringLiteral("m_UISFiltr"));
    refill.where = filter.where;
    refill.params = filter.params;
    runDownloadStep(ctx, {name, {}, {refill.localTable}},
                    [&] { refillTable(ctx, refill, runningCount(ctx, name)); });
}

// The maintenance kinds, and which users may use each kind.
void stupneUdrzby(SynchContext& ctx) {
    const QString name = ids(160);
    // Both tables are filled within one step, but only the kinds feed the running count.
    runDownloadStep(
        ctx, {name, {}, {QStringLiteral("m_StupneUdrzby"), QStringLiteral("m_DrUdrRights")}}, [&] {
            refillTable(ctx, TableRefill(QStringLiteral("m_StupneUdrzby")), runningCount(ctx, name));
            // A right whose IDprof matches no Nazev in the central StupneUdrzby is left behind, so
            // the terminal gets no rights for kinds that do not exist.
            TableRefill rights(QStringLiteral("m_DrUdrRights"));
            rights.fields = {QStringLiteral("IDprof"), QStringLiteral("KODUIS")};
            rights.where = QStringLiteral(R"("IDprof" IN (SELECT "Nazev" FROM "StupneUdrzby"))");
            refillTable(ctx, rights);
        });
}

// The plan lines a worker may write to, with the workers planned on them.
void plan(SynchContext& ctx) {
    const QString name = ids(168);
    // JeVynech false is required in either case. An Oprava line with JeKzapisu false passes, the
    // same line with JeVynech true does not, and a line of another type needs JeKzapisu true.
    const db::FilterExpression::Sql filter = centralFilter(
        ctx, QStringLiteral("Plan"),
        QStringLiteral("(([JeKzapisu] = true) or ([TypUdr] = 'Oprava')) and ([JeVynech] = false)"));
    TableRefill lines(QStringLiteral("m_Plan"));
    lines.where = filter.where;
    lines.params = filter.params;
    // A PlanPrac row is taken only when its machine, kind and number match a Plan line passing the
    // same filter, so no worker arrives for a line that was not selected.
    TableRefill workers(QStringLiteral("m_PlanPrac"));
    workers.fields = {QStringLiteral("IDstroje"), QStringLiteral("IDprof"), QStringLiteral("ProfPC"),
                      QStringLiteral("KodProfs"), QStringLiteral("OsobniCislo")};
    // The filter names the plan's own fields, which the inner query resolves first.
    workers.where =
        QStringLiteral(
            R"(EXISTS (SELECT 1 FROM "Plan" WHERE "Plan"."EvidCisloStroje" = "PlanPrac"."IDstroje" )"
            R"(AND "Plan"."DruhUdrzby" = "PlanPrac"."IDprof" AND "Plan"."PC" = "PlanPrac"."ProfPC" )"
            R"(AND %1))")
            .arg(filter.where);
    // The filter text stands once in the EXISTS query, so its parameters are given once and in the
    // same order; using it twice would need them twice.
    workers.params = filter.params;
    runDownloadStep(ctx, {name, {}, {lines.localTable, workers.localTable}}, [&] {
        refillTable(ctx, lines, runningCount(ctx, name));
        refillTable(ctx, workers);
    });
}

} // namespace

void addDownloadSteps(SynchSteps& steps) {
    steps.add(SynchKrok::Param, parametry);
    steps.add(SynchKrok::Stroje, stroje);
    steps.add(SynchKrok::MatCis, matCis);
    steps.add(SynchKrok::Uis, uis);
    steps.add(SynchKrok::UisParam, uisParam);
    steps.add(SynchKrok::UiStRightFiltry, uiStRightFiltry);
    steps.add(SynchKrok::UisFiltr, uisFiltr);
    steps.add(SynchKrok::StupneUdrzby, stupneUdrzby);
    steps.add(SynchKrok::Plan, plan);
    // Only for tables copied with all rows and fields; one that needs a condition or a narrower
    // field list gets its own function above.
    const struct {
        SynchKrok krok;
        LogName logName;
        const char* localTable;
    } plain[] = {
        {SynchKrok::Dokumenty, LogName{96}, "m_Dokumenty"},
        {SynchKrok::Soucasti, LogName{100}, "m_Soucasti"},
        {SynchKrok::DGoStavy, LogName{104}, "m_DGoStavy"},
        {SynchKrok::TypHlas, LogName{108}, "m_TypHlas"},
        {SynchKrok::CisTypRes, LogName{112}, "m_CisTypRes"},
        {SynchKrok::CisProstoj, LogName{116}, "m_CisProstoj"},
        {SynchKrok::TypOpr1, LogName{0, "TypOpr1"}, "m_TypOpr1"},
        {SynchKrok::TypOpr2, LogName{0, "TypOpr2"}, "m_TypOpr2"},
        {SynchKrok::TypOpr3, LogName{0, "TypOpr3"}, "m_TypOpr3"},
        {SynchKrok::TypOpr4, LogName{0, "TypOpr4"}, "m_TypOpr4"},
        {SynchKrok::TypOpr5, LogName{0, "TypOpr5"}, "m_TypOpr5"},
        {SynchKrok::TypOpr6, LogName{0, "TypOpr6"}, "m_TypOpr6"},
        {SynchKrok::CisSklUmist, LogName{0, "CisSklUmist"}, "m_CisSklUmist"},
        {SynchKrok::Partneri, LogName{144}, "m_Partneri"},
        {SynchKrok::Pracovnici, LogName{148}, "m_Pracovnici"},
        {SynchKrok::PracRights, LogName{0, "PracRights"}, "m_PracRights"},
        {SynchKrok::StrojePartneri, LogName{152}, "m_StrojePartneri"},
        {SynchKrok::CisDrPnastr, LogName{0, "CisDrPnastr"}, "m_CisDrPnastr"},
        {SynchKrok::CisSklad, LogName{0, "CisSklad"}, "m_CisSklad"},
        {SynchKrok::SkladRights, LogName{0, "SkladRights"}, "m_SkladRights"},
        {SynchKrok::DruhyPoh, LogName{0, "DruhyPoh"}, "m_DruhyPoh"},
        {SynchKrok::Umisteni, LogName{164}, "m_Umisteni"},
    };
    for (const auto& step : plain)
        steps.add(step.krok, plainRefill(step.logName, QString::fromUtf8(step.localTable)));
    steps.add(SynchKrok::NevyrizenaHlaseni, StahnoutNevyrizenaHlaseni);
}

} // namespace vtx::fieldclient
