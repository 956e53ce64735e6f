/*
 * Runs UlozitPraci on entries for repairs and preventive work, then checks the stored rows, the
 * questions and warnings raised, and the inputs marked as wrong. A test takes the entries of
 * oprava or prevence, changes a few fields and calls ulozit, which adds the scripted answers and a
 * fixed current time. A continuation takes two saves: the first, with preruseni set, leaves an
 * interrupted record, and the second sets pokracovani and names that record. The user, the
 * questions and the warnings are shared by the whole fixture, so loops over cases call reset
 * before they change anything.
 */
#include "TdmFixture.h"
#include "vtx/fieldclient/UlozeniPrace.h"
#include "vtx/testsupport/TableRows.h"

#include <functional>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

const QDate kDen(2026, 3, 3);
// The 45 seconds are there to show that a missing end is cut to the minute: the tests expect
// 10:17:00.
const QDateTime kTed(kDen, QTime(10, 17, 45));

// The work tables of the data module on a working copy with two machines; the questions are answered from
// a script (Yes when it runs out) and every question and warning is recorded.
class WorkRecordSave : public test::TdmFixture {
protected:
    void SetUp() override {
        TdmFixture::SetUp();
        insert("m_Stroje",
               {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}, {"NaklStredisko", "NS20"}, {"Utvar", "Lisovna"}});
        insert("m_Stroje", {{"EvidCislo", "SOUS-07"}, {"Nazev", "Soustruh"}});
        reset();
    }

    // A repair of LIS-01 today from 08:00 to 09:20 by the user and worker 7.
    static ZapisPrace oprava() {
        ZapisPrace z;
        z.EvidCislo = QStringLiteral("LIS-01");
        z.Nazev = QStringLiteral("Lis");
        z.start = kDen;
        z.startCas = QTime(8, 0);
        z.konec = kDen;
        z.konecCas = QTime(9, 20);
        z.popis = QStringLiteral("Výměna těsnění");
        // This is the first of the lookups for further workers. The user, number 5, is not listed
        // here but gets rows of his own while jePracovnik is true.
        z.dalsiPracovnici[0] = {7, QStringLiteral("ZAM")};
        z.typOpr = {QStringLiteral("T1"), QStringLiteral("T2"), {}, {}, {}, {}};
        return z;
    }

    // Keeps the times, the worker and the description of oprava and adds a plan line, so a case
    // can swap one for the other and stay valid.
    static ZapisPrace prevence() {
        ZapisPrace z = oprava();
        z.druh = DruhPrace::Prevence;
        z.plan = QStringLiteral("MAZANI");
        z.planTypUdr = QStringLiteral("Nestupnovita");
        z.planPC = 12;
        z.planDatumP = QDateTime(kDen, QTime(0, 0));
        return z;
    }

    VysledekPrace ulozit(const ZapisPrace& z, bool preruseni = false, QList<bool> odpovedi = {}) {
        DotazyPrace dotazy;
        // The lambda is mutable because it uses up its own copy of the answers, one per question:
        // {true, false} confirms the first question and refuses the second.
        dotazy.ano = [this, odpovedi](const QString& text) mutable {
            otazky << text;
            return odpovedi.isEmpty() ? true : odpovedi.takeFirst();
        };
        dotazy.varovani = [this](const QString& text) { varovani << text; };
        return UlozitPraci(*database, dm, z, uzivatel, preruseni, kTed, dotazy);
    }

    // Empties the work tables for the next case and takes the user back.
    void reset() {
        // The datasets are closed before the plain SQL deletes below, so none of them stays open
        // over rows that are gone.
        for (db::Dataset* t : {dm.tblUdrzby, dm.tblUdrzbyPrac, dm.tblUdrzbyMat, dm.tblDokProvUdr})
            t->close();
        for (const char* table : {"m_Udrzby", "m_UdrzbyPrac", "m_UdrzbyMat", "m_DokProvUdr"})
            database->exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The values go in by position, so their order has to follow the members of UzivatelPrace.
        // OPR-NOV is the personal repair code that a saved repair gets as its DruhUdrzby.
        uzivatel = {QStringLiteral("NOVAK"), 5, QStringLiteral("UDR"), QStringLiteral("OPR-NOV"), true, 0};
        otazky.clear();
        varovani.clear();
    }

    // Gives the table as text to compare: fields joined by a bar, rows by a line break, and a
    // missing value as "null".
    std::string rows(const char* table, const QStringList& fields) {
        return test::rowsText(
            test::tableRows(*database, db::Catalogue::local().require(QLatin1String(table)), fields));
    }
    std::string workers() {
        return rows("m_UdrzbyPrac", {"Datum", "OsobniCislo", "CasOd", "CasDo", "Hodiny", "NaklStredisko"});
    }
    int count(const char* table) {
        QSqlQuery q = database->exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        q.next();
        return q.value(0).toInt();
    }

    UzivatelPrace uzivatel;
    QStringList otazky;
    QStringList varovani;
};

