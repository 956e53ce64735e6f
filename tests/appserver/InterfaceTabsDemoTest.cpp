// Each interface tab of the main form in window mode on the demo plant made that tab's installation: the tab
// is shown with its controls, the other interfaces' tabs are hidden.

#include "AppServerTestSupport.h"
#include "vtx/appserver/InterfaceTabs.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// One case: the page expected to be visible, the installation code that selects it, and the object
// name of its test button.
struct DemoTab {
    const char* tab;
    const char* installationCode;
    const char* testButton;
};

class InterfaceTabsDemo : public ::testing::TestWithParam<DemoTab> {};

TEST_P(InterfaceTabsDemo, TheInstallationsTabIsShownWithItsControls) {
    const DemoTab& c = GetParam();
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    QTemporaryDir folder;
    {
        // The connection lives only in this block, so it is closed before the server opens the
        // same SQLite file.
        auto db = scratch.connect();
        // The demo data is built for a fixed day, 2 March 2026, and for the installation code of
        // the case, so the database does not depend on the date of the run.
        vtxdb::initCentralDatabase(
            *db, {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate(2026, 3, 2), folder.path(),
                                          QString::fromLatin1(c.installationCode),
                                          QDir(folder.path()).filePath(QStringLiteral("interface"))}});
    }
    test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    AppServer server{{RunMode::Window, folder.path(), {}, {}, scratch.folder()}, journal, nullptr};
    TfrmMain form{server};
    ASSERT_TRUE(form.FormCreate());
    form.resize(1280, 800);
    // isVisible() is true only when all parents are shown too, so the button check below needs a
    // form that is really shown.
    form.show();

    for (const InterfaceTab& tab : interfaceTabs()) {
        // The loop goes through all interface tabs, so each case checks both that its own tab is
        // visible and that every other one is hidden.
        const bool own = tab.name == QLatin1String(c.tab);
        QWidget* page = form.interfaceTab(tab.name);
        ASSERT_NE(page, nullptr) << qPrintable(tab.name);
        EXPECT_EQ(form.PageControl1->isTabVisible(form.PageControl1->indexOf(page)), own)
            << qPrintable(tab.name);
        if (!own)
            continue;
        // A tab widget shows only its current page; a button on another page would count as not
        // visible even though its tab is.
        form.PageControl1->setCurrentWidget(page);
        auto* button = page->findChild<QPushButton*>(QString::fromLatin1(c.testButton));
        // Ends the test before the null pointer is used when no button has this object name.
        ASSERT_NE(button, nullptr) << c.testButton;
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Installations, InterfaceTabsDemo,
                         ::testing::Values(DemoTab{"tsHolvetra", "150954", "btnTestHolvetra"},
                                           DemoTab{"tsQTR", "150953", "btnTestQTR"},
                                           DemoTab{"tsBrantel", "150907", "btnTestBrantel"},
                                           DemoTab{"tsZUBRA", "150876", "LMDButton1"},
                                           DemoTab{"tsDrevina", "150893", "btnTestDrevina"},
                                           DemoTab{"tsZentrak", "150995", "btnTestZentrak"}),
                         [](const ::testing::TestParamInfo<DemoTab>& info) {
                             // Names each case after its tab, so a failure reads tsQTR instead of
                             // an index. GoogleTest accepts only letters, digits and underscores
                             // here, and the names must differ.
                             return std::string(info.param.tab);
                         });

} // namespace
