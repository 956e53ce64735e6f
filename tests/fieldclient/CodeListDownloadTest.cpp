/*
 * Runs download steps that copy central code lists into the terminal's m_ tables and checks which
 * rows and fields arrive, what is counted and logged, and what remains after a failure. A test
 * usually creates just the central tables it needs, puts a recognisable old row into the local
 * table, runs a step and compares the local rows as text. A step is made to fail through
 * log.failAt or by leaving its central table out. The log gathers lines, counts and replaced
 * tables over the whole test, so a second run adds to what the first one left. The suites are
 * instantiated for the database engines at the end.
 */
#include "vtx/fieldclient/CodeListDownload.h"

#include "SynchFixture.h"
#include "vtx/fieldclient/LoginRules.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// The literals hold Czech letters in UTF-8, and the step labels given to the log must match letter
// for letter.
const QString S(const char* text) {
    return QString::fromUtf8(text);
}
QStringList fields(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << S(n);
    return out;
}

// Also the base of the two fixtures below. They inherit its helpers but not its tests, since gtest
// ties a test to the suite named in TEST_P.
class CodeListDownload : public test::SynchTest {};

TEST_P(CodeListDownload, RegistersTheCodeListsAndThePendingReportsOnly) {
    SynchSteps steps;
    addDownloadSteps(steps);
    // Expects steps 0 to 30 and 32; 31 and 33 to 40 must stay unregistered. A step added to the
    // download has to be added to this condition.
    for (int krok = 0; krok <= 40; ++krok)
        EXPECT_EQ(steps.find(SynchKrok(krok)) != nullptr, krok <= 30 || krok == 32) << krok;
}

TEST_P(CodeListDownload, AStepBrokenOffHalfWayKeepsItsTableAndTheNextStepsRun) {
    createCentral({S("TypHlas"), S("CisTypRes")});
    for (const char* typ : {"PORUCHA", "SERVIS", "KONTROLA"})
        centralRow(S("TypHlas"), {{S("Typ"), S(typ)}, {S("Nazev"), S(typ).toLower()}});
    for (const char* typ : {"OPRAVENO", "ODLOZENO"})
        centralRow(S("CisTypRes"), {{S("Typ"), S(typ)}});
    // Has no central counterpart, so it survives only if the broken-off step leaves the old table
    // contents in place.
    localRow(S("m_TypHlas"), {{S("Typ"), S("STARY")}, {S("Nazev"), S("původní")}});
    log.countsOf = S("Typ hlášení");
    // Breaks the copy off when the count reaches 2 of the 3 central rows, which is why the counts
    // below end at 2.
    log.failAt(S("Typ hlášení"), 2);

    run(SynchKrok::TypHlas);
    // Reached only because the failed step before it logs its error and returns instead of
    // throwing.
    run(SynchKrok::CisTypRes);

    EXPECT_EQ(localRows(S("m_TypHlas"), fields({"Typ", "Nazev"})), S("STARY|původní").toStdString());
    EXPECT_EQ(log.counts, (QList<int>{1, 2})) << "the count ran until the copy broke off";
    EXPECT_EQ(log.lines, (QStringList{S("Typ hlášení (error :spojení přerušeno)"), S("Typ řešení (2)")}));
    // The expected rows are in order of their values, not in the order they were inserted above.
    EXPECT_EQ(localRows(S("m_CisTypRes"), fields({"Typ"})), "ODLOZENO\nOPRAVENO");
    EXPECT_EQ(log.replaced, QStringList{S("m_CisTypRes")}) << "a failed step replaced nothing";
}