TEST_F(WorkRecordSave, CasesOfTheSave) {
    using Mark = QList<VstupPrace>;
    // The cases start from a valid repair that would be saved, so what setUp changes, or a No
    // among the answers, is the reason for the result.
    const struct {
        const char* name;
        std::function<void(ZapisPrace&, UzivatelPrace&)> setUp;
        QList<bool> answers;
        bool saved;
        QStringList warnings;
        Mark marked;
        std::string workerRows; // empty: not compared
    } cases[] = {
        {"22:00 to 02:00 with two workers: a row per worker and day",
         [](ZapisPrace& z, UzivatelPrace&) {
             // The four hours are split at midnight into 2 and 2; with user 5 and worker 7 that
             // makes four rows.
             z.startCas = QTime(22, 0);
             z.konec = kDen.addDays(1);
             z.konecCas = QTime(2, 0);
         },
         {},
         true,
         {},
         {},
         "2026-03-03T00:00:00.000|5|22:00:00.000|00:00:00.000|2|NS20\n2026-03-03T00:00:00.000|7|22:00:00.000|"
         "00:00:00.000|2|NS20\n"
         "2026-03-04T00:00:00.000|5|00:00:00.000|02:00:00.000|2|NS20\n2026-03-04T00:00:00.000|7|00:00:00.000|"
         "02:00:00.000|2|NS20"},
        {"08:00 to midnight: one row per worker",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // With the user out, worker 7 alone is left. The end at 00:00 belongs to the day
             // before, so 16 hours stand in one row and no empty row follows for the next day.
             u.jePracovnik = false;
             z.konec = kDen.addDays(1);
             z.konecCas = QTime(0, 0);
         },
         {},
         true,
         {},
         {},
         "2026-03-03T00:00:00.000|7|08:00:00.000|00:00:00.000|16|null"},
        {"three days: the middle day runs from midnight to midnight",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // The 28 hours become 2, 24 and 2. The expected rows carry the cost centre NS20 here,
             // while the one-day row of the case above has none.
             u.jePracovnik = false;
             z.startCas = QTime(22, 0);
             z.konec = kDen.addDays(2);
             z.konecCas = QTime(2, 0);
         },
         {},
         true,
         {},
         {},
         "2026-03-03T00:00:00.000|7|22:00:00.000|00:00:00.000|2|NS20\n2026-03-04T00:00:00.000|7|00:00:00.000|"
         "00:00:00.000|24|NS20\n"
         "2026-03-05T00:00:00.000|7|00:00:00.000|02:00:00.000|2|NS20"},
        {"150819: a repair not linked to a report",
         [](ZapisPrace&, UzivatelPrace& u) { u.kodInstalace = 150819; },
         {},
         false,
         {"Oprava musí být navázána na hlášení. Nelze!"},
         {},
         {}},
        {"150819: no second classification",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // The report number gets the entry past the check of the case before, so the missing
             // second classification, index 1, is what stops it.
             u.kodInstalace = 150819;
             z.porHlasUdr2 = 3;
             z.typOpr[1].clear();
         },
         {},
         false,
         {},
         {VstupPrace::TypOpravy2},
         {}},
        {"150819: over 8 hours answered No",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // From 00:30 to 09:20 is 8 hours 50 minutes, just over the limit. The first Yes
             // confirms the save, the No answers the question about the duration.
             u.kodInstalace = 150819;
             z.porHlasUdr2 = 3;
             z.startCas = QTime(0, 30);
         },
         {true, false},
         false,
         {},
         {},
         {}},
        {"150819: over 8 hours answered Yes",
         [](ZapisPrace& z, UzivatelPrace& u) {
             u.kodInstalace = 150819;
             z.porHlasUdr2 = 3;
             z.startCas = QTime(0, 30);
         },
         {},
         true,
         {},
         {},
         {}},
        {"200010: a repair without description but with classification 1",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // The entry still has classification T1, which is enough for this installation even
             // without a description.
             u.kodInstalace = 200010;
             z.popis.clear();
         },
         {},
         true,
         {},
         {},
         {}},
        {"200010: no classification 1",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // The reverse of the case above: the description is there, but it does not replace
             // the first classification.
             u.kodInstalace = 200010;
             z.typOpr[0].clear();
         },
         {},
         false,
         {},
         {VstupPrace::TypOpravy1},
         {}},
        {"200046: a preventive work without description",
         [](ZapisPrace& z, UzivatelPrace& u) {
             u.kodInstalace = 200046;
             // The whole entry is replaced before the description is cleared; the other way round
             // prevence() would bring the description back. The installation code is kept with the
             // user and survives.
             z = prevence();
             z.popis.clear();
         },
         {},
         true,
         {},
         {},
         {}},
        {"200046: a repair without description",
         [](ZapisPrace& z, UzivatelPrace& u) {
             u.kodInstalace = 200046;
             z.popis.clear();
         },
         {},
         false,
         {},
         {VstupPrace::Popis},
         {}},
        {"150907: a preventive work without end",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // For this installation the missing end is marked instead of being filled from the
             // current time; the loop below also checks the end date that is proposed.
             u.kodInstalace = 150907;
             z = prevence();
             z.konec = QDate();
         },
         {},
         false,
         {},
         {VstupPrace::Konec},
         {}},
        {"no kind, start or machine",
         [](ZapisPrace& z, UzivatelPrace&) {
             // Missing inputs are reported together in one attempt, and the list is compared in
             // this order.
             z.druh = DruhPrace::Zadny;
             z.start = QDate();
             z.EvidCislo.clear();
         },
         {},
         false,
         {},
         {VstupPrace::Druh, VstupPrace::Start, VstupPrace::Stroj},
         {}},
        {"preventive work without plan line",
         [](ZapisPrace& z, UzivatelPrace&) {
             // The plan's number stays at 12, which shows that a number without the plan's name is
             // not accepted as a plan line.
             z = prevence();
             z.plan.clear();
         },
         {},
         false,
         {},
         {VstupPrace::Plan},
         {}},
        {"not confirmed", [](ZapisPrace&, UzivatelPrace&) {}, {false}, false, {}, {}, {}},
        {"IDS_510: nobody worked",
         [](ZapisPrace& z, UzivatelPrace& u) {
             // Both sources of workers have to be emptied, the user and the first lookup, or one
             // row would still be written.
             u.jePracovnik = false;
             z.dalsiPracovnici[0] = {};
         },
         {},
         false,
         {"Neni zadaný žádný pracovník. Nelze!"},
         {},
         {}},
        {"IDS_518: no personal repair code",
         [](ZapisPrace&, UzivatelPrace& u) { u.ImplOsOpr.clear(); },
         {},
         false,
         {"Osobní kód opravy není v uživ.parametrech zadán!"},
         {},
         {}},
        {"IDS_524: end before start",
         [](ZapisPrace& z, UzivatelPrace&) { z.konecCas = QTime(7, 0); },
         {},
         false,
         {"Datum a čas konce je <= než začátek!"},
         {},
         {}},
        {"unknown machine is marked",
         [](ZapisPrace& z, UzivatelPrace&) { z.EvidCislo = QStringLiteral("XX-9"); },
         {},
         false,
         {},
         {VstupPrace::Stroj},
         {}},
        {"downtime end before its start is marked",
         [](ZapisPrace& z, UzivatelPrace&) {
             // The end has the later time of day, 10:00 against 08:00, but lies two days earlier,
             // so a comparison of times alone would miss it.
             z.typProstoje = QStringLiteral("POR");
             z.startProstoj = kDen.addDays(2);
             z.startCasProstoj = QTime(8, 0);
             z.konecProstoj = kDen;
             z.konecCasProstoj = QTime(10, 0);
         },
         {},
         false,
         {},
         {VstupPrace::KonecProstoje},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before setUp, which changes the shared user; otherwise an installation code
        // would leak into the next case.
        reset();
        ZapisPrace z = oprava();
        c.setUp(z, uzivatel);
        const VysledekPrace r = ulozit(z, false, c.answers);
        EXPECT_EQ(r.ulozeno, c.saved);
        EXPECT_EQ(varovani, c.warnings);
        EXPECT_EQ(r.oznacit, c.marked);
        // A refused save must leave no head row behind, whichever check stopped it.
        EXPECT_EQ(count("m_Udrzby"), c.saved ? 1 : 0);
        if (!c.workerRows.empty()) {
            EXPECT_EQ(workers(), c.workerRows);
        }
        // Entries stopped by an early check raise no question at all; where one was asked, the
        // confirmation comes first.
        if (!otazky.isEmpty()) {
            EXPECT_EQ(otazky[0], QStringLiteral("Chcete opravdu uložit jako hotovou práci?"));
        }
        // Picks out the two cases over 8 hours by their data, as no other case combines this
        // installation with a start at 00:30.
        if (uzivatel.kodInstalace == 150819 && z.startCas == QTime(0, 30)) {
            ASSERT_EQ(otazky.size(), 2);
            EXPECT_EQ(otazky[1], QStringLiteral("Trvání je > 8h!\n\rOpravdu uložit?"));
        }
        if (uzivatel.kodInstalace == 150907) {
            EXPECT_EQ(r.konec, kDen) << "the start date is proposed as the end";
            EXPECT_EQ(r.stranka, StrankaPrace::Popis);
        }
        if (c.marked == Mark{VstupPrace::KonecProstoje}) {
            EXPECT_EQ(r.stranka, StrankaPrace::Prostoj);
        }
    }
}

