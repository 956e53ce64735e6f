/*
 * Fills two databases for tests that push finished work records from a terminal to the central
 * side, and offers ways to build such a record and push it. A test saves a record with saveRepair
 * and gets its push key; push takes that key directly, while runWorkStep runs the registered
 * upload step over the local database. The outcome is read back through centralRecords and
 * recordFolder. The upload step gets a callback in place of the issue slip: it logs its input in
 * slips and answers with slipPosts, so a test sets slipPosts before the step and reads slips after
 * it.
 */
#pragma once

#include "PushFixture.h"
#include "vtx/db/Currency.h"
#include "vtx/fieldclient/RepairPush.h"
#include "vtx/fieldclient/SynchronizacePrace.h"

namespace vtx::test {

// The push test's databases with the central tables of the work pushes: the maintenance kinds M1 (repair,
// the user's personal repair code) and PL (planned repair kind), a breakdown downtime kind P and a
// non-breakdown kind S, the downtime log, two workers with hourly rates, two materials and the machine
// LIS-01.
class WorkPushTest : public PushTest {
protected:
    QList<fieldclient::UdrzbaVydejky> slips; // what the automatic issue slip was asked to post
    // Read when the callback runs, not when it is built, so a test may change it after calling
    // odesilani().
    bool slipPosts = false;                  // whether the automatic issue slip posts

    void SetUp() override {
        // The base set-up goes first because the lines below already use the central database and
        // the login data.
        PushTest::SetUp();
        for (const char* t : {"Udrzby", "UdrzbyMat", "UdrzbyProfs", "UdrzbyPrac", "DokProvUdr",
                              "StupneUdrzby", "Plan", "PlanProfs", "PlanPrac", "PlanMat", "StrojeProf",
                              "CisProstoj", "Pracovnici", "MatCis", "StrSledPro", "StrojeRadyStup"})
            db::createTable(*central, centralDef(t));
        // The same code names a kind inserted below and is the default druh of Repair, so the
        // three have to change together.
        prihlaseni.ImplOsOpr = QStringLiteral("M1");
        prihlaseni.CeleJmeno = QStringLiteral("Jan Novák");
        // Both kinds have the TypUdr "Oprava"; apart from the name they differ in the interval, 0
        // against 30.
        kind("M1", "Oprava", 0);
        kind("PL", "Oprava", 30);
        insert(*central, centralDef("CisProstoj"), {{"Typ", "P"}, {"Nazev", "Porucha"}, {"JePorucha", true}});
        insert(*central, centralDef("CisProstoj"),
               {{"Typ", "S"}, {"Nazev", "Seřízení"}, {"JePorucha", false}});
        // The two rates differ so that a mix-up of workers changes a sum: two hours come to 400
        // for worker 11 and 600 for worker 12.
        insert(*central, centralDef("Pracovnici"),
               {{"OsobniCislo", 11}, {"Prijmeni", "Novák"}, {"Jmeno", "Jan"}, {"HodSazba", money(200)}});
        insert(*central, centralDef("Pracovnici"),
               {{"OsobniCislo", 12}, {"Prijmeni", "Dvořák"}, {"Jmeno", "Petr"}, {"HodSazba", money(300)}});
        insert(*central, centralDef("MatCis"),
               {{"KodMat", "LOZ-1"}, {"NazevMat", "Ložisko"}, {"Cena", money(50)}});
        insert(*central, centralDef("MatCis"),
               {{"KodMat", "SRB-2"}, {"NazevMat", "Šroub"}, {"Cena", money(2)}});
    }

    // Wraps the amount as db::Currency, so the row carries that type and not a plain double.
    static QVariant money(double value) { return QVariant::fromValue(db::Currency::fromDouble(value)); }

    void kind(const char* nazev, const char* typUdr, int interval) {
        insert(*central, centralDef("StupneUdrzby"),
               {{"Nazev", nazev}, {"TypUdr", typUdr}, {"Interval", interval}, {"RidU", "KAL"}});
    }

    void setAutoVydej(bool on) {
        // This is an update, so it needs a Param row to be there already; SetUp of this class adds
        // none.
        fieldclient::updateRows(*central, centralDef("Param"), {{QStringLiteral("AutoVydej"), on}}, {}, {});
    }

