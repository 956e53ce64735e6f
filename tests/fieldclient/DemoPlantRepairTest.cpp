#include "SynchFixture.h"
#include "vtx/db/Currency.h"
#include "vtx/fieldclient/CentralPush.h"
#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/StockUploadSteps.h"
#include "vtx/fieldclient/SynchronizacePrace.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/UlozeniPrace.h"
#include "vtx/fieldclient/VyberSkladVydejkyUdrzby.h"
#include "vtx/fieldclient/VystaveniSkladDokladu.h"
#include "vtx/platform/Clock.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/translations/MessageTable.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const db::TableDef& centralDef(const char* name) {
    return db::Catalogue::central().require(QString::fromLatin1(name));
}
const db::TableDef& localDef(const char* name) {
    return db::Catalogue::local().require(QString::fromLatin1(name));
}

const QString kStroj = S("LIS-03");
const QString kDruh = S("Plánovaná oprava");
const QString kSklad = S("02"); // NOVAK's only store

// The detail rows of a work record.
QString detailsOf() {
    return equals(S("IDstroje")) + S(" AND ") + equals(S("IDprof")) + S(" AND ") + equals(S("ProfPC"));
}

// The demo plant on a central database of `engine` and a terminal's working copy that has run every download
// as NOVAK: the plan line of the planned repair of LIS-03 is on the terminal, and the machine's open fault
// report stops it, as the demo plant has them; stock is kept per location. The document folder and the
// terminal's photos lie in a temporary folder.
class DemoPlantTerminal {
public:
    explicit DemoPlantTerminal(db::Engine engine) : centralDb_(engine), central(centralDb_.connect()) {
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*local, t);
        vtxdb::initCentralDatabase(
            *central, {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), today, files.filePath(S("doc"))}});
        QDir(files.path()).mkpath(S("terminal"));
        porHlas =
            readFields(*central, centralDef("Hlaseni"), {S("PorHlas")},
                       equals(S("EvidCislo")) + S(" AND ") + equals(S("TypHlas")), {kStroj, S("PORUCHA")})
                .value(0)
                .value(S("PorHlas"))
                .toLongLong();
        prihlaseni.KodUIS = 1;
        prihlaseni.JmenoUIS = S("NOVAK");
        prihlaseni.CeleJmeno = S("Petr Novák");
        prihlaseni.OsCis = 101;
        prihlaseni.Domena = S("ELE");
        prihlaseni.TypUIS = 2;
        prihlaseni.ImplOsOpr = S("Oprava");
        prihlaseni.DrPvydej = S("VYDU");
        SynchSteps downloads;
        addDownloadSteps(downloads);
        SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
        for (int krok = 0; krok <= int(SynchKrok::NevyrizenaHlaseni); ++krok)
            if (krok != int(SynchKrok::Hlaseni))
                (*downloads.find(SynchKrok(krok)))(ctx);
        TDM::Environment environment;
        environment.Prihlaseni = &prihlaseni;
        environment.Instalace = &instalace;
        environment.ParamHierStroje = [] { return false; };
        environment.clock = &clock;
        dm.setEnvironment(environment);
        dm.bind(local.get(), central.get());
    }

    // The stock of a material in NOVAK's store.
    double stock(const QString& kodMat) {
        return readFields(*central, centralDef("SkladStav"), {S("Mnozstvi")},
                          equals(S("KodMat")) + S(" AND ") + equals(S("CisSklad")), {kodMat, kSklad})
            .value(0)
            .value(S("Mnozstvi"))
            .toDouble();
    }
    // Where a material lies in NOVAK's store: the demo plant puts each at one location there.
    QString location(const QString& kodMat) {
        const QList<QVariantMap> rows =
            readFields(*central, centralDef("SkladStavUmist"), {S("Umisteni")},
                       equals(S("KodMat")) + S(" AND ") + equals(S("CisSklad")), {kodMat, kSklad});
        EXPECT_EQ(rows.size(), 1) << kodMat.toStdString();
        return rows.value(0).value(S("Umisteni")).toString();
    }
    // The first two materials that lie in NOVAK's store, at least two of each.
    QStringList twoMaterials() {
        QStringList codes;
        for (const QVariantMap& row :
             readFields(*central, centralDef("SkladStav"), {S("KodMat"), S("Mnozstvi")},
                        equals(S("CisSklad")), {kSklad}, {S("KodMat")}))
            if (row.value(S("Mnozstvi")).toDouble() >= 2 && codes.size() < 2)
                codes << row.value(S("KodMat")).toString();
        return codes;
    }
    qint64 counter() {
        return readFields(*central, centralDef("Param"), {S("CisSkladDokl")})
            .value(0)
            .value(S("CisSkladDokl"))
            .toLongLong();
    }
    QString photo() {
        const QString path = files.filePath(S("terminal/IMG_0815.jpg"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("jpeg");
        return path;
    }

    // The worker saves the planned repair on the work entry: he and worker 106 (HYD) from 08:00 to 10:00, the
    // machine broken down from 08:15 to 09:45, two materials, a photo, the report answered. Its push key.
    QString saveRepair(const QList<std::pair<QString, double>>& material, const QString& photoPath) {
        const QVariantMap line =
            readRows(*local, localDef("m_Plan"),
                     equals(S("EvidCisloStroje")) + S(" AND ") + equals(S("DruhUdrzby")), {kStroj, kDruh})
                .value(0);
        EXPECT_FALSE(line.isEmpty()) << "the plan line is on the terminal";
        ZapisPrace z;
        z.EvidCislo = kStroj;
        z.start = today;
        z.startCas = QTime(8, 0);
        z.konec = today;
        z.konecCas = QTime(10, 0);
        z.plan = kDruh;
        z.planTypUdr = S("Oprava");
        z.planPC = line.value(S("PC")).toLongLong();
        z.planDatumP = line.value(S("DatumP")).toDateTime();
        z.porHlasUdr2 = porHlas;
        z.popis = S("Vyměněno těsnění válce, doplněn olej.");
        z.dalsiPracovnici[0] = {106, S("HYD")};
        z.typProstoje = S("POR");
        z.startProstoj = today;
        z.startCasProstoj = QTime(8, 15);
        z.konecProstoj = today;
        z.konecCasProstoj = QTime(9, 45);
        z.material = material;
        z.fotky[0] = photoPath;
        const UzivatelPrace uzivatel{S("NOVAK"), 101, S("ELE"), S("Oprava"), true, 0};
        const VysledekPrace saved =
            UlozitPraci(*local, dm, z, uzivatel, false, QDateTime(today, QTime(10, 5)),
                        {[](const QString&) { return true; },
                         [](const QString& text) { ADD_FAILURE() << text.toStdString(); }});
        EXPECT_TRUE(saved.ulozeno) << saved.chyba.toStdString();
        return saved.pushKey;
    }

    SkladovyTerminal terminal() {
        return {*local,      *central,
                prihlaseni,  QDateTime(today, QTime(10, 6)),
                [](bool) {}, [this] { return otherClientPosting; },
                {}};
    }
    // The push at once with the automatic issue slip into the store the user may take.
    bool pushAtOnce(const QString& key) {
        OdesilaniPrace odesilani;
        odesilani.vydejka = [this](db::Database& l, db::Database& c, const UdrzbaVydejky& udrzba) {
            return vystavitVydejkuPrace(
                terminal(), storeCancelled ? std::nullopt : VyberSkladVydejkyUdrzby(l, c, prihlaseni, udrzba),
                udrzba);
        };
        return SynchronizovatAktualniPraci(*local, *central, prihlaseni, key, odesilani);
    }
    // The run's issue-slip step.
    void runIssueSlips() {
        SynchSteps steps;
        addStockUploadSteps(
            steps,
            [this] {
                return SkladoveZpravy{[](bool) {}, [this] { return otherClientPosting; }};
            },
            [this] { return QDateTime(today, QTime(11, 0)); },
            [this](SynchContext& ctx, const UdrzbaVydejky& udrzba) {
                return VyberSkladVydejkyUdrzby(ctx.local, ctx.central, prihlaseni, udrzba);
            });
        SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
        (*steps.find(SynchKrok::Vydejky))(ctx);
    }

    int count(db::Database& db, const db::TableDef& table, const QString& where = {},
              const QVariantList& params = {}) {
        return int(readFields(db, table, {table.fields.first().name}, where, params).size());
    }
    QString shown() const {
        QStringList texts;
        for (const test::ScriptedMessageBoxes::Shown& box : boxes.shown())
            texts << box.text;
        return texts.join(QLatin1Char('\n'));
    }

private:
    test::ScratchDatabase centralDb_; // outlives the connections to it

public:
    std::unique_ptr<db::Database> central;
    const QDate today = QDate::currentDate();
    QTemporaryDir files;
    test::ScriptedMessageBoxes boxes;
    test::ScratchDatabase workingCopy{db::Engine::Sqlite};
    std::unique_ptr<db::Database> local = workingCopy.connect();
    test::RecordedLog log;
    TPrihlaseni prihlaseni;
    TInstalace instalace;
    ManualClock clock{QDateTime(QDate::currentDate(), QTime(10, 5))};
    TDM dm;
    qint64 porHlas = 0;
    bool otherClientPosting = false;
    bool storeCancelled = false;
};

class DemoPlantRepair : public ::testing::TestWithParam<db::Engine> {};

// The README's repair road: a worker records the planned repair of the stopped LIS-03 and pushes it at once:
// the central database holds the record under its work order with its workers, material, photo and the
// cost of its downtime at the machine's price, the report closed with its history, the machine running again
// and one day of downtime; the plan line is gone in both databases, the issue slip is posted from the store,
// and nothing of the record is left on the terminal.
TEST_P(DemoPlantRepair, PlannedRepairPushedAtOnceEndsCentrallyWithItsIssueSlipPosted) {
    DemoPlantTerminal t(GetParam());
    const auto machineStopped = [&t] {
        return readFields(*t.central, centralDef("Stroje"), {S("JeStop")}, equals(S("EvidCislo")), {kStroj})
            .value(0)
            .value(S("JeStop"))
            .toBool();
    };
    ASSERT_TRUE(machineStopped()) << "the demo plant's breakdown stops the machine";
    const QVariantMap pending = readFields(*t.local, localDef("m_HlaseniVTX"), {S("Nazev"), S("JeStop")},
                                           equals(S("PorHlas")), {t.porHlas})
                                    .value(0);
    EXPECT_EQ(pending.value(S("Nazev")).toString(), S("Lis hydraulický 400t"));
    EXPECT_TRUE(pending.value(S("JeStop")).toBool());
    const QStringList materials = t.twoMaterials();
    ASSERT_EQ(materials.size(), 2);
    const double before[] = {t.stock(materials[0]), t.stock(materials[1])};
    const qint64 counter = t.counter();
    const QString source = t.photo();
    const QString key = t.saveRepair({{materials[0], 1.0}, {materials[1], 2.0}}, source);

    EXPECT_TRUE(t.pushAtOnce(key)) << t.shown().toStdString();

    const QString work = equals(S("EvidCisloStroje")) + S(" AND ") + equals(S("DruhUdrzby")) + S(" AND ") +
                         equals(S("ProfPC"));
    const QList<QVariantMap> records = readFields(
        *t.central, centralDef("Udrzby"),
        {S("CisPracPri"), S("MatNaklady"), S("SumaClovHod"), S("ProstojNaklady")}, work, {kStroj, kDruh, 1});
    ASSERT_EQ(records.size(), 1) << t.shown().toStdString();
    EXPECT_EQ(records[0].value(S("CisPracPri")).toString(), kStroj + S("/") + kDruh + S("/1"));
    EXPECT_DOUBLE_EQ(records[0].value(S("ProstojNaklady")).value<db::Currency>().toDouble(), 1.5 * 2000)
        << "an hour and a half at the machine's 2,000 an hour";
    EXPECT_GT(records[0].value(S("MatNaklady")).value<db::Currency>().toDouble(), 0);
    EXPECT_DOUBLE_EQ(records[0].value(S("SumaClovHod")).toDouble(), 4.0);
    const QString details = detailsOf();
    EXPECT_EQ(t.count(*t.central, centralDef("UdrzbyPrac"), details, {kStroj, kDruh, 1}), 2);
    EXPECT_EQ(t.count(*t.central, centralDef("UdrzbyProfs"), details, {kStroj, kDruh, 1}), 2);
    const QList<QVariantMap> used =
        readFields(*t.central, centralDef("UdrzbyMat"), {S("KodMat"), S("CisVyd")}, details,
                   {kStroj, kDruh, 1}, {S("KodMat")});
    ASSERT_EQ(used.size(), 2);
    for (const QVariantMap& m : used)
        EXPECT_EQ(m.value(S("CisVyd")).toLongLong(), counter) << "the slip's number on the record's material";

    const QString folder =
        QDir(t.files.filePath(S("doc"))).filePath(S("UDR/STROJ_LIS-03/") + kDruh + S("_1"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{S("IMG_0815.jpg")});
    EXPECT_EQ(t.count(*t.central, centralDef("DokProvUdr"), details, {kStroj, kDruh, 1}), 1);
    EXPECT_FALSE(QFileInfo::exists(source))
        << "the terminal's photo goes once both databases hold the record";

    const QVariantMap report =
        readFields(*t.central, centralDef("Hlaseni"), {S("Vyrizeno"), S("KdoVyr"), S("Popis")},
                   equals(S("PorHlas")), {t.porHlas})
            .value(0);
    EXPECT_TRUE(report.value(S("Vyrizeno")).toBool());
    EXPECT_EQ(report.value(S("KdoVyr")).toString(), S("NOVAK"));
    EXPECT_EQ(report.value(S("Popis")).toString().count(translations::IDS(S("TfrmMain"), 782)), 1);
    EXPECT_FALSE(machineStopped());
    EXPECT_EQ(t.count(*t.central, centralDef("StrSledPro"), equals(S("EvidCisStroje")), {kStroj}), 1);

    const QString planLine = equals(S("EvidCisloStroje")) + S(" AND ") + equals(S("DruhUdrzby"));
    EXPECT_EQ(t.count(*t.central, centralDef("Plan"), planLine, {kStroj, kDruh}), 0);
    EXPECT_EQ(t.count(*t.local, localDef("m_Plan"), planLine, {kStroj, kDruh}), 0);

    EXPECT_EQ(t.counter(), counter + 1) << t.shown().toStdString();
    EXPECT_EQ(t.count(*t.central, centralDef("SklDokH"), equals(S("CDokl")), {counter}), 1);
    EXPECT_DOUBLE_EQ(t.stock(materials[0]), before[0] - 1);
    EXPECT_DOUBLE_EQ(t.stock(materials[1]), before[1] - 2);
    // The slip's rows name no location; each is issued from where its material lies.
    const QList<QVariantMap> slipRows =
        readFields(*t.central, centralDef("SklDokR"), {S("KodPol"), S("Umisteni")}, equals(S("CDokl")),
                   {counter}, {S("KodPol")});
    ASSERT_EQ(slipRows.size(), 2);
    for (const QVariantMap& row : slipRows) {
        const QString kodPol = row.value(S("KodPol")).toString();
        EXPECT_FALSE(row.value(S("Umisteni")).toString().isEmpty()) << kodPol.toStdString();
        EXPECT_EQ(row.value(S("Umisteni")).toString(), t.location(kodPol)) << kodPol.toStdString();
    }
    for (const char* table :
         {"m_Udrzby", "m_UdrzbyPrac", "m_UdrzbyMat", "m_DokProvUdr", "m_SklDokH", "m_SklDokR"})
        EXPECT_EQ(t.count(*t.local, localDef(table)), 0) << table;
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoPlantRepair,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres), test::engineName);

// Why the automatic issue slip after the push was refused.
enum class Refusal { StoreBusy, StockShort, NoStore };

class WaitingIssueSlip : public ::testing::TestWithParam<Refusal> {};

// The issue slip of a pushed repair that was refused right after the push waits on the terminal; the
// run's issue-slip step posts it once the cause is gone, and a second run books nothing again.
TEST_P(WaitingIssueSlip, IsPostedOnceByTheRunsIssueSlipStep) {
    DemoPlantTerminal t(db::Engine::Postgres);
    const QStringList materials = t.twoMaterials();
    ASSERT_EQ(materials.size(), 2);
    const double before[] = {t.stock(materials[0]), t.stock(materials[1])};
    const double second = GetParam() == Refusal::StockShort ? before[1] + 5 : 2.0;
    const qint64 counter = t.counter();
    const QString key = t.saveRepair({{materials[0], 1.0}, {materials[1], second}}, {});
    t.otherClientPosting = GetParam() == Refusal::StoreBusy;
    t.storeCancelled = GetParam() == Refusal::NoStore;

    EXPECT_TRUE(t.pushAtOnce(key)) << t.shown().toStdString();
    EXPECT_EQ(t.count(*t.central, centralDef("Udrzby"), equals(S("EvidCisloStroje")), {kStroj}), 1);
    EXPECT_EQ(t.count(*t.local, localDef("m_SklDokH")), 1) << "the slip waits";
    EXPECT_EQ(t.counter(), counter);
    EXPECT_DOUBLE_EQ(t.stock(materials[0]), before[0]);

    t.otherClientPosting = false;
    // A receipt has come for what was short.
    const double received = GetParam() == Refusal::StockShort ? 10 : 0;
    for (const char* table : {"SkladStav", "SkladStavUmist"})
        updateRows(*t.central, centralDef(table), {{S("Mnozstvi"), before[1] + received}},
                   equals(S("KodMat")) + S(" AND ") + equals(S("CisSklad")), {materials[1], kSklad});
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        t.runIssueSlips();
        EXPECT_EQ(t.counter(), counter + 1);
        EXPECT_EQ(t.count(*t.central, centralDef("SklDokH")), 1);
        EXPECT_DOUBLE_EQ(t.stock(materials[0]), before[0] - 1);
        EXPECT_DOUBLE_EQ(t.stock(materials[1]), before[1] + received - second);
        EXPECT_EQ(t.count(*t.local, localDef("m_SklDokH")), 0);
        EXPECT_EQ(t.count(*t.local, localDef("m_SklDokR")), 0);
    }
    const QString details = detailsOf();
    for (const QVariantMap& m :
         readFields(*t.central, centralDef("UdrzbyMat"), {S("CisVyd")}, details, {kStroj, kDruh, 1}))
        EXPECT_EQ(m.value(S("CisVyd")).toLongLong(), counter);
}

std::string refusalName(const ::testing::TestParamInfo<Refusal>& info) {
    static const char* names[] = {"StoreBusy", "StockShort", "NoStore"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Refusals, WaitingIssueSlip,
                         ::testing::Values(Refusal::StoreBusy, Refusal::StockShort, Refusal::NoStore),
                         refusalName);

} // namespace