TEST_P(CodeListDownload, ALostLinkRollsTheStepBackAndEndsTheRun) {
    createCentral({S("TypHlas")});
    for (const char* typ : {"PORUCHA", "SERVIS"})
        centralRow(S("TypHlas"), {{S("Typ"), S(typ)}});
    localRow(S("m_TypHlas"), {{S("Typ"), S("STARY")}});
    // The error code makes the difference: with LinkLost the step still writes its error line, but
    // the error also reaches the caller, so no further step would run on a dead link.
    log.failAt(S("Typ hlášení"), 1, ErrorCode::LinkLost);
    EXPECT_THROW(run(SynchKrok::TypHlas), Error);
    // The rollback must have happened before the error left the step; an open transaction would
    // swallow later work on the local database.
    EXPECT_FALSE(local->inTransaction());
    EXPECT_EQ(localRows(S("m_TypHlas"), fields({"Typ"})), "STARY");
    EXPECT_EQ(log.lines, QStringList{S("Typ hlášení (error :spojení přerušeno)")});
}

TEST_P(CodeListDownload, ParametersWriteNoLineAndReportAFailureAsParam) {
    localRow(S("m_Param"), {{S("AdrKod"), S("100200")}});
    // The empty last line is the place a failure goes to: the error text replaces it, so the log
    // still has two lines afterwards.
    log.lines << S("--- číselníky ---") << QString();
    run(SynchKrok::Param); // the central Param table is missing
    EXPECT_EQ(localRows(S("m_Param"), fields({"AdrKod"})), "100200");
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[1].startsWith(S("Param (error :"))) << log.lines[1].toStdString();

    // With the table now present the same step succeeds and replaces 100200 by 150884, again
    // without adding a line.
    createCentral({S("Param")});
    centralRow(S("Param"), {{S("AdrKod"), S("150884")}, {S("DocPath"), S("/srv/doc")}});
    run(SynchKrok::Param);
    EXPECT_EQ(localRows(S("m_Param"), fields({"AdrKod", "DocPath"})), "150884|/srv/doc");
    EXPECT_EQ(log.lines.size(), 2) << "no line of its own";
}

TEST_P(CodeListDownload, MachinesOutOfOperationStayCentralAndAreNotCounted) {
    createCentral({S("Stroje")});
    struct Machine {
        const char* evidCislo;
        // A QVariant, because the field has three states: true, false and null. Null counts as in
        // operation, so S3 is copied.
        QVariant jeMimoProvoz;
    };
    for (const Machine& m : {Machine{"S1", false}, Machine{"S2", true}, Machine{"S3", QVariant()},
                             Machine{"S4", true}, Machine{"S5", false}})
        centralRow(S("Stroje"), {{S("EvidCislo"), S(m.evidCislo)},
                                 {S("Nazev"), S("Lis ") + S(m.evidCislo)},
                                 {S("JeMimoProvoz"), m.jeMimoProvoz}});
    localRow(S("m_Stroje"), {{S("EvidCislo"), S("STARY")}, {S("Nazev"), S("x")}});
    log.countsOf = S("Stroje");

    run(SynchKrok::Stroje);

    EXPECT_EQ(localRows(S("m_Stroje"), fields({"EvidCislo", "Nazev"})), "S1|Lis S1\nS3|Lis S3\nS5|Lis S5");
    // S1 gives 1, S2 stays at 1, S3 gives 2, S4 stays at 2 and S5 gives 3; the final 3 is the size
    // of the new local table.
    EXPECT_EQ(log.counts, (QList<int>{1, 1, 2, 2, 3, 3}))
        << "the count stays on a machine out of operation; then the rows of m_Stroje";
    EXPECT_EQ(log.lines, QStringList{S("Stroje (3)")});
    EXPECT_EQ(log.replaced, QStringList{S("m_Stroje")});
}