    // A central plan line of LIS-01 with a planned profession, worker and material.
    void planLine(const char* druh, qint64 pc, bool skipped = false, const char* typUdr = "Oprava") {
        // The planned date moves with the line number: pc 1 gives 21 December 2026 and pc 12 gives
        // 1 January 2027.
        insert(*central, centralDef("Plan"),
               {{"EvidCisloStroje", "LIS-01"},
                {"Nazev", "Lis"},
                {"DruhUdrzby", druh},
                {"PC", pc},
                {"JeVynech", skipped},
                {"TypUdr", typUdr},
                {"DatumP", QDateTime(QDate(2026, 12, 20).addDays(pc), QTime(0, 0))}});
        // The detail rows are tied to the plan line by machine, kind and number; the line's PC is
        // stored in them as ProfPC and its DruhUdrzby as IDprof.
        const auto detail = [&](const char* table, const QVariantMap& extra) {
            QVariantMap row{{QStringLiteral("IDstroje"), QStringLiteral("LIS-01")},
                            {QStringLiteral("IDprof"), QString::fromLatin1(druh)},
                            {QStringLiteral("ProfPC"), pc}};
            row.insert(extra);
            insertRow(*central, centralDef(table), row);
        };
        detail("PlanProfs", values({{"KodProfs", "ELE"}}));
        detail("PlanPrac", values({{"KodProfs", "ELE"}, {"OsobniCislo", 11}}));
        detail("PlanMat", values({{"KodMat", "LOZ-1"}, {"Mnozstvi", 1.0}}));
    }
    void localPlanLine(const char* druh, qint64 pc) {
        insert(*local, localDef("m_Plan"),
               {{"EvidCisloStroje", "LIS-01"}, {"Nazev", "Lis"}, {"DruhUdrzby", druh}, {"PC", pc}});
    }
    // A central work record already there.
    void centralRecord(const char* druh, qint64 profPC) {
        insert(*central, centralDef("Udrzby"),
               {{"EvidCisloStroje", "LIS-01"},
                {"NazevStroje", "Lis"},
                {"DruhUdrzby", druh},
                {"ProfPC", profPC}});
    }

    struct Worker {
        qint64 osobniCislo;
        QString kodProfs;
        double hodiny;
    };
    // Zero numbers, an empty typProstoje and an invalid cenaProstoje mean "not given": saveRepair
    // then leaves those columns out of the row instead of writing a zero or an empty text.
    struct Repair {
        QString druh = QStringLiteral("M1");
        QString typUdr = QStringLiteral("Oprava");
        qint64 planPC = 0;
        qint64 porHlas = 0;
        qint64 sprazenoSpc = 0;
        bool preruseno = false;
        QList<Worker> workers;
        QList<std::pair<QString, double>> material;
        QStringList photos;
        QString typProstoje;
        // Both downtime ends are read only when typProstoje is set, and both need a valid value
        // then.
        QDateTime prostojOd;
        QDateTime prostojDo;
        QVariant cenaProstoje; // the machine's price of an hour of downtime the record carries
        QString poznamka = QStringLiteral("Vyměněno ložisko");
    };

