/*
 * Checks which menu groups an installation gets, when a clock difference raises a warning, and
 * that the server time agrees with the local clock. The first two run plain functions over tables
 * of inputs and expected results; the last needs a database and runs for each engine.
 */
#include "vtx/fieldclient/MainMenu.h"

#include "vtx/fieldclient/ClockCheck.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

TEST(MainMenu, LayoutByOptionsAndInstallationCode) {
    const TerminalOptions defaults;
    TerminalOptions allOn;
    // The one difference from the defaults. It adds GroupSklad for 100001, while 200027 goes
    // without that group even with the option set.
    allOn.ParamMenuSklad = true;
    const struct {
        const char* code;
        TerminalOptions options;
        bool hlas, sklad, stroje, inventura, tree, pendingFromVtx, hideRepairTypes;
    } cases[] = {
        {"100001", defaults, true, false, true, false, false, false, false},
        {"100001", allOn, true, true, true, false, false, false, false},
        {"200027", allOn, false, false, false, true, true, false, false},
        {"200010", defaults, true, false, true, false, false, true, false},
        {"150884", defaults, true, false, true, false, false, true, true},
        {"150814", defaults, true, false, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        TInstalace instalace;
        instalace.AdrKod = QString::fromLatin1(c.code);
        instalace.JenInventura = instalace.code() == kInventuraOnly;
        const MenuLayout m = menuLayout(c.options, instalace);
        EXPECT_EQ(m.GroupHlas, c.hlas) << c.code;
        // GroupPrace has no column of its own because it comes and goes with GroupHlas.
        EXPECT_EQ(m.GroupPrace, c.hlas) << c.code;
        EXPECT_EQ(m.GroupSklad, c.sklad) << c.code;
        EXPECT_EQ(m.btnStroje, c.stroje) << c.code;
        EXPECT_EQ(m.GroupInventura, c.inventura) << c.code;
        EXPECT_EQ(m.machineTree, c.tree) << c.code;
        EXPECT_EQ(m.pendingFromVtx, c.pendingFromVtx) << c.code;
        EXPECT_EQ(m.hideRepairTypes, c.hideRepairTypes) << c.code;
    }
}

TEST(ClockCheck, WarnsBeyondTwoMinutesToTheMillisecond) {
    const QDateTime server(QDate(2026, 12, 17), QTime(10, 0, 0));
    const struct {
        qint64 msecs; // local minus server
        // Exactly two minutes either way is accepted. The 120'900 rows catch a comparison in whole
        // seconds, which would cut them to 120 and stay silent.
        bool warns;
    } cases[] = {{119'000, false}, {-120'000, false}, {120'000, false}, {120'001, true},
                 {120'900, true},  {-120'900, true},  {-120'001, true}, {121'000, true}};
    for (const auto& c : cases)
        EXPECT_EQ(clockWarning(server.addMSecs(c.msecs), server, 1).has_value(), c.warns) << c.msecs;
    const auto late = clockWarning(server.addSecs(121), server, 1);
    ASSERT_TRUE(late);
    EXPECT_EQ(*late, QStringLiteral("Rozdílný čas oproti serveru! Nastavte si aktuální čas.\r\n"
                                    "Server time: 17.12.2026 10:00:00\r\nLocal time: 17.12.2026 10:02:01"));
    // The last argument picks the language of the first sentence, 1 for Czech and 2 for English.
    const auto early = clockWarning(server.addSecs(-121), server, 2);
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->startsWith(QStringLiteral("Local time is different form server time!")));
}

class ServerTime : public test::EngineTest {};

TEST_P(ServerTime, IsTheEnginesClock) {
    const QDateTime t = serverTime(db());
    // Allows under five seconds either way, so the database and the test machine must keep nearly
    // the same time.
    EXPECT_LT(std::abs(t.secsTo(QDateTime::currentDateTime())), 5);
}

VTX_INSTANTIATE_FOR_ENGINES(ServerTime);

} // namespace