TEST_P(CodeListDownload, MaterialsBringOnlyCodeNameAndLocation) {
    createCentral({S("MatCis")});
    // Other code and quantity are filled in centrally, so the null and 0 expected below can only
    // mean that they were not copied.
    centralRow(S("MatCis"), {{S("KodMat"), S("M1")},
                             {S("NazevMat"), S("Ložisko 6204")},
                             {S("Umisteni"), S("R1-P2")},
                             {S("JinyKodMat"), S("SKF-6204")},
                             {S("Mnozstvi"), 12.5}});
    run(SynchKrok::MatCis);
    EXPECT_EQ(localRows(S("m_MatCis"), fields({"KodMat", "NazevMat", "Umisteni", "JinyKodMat", "Mnozstvi"})),
              S("M1|Ložisko 6204|R1-P2|null|0").toStdString())
        << "the other fields keep their defaults";
    EXPECT_EQ(log.lines, QStringList{S("Materiál (1)")});
}

TEST_P(CodeListDownload, UsersOfTheTerminalWithTheirWorkersProfessionCountingEveryCentralUser) {
    createCentral({S("Uis"), S("Pracovnici")});
    struct User {
        int kod;
        const char* jmeno;
        QVariant jeKivo;
        // Leads to the worker through OsobniCislo; that worker's KodProfs takes the place of
        // Domena in the local row.
        int osCis;
    };
    // Only users with JeKivo true are copied, so VEDENI (false) and HOST (null) stay central
    // although they are counted.
    for (const User& u : {User{1, "NOVAK", true, 101}, User{2, "VEDENI", false, 102},
                          User{3, "DVORAK", true, 103}, User{4, "HOST", QVariant(), 104}})
        centralRow(S("Uis"), {{S("KODUIS"), u.kod},
                              {S("JMENOUIS"), S(u.jmeno)},
                              {S("HESLO"), S(u.jmeno).toLower()},
                              {S("JeKivo"), u.jeKivo},
                              {S("OsCis"), u.osCis},
                              {S("Domena"), S("CENTRAL")}});
    // Worker 103 exists but has an empty profession, so DVORAK keeps CENTRAL while NOVAK gets
    // MECH.
    for (const auto& [osCis, kodProfs] : {std::pair{101, "MECH"}, {103, ""}})
        centralRow(S("Pracovnici"), {{S("OsobniCislo"), osCis},
                                     {S("Prijmeni"), S("P")},
                                     {S("Jmeno"), S("J")},
                                     {S("KodProfs"), S(kodProfs)}});
    log.countsOf = S("UIS");

    run(SynchKrok::Uis);

    EXPECT_EQ(localRows(S("m_Uis"), fields({"KODUIS", "JMENOUIS", "Domena"})),
              "1|NOVAK|MECH\n3|DVORAK|CENTRAL")
        << "a worker without a profession leaves the central Domena";
    EXPECT_EQ(log.counts, (QList<int>{1, 2, 3, 4, 2})) << "every central user counted, then the rows copied";
    // Goes through the login check instead of reading HESLO, so the test does not depend on how
    // the password is stored.
    EXPECT_TRUE(checkCredentials(*local, {S("novak"), S("NOVAK")})) << "passwords stored protected";
}