// From 08:57 to 10:17 is 80 minutes, stored as 1.33 hours. The downtime has no end either and
// takes the same minute: 09:05 to 10:17 is 72 minutes, or 1.2 hours.
TEST_F(WorkRecordSave, NoEndIsTheCurrentMinuteAndTheDurationIsInHoursAndMinutes) {
    ZapisPrace z = oprava();
    z.startCas = QTime(8, 57);
    z.konec = QDate();
    z.typProstoje = QStringLiteral("POR");
    z.startProstoj = kDen;
    z.startCasProstoj = QTime(9, 5);
    z.porHlasUdr2 = 4;
    const VysledekPrace r = ulozit(z);
    ASSERT_TRUE(r.ulozeno);
    EXPECT_EQ(r.konecCas, QTime(10, 17));
    EXPECT_EQ(rows("m_Udrzby", {"EvidCisloStroje", "DruhUdrzby", "TypUdr", "DatKonec", "Konec", "Trvani",
                                "TrvaniMin", "TypProstoje", "KonecP", "Prostoj", "PorHlas", "SprazenoSpc",
                                "NaklStredisko", "JeNP", "Zapsal", "TypOpr2"}),
              "LIS-01|OPR-NOV|Oprava|2026-03-03T00:00:00.000|10:17:00.000|1.33|80|POR|10:17:00.000|1.2|4|"
              "null|NS20|false|"
              "NOVAK|T2");
    EXPECT_EQ(rows("m_Udrzby", {"PushKey"}).size(), 36u) << "the record's push key is given with it";
}

