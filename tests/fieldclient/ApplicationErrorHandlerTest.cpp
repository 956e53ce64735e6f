/*
 * Checks how the application's error handler sorts an exception: into an error box, into the
 * recovery of the local link, or into silence while a recovery runs. The fixture joins an open
 * local database, a recovery object and the handler, with scripted message boxes recording what
 * the user would see. The last test drives the handler through the guarded runner, as start-up
 * steps and event handlers do.
 */
#include "vtx/fieldclient/ApplicationErrorHandler.h"

#include "FreshSettingsKey.h"
#include "NoDetectionDialog.h"
#include "vtx/core/GuardedRun.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/fieldclient/LinkRecovery.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Counts the reopened screens, which is how a test sees that the recovery ran; the other calls
// have no effect.
class CountingHost final : public ScreenHost {
public:
    int reopened = 0;
    void hideScreen(const QString&) override {}
    void showMenuPanel() override {}
    void reopenScreen(const QString&) override { ++reopened; }
};

class ErrorHandler : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running on a closed database.
    void SetUp() override { ASSERT_TRUE(connections.OtevritLokalniDB()); }
    QTemporaryDir data;
    test::NoDetectionDialog chooser;
    test::ScriptedMessageBoxes boxes;
    // Members are built in the order of declaration, and each of these takes references to earlier
    // ones: the connections need the folder and the chooser, the recovery needs the connections
    // and the host.
    DatabaseConnections connections{{freshProgramKey(), {}, {}, data.path()}, chooser};
    CountingHost host;
    LinkRecovery recovery{connections, host};
    bool testMode = false;
    // The lambda reads the flag at each call, so a test can switch the mode after the handler is
    // built.
    ApplicationErrorHandler handler{recovery, [this] { return testMode; }};
};

// The three calls share one handler, so the box count carries over and must stay at 1 after the
// first.
TEST_F(ErrorHandler, BranchesInOrder) {
    handler.AplikaceChybaNx(std::runtime_error("Pole je povinné"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Error);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("KivoVTX"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Pole je povinné"));

    // A plain runtime_error suffices here: the message text, not the type, marks the lost local
    // link.
    handler.AplikaceChybaNx(std::runtime_error("LostComLocalDB"));
    EXPECT_EQ(host.reopened, 1) << "a lost local link goes to the recovery, without a box";
    EXPECT_EQ(boxes.shown().size(), 1);

    // The flag is set by hand to stand in the middle of a recovery without starting one.
    recovery.ObnovaSpojeni = true;
    handler.AplikaceChybaNx(Error(ErrorCode::Sql, QStringLiteral("during the recovery")));
    EXPECT_EQ(boxes.shown().size(), 1) << "swallowed while a recovery runs";
}

TEST_F(ErrorHandler, TestModeShowsEveryErrorFirst) {
    testMode = true;
    handler.AplikaceChybaNx(std::runtime_error("boom"));
    // One error gives two boxes: the test mode's warning with the prefixed text, then the usual
    // error box.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Test mód:\n\rboom"));
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("boom"));
}

// Whatever a start-up step or an event handler throws reaches the handler; nothing ends the program.
TEST_F(ErrorHandler, ErrorsOfEveryKindReachItFromAGuardedStep) {
    const struct {
        const char* name;
        std::function<void()> step;
        QString shown;
    } cases[] = {
        {"ours", [] { throw Error(ErrorCode::Sql, QStringLiteral("no such table: m_Uis")); },
         QStringLiteral("no such table: m_Uis")},
        {"standard", [] { throw std::out_of_range("vector::at"); }, QStringLiteral("vector::at")},
        {"allocation", [] { throw std::bad_alloc(); }, QStringLiteral("std::bad_alloc")},
        {"unknown", [] { throw 42; }, QStringLiteral("an error of unknown kind")},
    };
    // The same callback serves all cases, so the guarded runner hands each failure over as a
    // std::exception.
    const core::ErrorHandler toForm = [this](const std::exception& e) { handler.AplikaceChybaNx(e); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes pile up over the cases, so each case compares with the count before it.
        const qsizetype before = boxes.shown().size();
        EXPECT_FALSE(core::runGuarded(c.step, toForm));
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.shown().last().icon, core::MessageIcon::Error);
        // The thrown int has no message of its own; the runner has to supply the text for it.
        EXPECT_EQ(boxes.shown().last().text, c.shown);
    }
    bool ran = false;
    EXPECT_TRUE(core::runGuarded([&] { ran = true; }, toForm));
    EXPECT_TRUE(ran);
    // Four failing cases gave one box each, and the successful step added none.
    EXPECT_EQ(boxes.shown().size(), 4);
}

} // namespace