    // A finished record saved on the terminal with its details; its push key.
    QString saveRepair(const Repair& r) {
        // The head of the record is fixed at 08:00 to 10:00, two hours, whatever hours the workers
        // are given, so the two durations can differ in a test.
        const QDateTime start(QDate(2026, 12, 17), QTime(8, 0));
        QVariantMap row = values({{"EvidCisloStroje", "LIS-01"},
                                  {"NazevStroje", "Lis"},
                                  {"Datum", QDateTime(start.date(), QTime(0, 0))},
                                  {"Zacatek", start.time()},
                                  {"DatKonec", QDateTime(start.date(), QTime(0, 0))},
                                  {"Konec", QTime(10, 0)},
                                  {"Trvani", 2.0},
                                  {"TrvaniMin", 120},
                                  {"NaklStredisko", "S100"},
                                  {"Zapsal", "NOVAK"},
                                  {"Stupen", 0}});
        row.insert(QStringLiteral("DruhUdrzby"), r.druh);
        row.insert(QStringLiteral("TypUdr"), r.typUdr);
        row.insert(QStringLiteral("JeNP"), r.preruseno);
        row.insert(QStringLiteral("Poznamka"), r.poznamka);
        if (r.planPC > 0)
            row.insert(QStringLiteral("MotoHodiny"), r.planPC);
        if (r.porHlas > 0)
            row.insert(QStringLiteral("PorHlas"), r.porHlas);
        if (r.sprazenoSpc > 0)
            row.insert(QStringLiteral("SprazenoSpc"), r.sprazenoSpc);
        if (!r.typProstoje.isEmpty()) {
            row.insert(QStringLiteral("TypProstoje"), r.typProstoje);
            row.insert(QStringLiteral("DatZacatekP"), QDateTime(r.prostojOd.date(), QTime(0, 0)));
            row.insert(QStringLiteral("ZacatekP"), r.prostojOd.time());
            row.insert(QStringLiteral("DatKonecP"), QDateTime(r.prostojDo.date(), QTime(0, 0)));
            row.insert(QStringLiteral("KonecP"), r.prostojDo.time());
            // Hours as a fraction, from the full date and time: 09:00 to 10:30 is 5400 seconds and
            // gives 1.5, and a downtime over midnight still counts right.
            row.insert(QStringLiteral("Prostoj"), double(r.prostojOd.secsTo(r.prostojDo)) / 3600.0);
        }
        if (r.cenaProstoje.isValid())
            row.insert(QStringLiteral("CenaProstoje"), r.cenaProstoje);
        // The head row is inserted first because its returned number is part of the key of the
        // detail rows below.
        const qint64 profPC = insertRow(*local, localDef("m_Udrzby"), row).toLongLong();
        const QVariantMap key{{QStringLiteral("IDstroje"), QStringLiteral("LIS-01")},
                              {QStringLiteral("IDprof"), r.druh},
                              {QStringLiteral("ProfPC"), profPC}};
        for (const Worker& w : r.workers) {
            QVariantMap prac = key;
            // Work starts at 08:00 and its end follows from the hours: 1.5 gives 5400 seconds, so
            // 09:30 and 90 minutes. QTime wraps at midnight, so 16 hours end at 00:00.
            prac.insert(values({{"OsobniCislo", w.osobniCislo},
                                {"KodProfs", w.kodProfs},
                                {"Datum", QDateTime(start.date(), QTime(0, 0))},
                                {"CasOd", QTime(8, 0)},
                                {"CasDo", QTime(8, 0).addSecs(int(w.hodiny * 3600))},
                                {"Hodiny", w.hodiny},
                                {"Minuty", int(w.hodiny * 60)}}));
            insertRow(*local, localDef("m_UdrzbyPrac"), prac);
        }
        for (const auto& [kod, mnozstvi] : r.material) {
            QVariantMap mat = key;
            mat.insert(QStringLiteral("KodMat"), kod);
            mat.insert(QStringLiteral("Mnozstvi"), mnozstvi);
            insertRow(*local, localDef("m_UdrzbyMat"), mat);
        }
        for (const QString& path : r.photos) {
            QVariantMap dok = key;
            // The name is cut from the path as text, so the photo does not have to exist for the
            // record to be saved.
            dok.insert(values(
                {{"FileName", QFileInfo(path).fileName()}, {"FilePath", path}, {"FilePopis", "KivoVTX"}}));
            insertRow(*local, localDef("m_DokProvUdr"), dok);
        }
        return fieldclient::klicPrace(*local, QStringLiteral("LIS-01"), r.druh, profPC);
    }

    fieldclient::OdesilaniPrace odesilani() {
        fieldclient::OdesilaniPrace o;
        // The input is logged before the answer is given, so a refused slip is counted too. The
        // callback holds this fixture's pointer and must not outlive it.
        o.vydejka = [this](db::Database&, db::Database&, const fieldclient::UdrzbaVydejky& udrzba) {
            slips << udrzba;
            return slipPosts;
        };
        return o;
    }

    // Pushes one record outside the upload step. The slip callback is not passed here, so this
    // call leaves slips as it was.
    std::optional<fieldclient::OdeslanaPrace> push(const QString& key) {
        return fieldclient::SynchOprava(*local, *central, prihlaseni, key);
    }

    void runWorkStep() {
        fieldclient::SynchSteps steps;
        fieldclient::addWorkUploadStep(steps, odesilani());
        fieldclient::SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
        (*steps.find(fieldclient::SynchKrok::Udrzby))(ctx);
        // The step has to close what it opened on both connections, whether or not the records
        // went through.
        EXPECT_FALSE(local->inTransaction());
        EXPECT_FALSE(central->inTransaction());
    }

    QList<QVariantMap> centralRecords() { return rows(*central, centralDef("Udrzby")); }
    QString recordFolder(const QString& druh, qint64 profPC) const {
        return QDir(docPath()).filePath(QStringLiteral("UDR/STROJ_LIS-01/%1_%2").arg(druh).arg(profPC));
    }
};

} // namespace vtx::test