TEST_P(CodeListDownload, UserParametersPerLocalUserReloadTheLoggedInUsersOnes) {
    createCentral({S("UisParam"), S("UiStRightFiltry")});
    for (const auto& [kod, jmeno] : {std::pair{1, "NOVAK"}, {3, "DVORAK"}, {5, "CERNA"}})
        localRow(S("m_Uis"), {{S("KODUIS"), kod}, {S("JMENOUIS"), S(jmeno)}});
    struct Parameters {
        int kod;
        const char* implOsOpr;
        bool strojeRights;
    };
    // User 9 is not in m_Uis and is passed over. User 1 has two rows and the first must win; the
    // second differs in both ImplOsOpr and StrojeRights, so a mix-up would show.
    for (const Parameters& p : {Parameters{9, "CIZI", true}, Parameters{1, "OPRAVA-N", true},
                                Parameters{3, "OPRAVA-D", false}, Parameters{1, "DRUHY", false}})
        centralRow(S("UisParam"), {{S("KodUIS"), p.kod},
                                   {S("ImplOsOpr"), S(p.implOsOpr)},
                                   {S("StrojeRights"), p.strojeRights},
                                   {S("SkladKamPrijem"), S("SKL%1").arg(p.kod)}});
    // User 3 has two filters, of which the first is kept; user 7 is unknown locally and gets none.
    for (const auto& [kod, filtr] : {std::pair{3, "[Utvar] = 'A'"}, {3, "[Utvar] = 'B'"}, {7, "x"}})
        centralRow(S("UiStRightFiltry"), {{S("KODUIS"), kod}, {S("Filtr"), S(filtr)}});
    // User 5 has no central row, so this old one must disappear with the replaced table.
    localRow(S("m_UisParam"), {{S("KodUIS"), 5}, {S("ImplOsOpr"), S("STARY")}});
    prihlaseni.KodUIS = 1;
    prihlaseni.ImplOsOpr = S("PRED");
    // Limits the counts to the first step, so those of UiStRightFiltry do not mix into the list
    // checked below.
    log.countsOf = S("UISparam");

    run(SynchKrok::UisParam);
    run(SynchKrok::UiStRightFiltry);

    EXPECT_EQ(localRows(S("m_UisParam"), fields({"KodUIS", "ImplOsOpr"})), "1|OPRAVA-N\n3|OPRAVA-D")
        << "the first row of each local user; a user without a central row has none";
    // User 9 leaves the count at 0, user 1 makes it 1, user 3 makes it 2 and the second row of
    // user 1 changes nothing; the last 2 is the number of rows copied.
    EXPECT_EQ(log.counts, (QList<int>{0, 1, 2, 2, 2})) << "counted when found";
    EXPECT_EQ(prihlaseni.ImplOsOpr, S("OPRAVA-N"));
    EXPECT_TRUE(prihlaseni.StrojeRights);
    EXPECT_EQ(prihlaseni.SkladKamPrijem, S("SKL1"));
    EXPECT_EQ(localRows(S("m_UiStRightFiltry"), fields({"KODUIS", "Filtr"})), "3|[Utvar] = 'A'");
    EXPECT_EQ(log.lines, (QStringList{S("UISparam (2)"), S("UiStRightFiltry (1)")}));
}

TEST_P(CodeListDownload, AFailedParameterCopyKeepsTheLoggedInUsersParameters) {
    for (const auto& [kod, jmeno] : {std::pair{1, "NOVAK"}})
        localRow(S("m_Uis"), {{S("KODUIS"), kod}, {S("JMENOUIS"), S(jmeno)}});
    // Differs from PRED on purpose: if the failed step reloaded the logged-in user's parameters
    // from the local table, ImplOsOpr would turn into LOKALNI.
    localRow(S("m_UisParam"), {{S("KodUIS"), 1}, {S("ImplOsOpr"), S("LOKALNI")}});
    prihlaseni.KodUIS = 1;
    prihlaseni.ImplOsOpr = S("PRED");
    run(SynchKrok::UisParam); // no central UisParam
    EXPECT_EQ(prihlaseni.ImplOsOpr, S("PRED"));
    EXPECT_EQ(localRows(S("m_UisParam"), fields({"KodUIS", "ImplOsOpr"})), "1|LOKALNI");
    EXPECT_TRUE(log.lines.value(0).startsWith(S("UISparam (error :")));
}

TEST_P(CodeListDownload, SavedFiltersOnlyThoseOfThePlanEntry) {
    createCentral({S("UISFiltr")});
    struct Filter {
        int cis;
        const char* file;
        bool jeVstupni;
    };
    // A filter needs both File "Plan" and JeVstupni true: 2 fails on the flag, 3 on the file, and
    // 1 and 4 remain.
    for (const Filter& f : {Filter{1, "Plan", true}, Filter{2, "Plan", false}, Filter{3, "Stroje", true},
                            Filter{4, "Plan", true}})
        centralRow(S("UISFiltr"), {{S("Cis"), f.cis}, {S("File"), S(f.file)}, {S("JeVstupni"), f.jeVstupni}});
    run(SynchKrok::UisFiltr);
    EXPECT_EQ(localRows(S("m_UISFiltr"), fields({"Cis", "File"})), "1|Plan\n4|Plan");
    EXPECT_EQ(log.lines, QStringList{S("UisFiltr (2)")});
}