TEST_F(WorkRecordSave, AReportWrittenHereIsMarkedAsLocal) {
    ZapisPrace z = oprava();
    // The visible lookup decides which report number counts. A number from this one goes into both
    // PorHlas and SprazenoSpc, while the number from porHlasUdr2 in the test above leaves
    // SprazenoSpc null.
    z.porHlasUdr2Viditelny = false;
    z.porHlasViditelny = true;
    z.porHlas = 41;
    z.porHlasZkratka = QStringLiteral("Unikající olej");
    ASSERT_TRUE(ulozit(z).ulozeno);
    EXPECT_EQ(rows("m_Udrzby", {"PorHlas", "SprazenoSpc", "Popis40"}), "41|41|Unikající olej");
}

TEST_F(WorkRecordSave, ATwoDayContinuationWritesTheRowsOfEveryGivenWorker) {
    uzivatel.jePracovnik = false;
    ZapisPrace z = oprava();
    z.konecCas = QTime(9, 0);
    z.material = {{QStringLiteral("M-1"), 2}, {QStringLiteral("M-2"), 1}};
    // The first save interrupts the work, which asks a question of its own and leaves the record
    // open for the second save.
    ASSERT_TRUE(ulozit(z, true).ulozeno);
    EXPECT_EQ(otazky.last(), QStringLiteral("Chcete opravdu přerušit zápis práce?"));
    // The number is given by the save and the entry is passed as const, so it has to be read back
    // from the table.
    const qint64 profPC = QString::fromStdString(rows("m_Udrzby", {"ProfPC"})).toLongLong();

    z.pokracovani = true;
    z.opravaPC = profPC;
    z.start = kDen.addDays(1);
    z.startCas = QTime(20, 0);
    z.konec = kDen.addDays(2);
    // The second part runs from 20:00 to 03:00, so both workers get 4 and 3 hours. The record
    // itself counts from its first start, pause included: 16 + 24 + 3 = 43 hours.
    z.konecCas = QTime(3, 0);
    // The second lookup stays empty, the third has a worker.
    z.dalsiPracovnici[2] = {9, QStringLiteral("ELE")};
    // The code in small letters meets the stored M-1, and its quantity is set to 5, not added up
    // to 7. M-2 is not in the new list and stays.
    z.material = {{QStringLiteral("m-1"), 5}};
    ASSERT_TRUE(ulozit(z).ulozeno);
    EXPECT_EQ(rows("m_Udrzby", {"Datum", "Zacatek", "DatKonec", "Konec", "Trvani", "JeNP"}),
              "2026-03-03T00:00:00.000|08:00:00.000|2026-03-05T00:00:00.000|03:00:00.000|43|false")
        << "the record keeps its first start";
    EXPECT_EQ(workers(), "2026-03-03T00:00:00.000|7|08:00:00.000|09:00:00.000|1|null\n"
                         "2026-03-04T00:00:00.000|7|20:00:00.000|00:00:00.000|4|NS20\n"
                         "2026-03-04T00:00:00.000|9|20:00:00.000|00:00:00.000|4|NS20\n"
                         "2026-03-05T00:00:00.000|7|00:00:00.000|03:00:00.000|3|NS20\n"
                         "2026-03-05T00:00:00.000|9|00:00:00.000|03:00:00.000|3|NS20");
    EXPECT_EQ(rows("m_UdrzbyMat", {"KodMat", "Mnozstvi"}), "M-1|5\nM-2|1") << "replaced, and kept";
}

