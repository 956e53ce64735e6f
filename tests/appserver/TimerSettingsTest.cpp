/*
 * Reads the timer settings and job parameters back from the tables VtxAppServ and Param and
 * compares them with what was inserted. The fixture creates both tables empty before each test, so
 * a test decides for itself which rows exist. One test goes from no row to a row without values,
 * the other checks that the first of two rows wins.
 */
#include "vtx/appserver/TimerSettings.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"

using namespace vtx;
using namespace vtx::appserver;

namespace {

class TimerSettingsReader : public test::EngineTest {
protected:
    // The base set-up has to come first, because db() is used right after it.
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* table : {"VtxAppServ", "Param"})
            db::createTable(db(), central(table));
    }
    static const db::TableDef& central(const char* table) {
        return db::Catalogue::central().require(QString::fromLatin1(table));
    }
};

TEST_P(TimerSettingsReader, EmptyRowsLeaveTheJobsOff) {
    // Both tables are still empty here: a missing row is no error and yields switched-off
    // settings. Cas must be midnight, which differs from a default-made QTime, as that one is
    // invalid.
    TimerSettings s = readTimerSettings(db());
    EXPECT_FALSE(s.Aktivni);
    EXPECT_EQ(s.Interval, 0);
    EXPECT_EQ(s.Cas, QTime(0, 0));

    // Now a row exists but no field was given a value, and the result must be the same as without
    // a row.
    db::insertRecord(db(), central("VtxAppServ"), {});
    db::insertRecord(db(), central("Param"), {});
    s = readTimerSettings(db());
    EXPECT_FALSE(s.Aktivni);
    EXPECT_FALSE(s.Mail);
    EXPECT_EQ(s.Cas, QTime(0, 0));
    const JobParams p = readJobParams(db());
    EXPECT_EQ(p.AdrKod, QString());
    EXPECT_FALSE(p.JeInventura);
    EXPECT_EQ(p.DenniTestHlasKdy, QTime(0, 0));
}

TEST_P(TimerSettingsReader, ReadsTheFirstRows) {
    db::insertRecord(db(), central("VtxAppServ"),
                     {{"Interval", 1},
                      {"Cas", QTime(6, 30, 15)},
                      {"Min", 15},
                      {"Po", true},
                      {"Ut", false},
                      {"Ne", true},
                      {"Aktivni", true},
                      {"Mail", true}});
    // If this later row were read, Interval would come back as 0 instead of 1.
    db::insertRecord(db(), central("VtxAppServ"), {{"Interval", 0}});
    db::insertRecord(db(), central("Param"),
                     {{"AdrKod", "150841"},
                      {"JeInventura", true},
                      {"JeUzaverka", true},
                      {"DenniTestHlasKdy", QTime(7, 15)}});

    const TimerSettings s = readTimerSettings(db());
    EXPECT_EQ(s.Interval, 1);
    EXPECT_EQ(s.Cas, QTime(6, 30, 15));
    EXPECT_EQ(s.Min, 15);
    // St, Ct, Pa and So were not inserted and must read as false, just like Ut, which was stored
    // as false. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((QList<bool>{s.Po, s.Ut, s.St, s.Ct, s.Pa, s.So, s.Ne}),
              (QList<bool>{true, false, false, false, false, false, true}));
    EXPECT_TRUE(s.Aktivni);
    EXPECT_TRUE(s.Mail);

    const JobParams p = readJobParams(db());
    EXPECT_EQ(p.AdrKod, QStringLiteral("150841"));
    EXPECT_TRUE(p.JeInventura);
    EXPECT_FALSE(p.JeInventuraSK); // left to its default
    EXPECT_TRUE(p.JeUzaverka);
    EXPECT_EQ(p.DenniTestHlasKdy, QTime(7, 15));
}

VTX_INSTANTIATE_FOR_ENGINES(TimerSettingsReader);

} // namespace