// Kinds of maintenance with the users' rights to them: rights of kinds that exist centrally, two fields each.
class MaintenanceKinds : public CodeListDownload {
protected:
    void seed() {
        createCentral({S("StupneUdrzby"), S("DrUdrRights")});
        for (const char* kind : {"Mazání", "Revize", "Oprava"})
            centralRow(S("StupneUdrzby"), {{S("Nazev"), S(kind)}, {S("Interval"), 30}});
        // "Zrušený" is not among the central kinds, so its right must not be copied; the other
        // three must.
        for (const auto& [kind, kod] : {std::pair{"Mazání", 1}, {"Revize", 1}, {"Revize", 3}, {"Zrušený", 1}})
            centralRow(S("DrUdrRights"), {{S("IDprof"), S(kind)}, {S("KODUIS"), kod}});
        localRow(S("m_StupneUdrzby"), {{S("Nazev"), S("Staré")}, {S("Interval"), 7}});
        localRow(S("m_DrUdrRights"), {{S("IDprof"), S("Staré")}, {S("KODUIS"), 1}});
    }
};

TEST_P(MaintenanceKinds, KindsWithTheRightsToThem) {
    seed();
    run(SynchKrok::StupneUdrzby);
    EXPECT_EQ(localRows(S("m_StupneUdrzby"), fields({"Nazev"})), S("Mazání\nOprava\nRevize").toStdString());
    EXPECT_EQ(localRows(S("m_DrUdrRights"), fields({"IDprof", "KODUIS"})),
              S("Mazání|1\nRevize|1\nRevize|3").toStdString());
    EXPECT_EQ(log.lines, QStringList{S("Druhy údržby (3)")});
    // One step replaces both tables, the kinds before the rights.
    EXPECT_EQ(log.replaced, (QStringList{S("m_StupneUdrzby"), S("m_DrUdrRights")}));
}

TEST_P(MaintenanceKinds, AFailureKeepsTheKindsAndTheRights) {
    seed();
    // Failing while the kinds are counted must leave the rights alone too, as both tables belong
    // to the same step.
    log.failAt(S("Druhy údržby"), 2);
    run(SynchKrok::StupneUdrzby);
    EXPECT_EQ(localRows(S("m_StupneUdrzby"), fields({"Nazev"})), S("Staré").toStdString());
    EXPECT_EQ(localRows(S("m_DrUdrRights"), fields({"IDprof", "KODUIS"})), S("Staré|1").toStdString());
}