TEST_F(WorkRecordSave, AContinuationOnAnotherPlanLineTakesEveryDetailRowAlong) {
    ZapisPrace z = prevence();
    z.material = {{QStringLiteral("M-1"), 1}};
    z.fotky[0] = QStringLiteral("/tmp/foto1.jpg");
    ASSERT_TRUE(ulozit(z, true).ulozeno);
    // Taken before the move to another plan line, to prove afterwards that neither the number nor
    // the push key has changed.
    const std::string key = rows("m_Udrzby", {"ProfPC", "PushKey"});
    const qint64 profPC = QString::fromStdString(rows("m_Udrzby", {"ProfPC"})).toLongLong();

    z.pokracovani = true;
    // The original plan is named by its kind and by the number of the saved record, ProfPC, not by
    // the line number in planPC.
    z.planPuv = z.plan;
    z.planPCPuv = profPC;
    z.plan = QStringLiteral("REVIZE");
    z.planPC = 13;
    z.start = kDen.addDays(1);
    z.konec = kDen.addDays(1);
    // Photos and material are emptied, so the rows of these tables found after the second save can
    // only come from the first one.
    z.fotky = {};
    z.material = {};
    ASSERT_TRUE(ulozit(z).ulozeno);
    EXPECT_EQ(rows("m_Udrzby", {"ProfPC", "PushKey"}), key) << "the number and the push key stay";
    EXPECT_EQ(rows("m_Udrzby", {"DruhUdrzby", "MotoHodiny"}), "REVIZE|13");
    for (const char* table : {"m_UdrzbyPrac", "m_UdrzbyMat", "m_DokProvUdr"}) {
        SCOPED_TRACE(table);
        // Detail rows find their record through IDprof as well, so a row left with the old kind
        // would be cut off from it.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDprof <> 'REVIZE'").arg(table);
        QSqlQuery q = database->exec(sql);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    // Two saves with two workers, the user and worker 7, give four rows, and the first two must
    // have moved along.
    EXPECT_EQ(count("m_UdrzbyPrac"), 4);
    EXPECT_EQ(rows("m_DokProvUdr", {"FileName", "FilePath", "FilePopis"}),
              "foto1.jpg|/tmp/foto1.jpg|KivoVTX");
}

// A continuation stops without a message when an input is missing; 200010 leaves the description unmarked
// but stops all the same.
TEST_F(WorkRecordSave, CasesOfAContinuation) {
    using Mark = QList<VstupPrace>;
    const struct {
        const char* name;
        int kodInstalace;
        std::function<void(ZapisPrace&)> setUp;
        bool saved;
        Mark marked;
    } cases[] = {
        {"with its description", 0, [](ZapisPrace&) {}, true, {}},
        {"without description", 0, [](ZapisPrace& z) { z.popis.clear(); }, false, {VstupPrace::Popis}},
        {"200010: without description", 200010, [](ZapisPrace& z) { z.popis.clear(); }, false, {}},
        {"200010: without description and machine",
         200010,
         [](ZapisPrace& z) {
             z.popis.clear();
             z.EvidCislo.clear();
         },
         false,
         {VstupPrace::Stroj}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Set after reset, which puts the installation code back to 0.
        uzivatel.kodInstalace = c.kodInstalace;
        ZapisPrace z = oprava();
        z.konecCas = QTime(9, 0);
        // The first part is saved with complete entries, and setUp damages them only afterwards,
        // so the continuation is what gets refused.
        ASSERT_TRUE(ulozit(z, true).ulozeno);
        z.pokracovani = true;
        z.opravaPC = QString::fromStdString(rows("m_Udrzby", {"ProfPC"})).toLongLong();
        z.start = kDen.addDays(1);
        z.konec = kDen.addDays(1);
        c.setUp(z);
        const VysledekPrace r = ulozit(z);
        EXPECT_EQ(r.ulozeno, c.saved);
        EXPECT_EQ(r.oznacit, c.marked);
        EXPECT_EQ(varovani, QStringList());
        // JeNP tells whether the record is still interrupted: a finished continuation clears it, a
        // refused one has to leave it set.
        EXPECT_EQ(rows("m_Udrzby", {"JeNP"}), c.saved ? "false" : "true");
    }
}

TEST_F(WorkRecordSave, AContinuationWhoseRecordIsGoneIsReported) {
    ZapisPrace z = oprava();
    z.pokracovani = true;
    // The tables are empty after SetUp, so no record has this number; the warning names the
    // machine, the repair code and the number that were looked for.
    z.opravaPC = 99;
    EXPECT_FALSE(ulozit(z).ulozeno);
    EXPECT_EQ(varovani, QStringList{QStringLiteral("Nenašla se přerušená údržba!\n\rLIS-01 OPR-NOV 99")});
}

TEST_F(WorkRecordSave, AnErrorAfterTheWorkerRowsLeavesNothingOfTheSave) {
    // The trigger lets the head and the worker rows through and fails on the first material row,
    // so the empty tables below prove that the earlier rows were taken back.
    database->exec(QStringLiteral("CREATE TRIGGER zadnyMaterial BEFORE INSERT ON m_UdrzbyMat "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    ZapisPrace z = oprava();
    z.material = {{QStringLiteral("M-1"), 1}};
    const VysledekPrace r = ulozit(z);
    EXPECT_FALSE(r.ulozeno);
    EXPECT_TRUE(r.chyba.contains(QStringLiteral("disk full"))) << r.chyba.toStdString();
    for (const char* table : {"m_Udrzby", "m_UdrzbyPrac", "m_UdrzbyMat", "m_DokProvUdr"})
        EXPECT_EQ(count(table), 0) << table;

    database->exec(QStringLiteral("DROP TRIGGER zadnyMaterial"));
    // Two worker rows, not four, show that the failed attempt left nothing behind and that the
    // data module can be used again after the error.
    EXPECT_TRUE(ulozit(z).ulozeno) << "the same entries save once the error is gone";
    EXPECT_EQ(count("m_UdrzbyPrac"), 2);
}

} // namespace
