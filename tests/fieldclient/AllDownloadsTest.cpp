/*
 * Runs the field client's synchronisation steps against a freshly built demo plant and checks what
 * arrives in the local working copy. The central database is filled first, then the steps run in
 * rising order of their numbers, and last the log and the row counts are compared. The test is
 * instantiated for the engines the macro names.
 */
#include "SynchFixture.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Gives -1 when the count query yields no row, so a failed read can't pass for an empty table.
qint64 rowsOf(db::Database& db, const QString& table) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM ") + db::SqlDialect::quote(table));
    return q.next() ? q.value(0).toLongLong() : -1;
}

class AllDownloads : public test::SynchTest {};

// The demo plant downloaded by every step in the order of the run: the working copy then holds its code
// lists.
TEST_P(AllDownloads, EveryStepOnTheDemoPlantFillsTheWorkingCopy) {
    vtxdb::initCentralDatabase(
        central(),
        {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate::currentDate(), QStringLiteral("/srv")}});
    // Numbers 0 to 32 are 33 values; with the one skipped, 32 steps run.
    for (int krok = 0; krok <= 32; ++krok)
        if (krok != int(SynchKrok::Hlaseni))
            run(SynchKrok(krok));

    for (const QString& line : log.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("error"))) << line.toStdString();
    // 32 steps ran and one of them logs no line, which leaves 31.
    EXPECT_EQ(log.lines.size(), 31) << "a line for every step but the parameters";
    const char* const wholeTables[] = {
        "m_Param",    "m_MatCis",      "m_Dokumenty",  "m_Soucasti",       "m_DGoStavy",
        "m_TypHlas",  "m_CisTypRes",   "m_CisProstoj", "m_TypOpr1",        "m_TypOpr2",
        "m_TypOpr3",  "m_TypOpr4",     "m_TypOpr5",    "m_TypOpr6",        "m_CisSklUmist",
        "m_Partneri", "m_Pracovnici",  "m_PracRights", "m_StrojePartneri", "m_CisDrPnastr",
        "m_CisSklad", "m_SkladRights", "m_DruhyPoh",   "m_StupneUdrzby",   "m_Umisteni"};
    // These tables are expected to come down unfiltered, so both sides must count the same under
    // their own table names.
    for (const char* table : wholeTables) {
        const QString name = QString::fromUtf8(table);
        EXPECT_EQ(rowsOf(*local, name), rowsOf(central(), db::Catalogue::centralName(name))) << table;
    }
    // Here the local count may differ from the central one. Three tables repeat from the list
    // above, since equal counts alone would also hold for two empty tables.
    for (const char* table : {"m_Stroje", "m_Uis", "m_UisParam", "m_Plan", "m_PlanPrac", "m_DrUdrRights",
                              "m_TypHlas", "m_MatCis", "m_Umisteni"})
        EXPECT_GT(rowsOf(*local, QString::fromUtf8(table)), 0) << table;
}

VTX_INSTANTIATE_FOR_ENGINES(AllDownloads);

} // namespace