// The writable plan lines with the workers planned on them.
class PlanLines : public CodeListDownload {
protected:
    void seed() {
        createCentral({S("Plan"), S("PlanPrac")});
        struct Line {
            const char* stroj;
            const char* druh;
            int pc;
            bool jeKzapisu;
            const char* typUdr;
            bool jeVynech;
        };
        // One line for each outcome: writable is copied, not writable is not, a repair (TypUdr
        // "Oprava") is copied though not writable, and a line with JeVynech set is left out though
        // writable.
        for (const Line& l : {Line{"S1", "Mazání", 1, true, "Stupnovita", false},
                              Line{"S1", "Mazání", 2, false, "Stupnovita", false},
                              Line{"S2", "Oprava", 1, false, "Oprava", false},
                              Line{"S3", "Revize", 1, true, "Stupnovita", true}})
            centralRow(S("Plan"), {{S("EvidCisloStroje"), S(l.stroj)},
                                   {S("Nazev"), S("Stroj ") + S(l.stroj)},
                                   {S("DruhUdrzby"), S(l.druh)},
                                   {S("PC"), l.pc},
                                   {S("JeKzapisu"), l.jeKzapisu},
                                   {S("TypUdr"), S(l.typUdr)},
                                   {S("JeVynech"), l.jeVynech}});
        struct Worker {
            const char* stroj;
            const char* druh;
            int pc;
            int osobniCislo;
        };
        // Worker 101 spells the key "s1" and "MAZÁNÍ", so the match must ignore case, for the
        // accented letter as well. Workers 103 and 105 belong to lines that are not copied and
        // must stay behind with them.
        for (const Worker& w :
             {Worker{"s1", "MAZÁNÍ", 1, 101}, Worker{"S1", "Mazání", 1, 102}, Worker{"S1", "Mazání", 2, 103},
              Worker{"S2", "Oprava", 1, 104}, Worker{"S3", "Revize", 1, 105}})
            centralRow(S("PlanPrac"), {{S("IDstroje"), S(w.stroj)},
                                       {S("IDprof"), S(w.druh)},
                                       {S("ProfPC"), w.pc},
                                       {S("OsobniCislo"), w.osobniCislo},
                                       {S("KodProfs"), S("MECH")},
                                       {S("Hodiny"), 2.5}});
        localRow(S("m_Plan"), {{S("EvidCisloStroje"), S("STARY")}, {S("Nazev"), S("x")}, {S("PC"), 9}});
        localRow(S("m_PlanPrac"), {{S("IDstroje"), S("STARY")},
                                   {S("IDprof"), S("x")},
                                   {S("ProfPC"), 9},
                                   {S("OsobniCislo"), 1},
                                   {S("KodProfs"), S("X")}});
    }
};

TEST_P(PlanLines, WritableLinesAndRepairsWithTheirWorkersKeyAndPerson) {
    seed();
    run(SynchKrok::Plan);
    EXPECT_EQ(localRows(S("m_Plan"), fields({"EvidCisloStroje", "DruhUdrzby", "PC"})),
              S("S1|Mazání|1\nS2|Oprava|1").toStdString())
        << "not to be written, or left out: not copied";
    // Worker 101 keeps its own spelling "s1" instead of taking the plan's "S1". Hodiny is 2.5
    // centrally and null here because it is not copied.
    EXPECT_EQ(localRows(S("m_PlanPrac"), fields({"OsobniCislo", "IDstroje", "ProfPC", "KodProfs", "Hodiny"})),
              S("101|s1|1|MECH|null\n102|S1|1|MECH|null\n104|S2|1|MECH|null").toStdString())
        << "the key compares as the plan's index does; only key, profession and person are copied";
    EXPECT_EQ(log.lines, QStringList{S("Plán - zapisovatelné prevence (2)")});
    EXPECT_EQ(log.replaced, (QStringList{S("m_Plan"), S("m_PlanPrac")}));
}

TEST_P(PlanLines, AFailureKeepsTheLinesAndTheirWorkers) {
    seed();
    // Two plan lines qualify, so the break comes at the second, when one has already been counted.
    log.failAt(S("Plán - zapisovatelné prevence"), 2);
    run(SynchKrok::Plan);
    EXPECT_EQ(localRows(S("m_Plan"), fields({"EvidCisloStroje"})), "STARY");
    EXPECT_EQ(localRows(S("m_PlanPrac"), fields({"IDstroje"})), "STARY");
}

VTX_INSTANTIATE_FOR_ENGINES(CodeListDownload);
// A derived fixture is a suite of its own and needs its own instantiation; without it gtest would
// not run the suite's TEST_P tests.
VTX_INSTANTIATE_FOR_ENGINES(MaintenanceKinds);
VTX_INSTANTIATE_FOR_ENGINES(PlanLines);

} // namespace
