#include "SynchFixture.h"
#include "vtx/fieldclient/CentralPush.h"
#include "vtx/fieldclient/PreventivePush.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const db::TableDef& centralDef(const char* name) {
    return db::Catalogue::central().require(QString::fromLatin1(name));
}

class DemoPlantBookkeeping : public test::SynchTest {
protected:
    void SetUp() override {
        SynchTest::SetUp();
        vtxdb::initCentralDatabase(central(),
                                   {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate::currentDate(),
                                                            QStringLiteral("/srv")}});
        run(SynchKrok::Plan);
    }

    // The terminal's record of a demo plan line as the work entry saves it, pushed centrally with the
    // record row alone standing for the work push's shared writes.
    bool push(const char* stroj, const char* druh, int pc) {
        const QVariantMap line = readRows(*local, db::Catalogue::local().require(S("m_Plan")),
                                          equals(S("EvidCisloStroje")) + S(" AND ") +
                                              equals(S("DruhUdrzby")) + S(" AND ") + equals(S("PC")),
                                          {S(stroj), S(druh), pc})
                                     .value(0);
        EXPECT_FALSE(line.isEmpty()) << "the line is on the terminal";
        const QVariantMap zaznam{{S("EvidCisloStroje"), S(stroj)},
                                 {S("DruhUdrzby"), S(druh)},
                                 {S("MotoHodiny"), pc},
                                 {S("Datum"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                                 {S("DatumPlan"), line.value(S("DatumP"))},
                                 {S("Stupen"), line.value(S("Stupen"))},
                                 {S("RadaStup"), line.value(S("RadaStup"))}};
        db::Database& c = central();
        c.startTransaction();
        const bool ok = zapsatProvedenouPrevenci(c, zaznam, [&](const QVariantMap& kind) {
            const QVariantMap row{{S("EvidCisloStroje"), S(stroj)},
                                  {S("NazevStroje"), line.value(S("Nazev"))},
                                  {S("DruhUdrzby"), kind.value(S("Nazev"))},
                                  {S("TypUdr"), kind.value(S("TypUdr"))},
                                  {S("RidU"), kind.value(S("RidU"))},
                                  {S("Stupen"), zaznam.value(S("Stupen"))},
                                  {S("ProfPC"), pc},
                                  {S("Datum"), zaznam.value(S("Datum"))}};
            db::insertRecord(c, centralDef("Udrzby"), row);
            return row;
        });
        ok ? c.commit() : c.rollback();
        return ok;
    }
    // "kind/number;" of the machine's lines on the terminal, in order.
    std::string planOf(const char* stroj) {
        QStringList lines;
        for (const QVariantList& row : test::tableRows(*local, db::Catalogue::local().require(S("m_Plan")),
                                                       {S("EvidCisloStroje"), S("DruhUdrzby"), S("PC")}))
            if (row[0].toString() == S(stroj))
                lines << row[1].toString() + S("/") + row[2].toString() + S(";");
        lines.sort();
        return lines.join(QString()).toStdString();
    }
};

// The demo's next lines reach the terminal once the line before them is pushed: an ungraded kind's
// following line and a grade series' next grade; the bookkeeping counts the work.
TEST_P(DemoPlantBookkeeping, PushedLinesBringTheirNextLinesAtTheNextRun) {
    EXPECT_EQ(planOf("LIS-01"), S("Měsíční údržba/3;Týdenní údržba/12;").toStdString());
    EXPECT_EQ(planOf("CNC-01"), S("Servis S1/1;Čtvrtletní prohlídka/4;").toStdString());

    ASSERT_TRUE(push("LIS-01", "Týdenní údržba", 12)) << ZpravaSynch.toStdString();
    ASSERT_TRUE(push("CNC-01", "Servis S1", 1)) << ZpravaSynch.toStdString();
    run(SynchKrok::Plan);

    EXPECT_EQ(planOf("LIS-01"), S("Měsíční údržba/3;Týdenní údržba/13;").toStdString());
    EXPECT_EQ(planOf("CNC-01"), S("Servis S2/1;Čtvrtletní prohlídka/4;").toStdString());
    const QVariantMap prof = readRows(central(), centralDef("StrojeProf"),
                                      equals(S("EvidCislostroje")) + S(" AND ") + equals(S("IDstupneU")),
                                      {S("LIS-01"), S("Týdenní údržba")})
                                 .value(0);
    EXPECT_EQ(prof.value(S("PoslPC")).toInt(), 12);
    EXPECT_EQ(prof.value(S("PoslUdrzba")).toDateTime().date(), QDate::currentDate());
    const QVariantMap rada = readRows(central(), centralDef("StrojeRadyStup")).value(0);
    EXPECT_EQ(rada.value(S("PCUdrzba1")).toInt(), 1);
    EXPECT_EQ(rada.value(S("PCUdrzba2")).toInt(), 0);
}

VTX_INSTANTIATE_FOR_ENGINES(DemoPlantBookkeeping);

} // namespace
