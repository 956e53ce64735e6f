/*
 * Drives a complete terminal by clicks, keys and barcode reads and checks that its screens and
 * captured data come through synchronisation runs. The tests build a WiredTerminal, fill it with
 * synchroniseAll, open a screen from the menu and then judge it by its widgets, by its message
 * boxes or by SQL. An answer to a message box or a modal is queued before the click that raises
 * it, because that click does not return while the box is open. The connection is asked for again
 * at each query, as a run may have replaced it.
 */
#include "WiredTerminal.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/StoreChoiceDialog.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TabInvPoriz.h"
#include "vtx/fieldclient/TabInventura.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

using test::WiredTerminal;

// The list views of the screen on top that the user sees.
QList<QAbstractItemView*> visibleLists(const TfrmMain& form) {
    QList<QAbstractItemView*> views;
    // findChildren goes down through nested widgets, so views on hidden inner pages turn up too
    // and are dropped by isVisible. A view without a model is left out because rowsOf uses the
    // model without a check.
    for (QAbstractItemView* view : form.PageControl1->currentWidget()->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model())
            views << view;
    return views;
}

// Adds up the top-level rows of the views; rowCount without a parent counts only the roots of a
// tree.
int rowsOf(const QList<QAbstractItemView*>& views) {
    int rows = 0;
    for (QAbstractItemView* view : views) {
        // A lazily loading model counts only what it has fetched so far. It is drained first, or
        // the same list could give two numbers depending on how far it had been scrolled.
        while (view->model()->canFetchMore({}))
            view->model()->fetchMore({});
        rows += view->model()->rowCount();
    }
    return rows;
}

// Leaves a box that is already on alone, since a second click would turn it off. The click goes 8
// pixels from the left edge, onto the indicator: the default centre of a wide check box can lie
// beyond its text, where Qt ignores it.
void switchOn(QCheckBox* box) {
    if (!box->isChecked())
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// One row of the walk below: the name labels a failure, and open leads from whichever screen is up
// to the list.
struct ListScreen {
    const char* name;
    std::function<void(WiredTerminal&)> open;
};

void menu(WiredTerminal& t, const char* button) {
    t.clickMenu(button);
}

// The entries are opened one after the other on the same terminal, so each must be reachable from
// the screen before it.
const ListScreen kListScreens[] = {
    {"plan", [](WiredTerminal& t) { menu(t, "btnPlan"); }},
    {"machines", [](WiredTerminal& t) { menu(t, "btnStroje"); }},
    {"pending reports",
     [](WiredTerminal& t) {
         // This button only raises a popup; the list comes with the popup's item, so the two
         // clicks belong together.
         menu(t, "btnUlozeneHlas");
         WiredTerminal::clickPopupItem("Synchronizovan1");
     }},
    {"saved reports",
     [](WiredTerminal& t) {
         menu(t, "btnUlozeneHlas");
         WiredTerminal::clickPopupItem("Nesynchronizovan1");
     }},
    {"finished work", [](WiredTerminal& t) { menu(t, "btnHotovaPrace"); }},
    {"interrupted work", [](WiredTerminal& t) { menu(t, "btnPrerusenaPrace"); }},
    {"saved diagnostics", [](WiredTerminal& t) { menu(t, "btnUlozenaDG"); }},
    {"saved movements", [](WiredTerminal& t) { menu(t, "btnUlozenePoh"); }},
    {"saved stock documents", [](WiredTerminal& t) { menu(t, "btnUlozeneSklDok"); }},
};

// Each pre-check of a run connects the central database again; a list on screen keeps its rows, is painted
// after the tick and still follows the user's keys.
TEST(ScreensAcrossRuns, EveryListOnScreenOutlivesAnAutomaticRun) {
    WiredTerminal t;
    ASSERT_TRUE(t.form().Panel->isVisible());
    t.synchroniseAll();
    menu(t, "btnParametry");
    // Set once before the walk: the screens share this terminal and its settings.
    switchOn(t.form().TabParametry->ParamMenuSklad);
    for (const ListScreen& screen : kListScreens) {
        SCOPED_TRACE(screen.name);
        screen.open(t);
        const QList<QAbstractItemView*> lists = visibleLists(t.form());
        // Without this stop an empty set of views would pass the comparisons below with nothing
        // compared.
        ASSERT_FALSE(lists.isEmpty());
        const int rows = rowsOf(lists);
        // Two ticks, so that the second run starts from what the first one left behind.
        t.automaticTick();
        t.automaticTick();
        // Compares pointers and their order: a screen rebuilt with new widgets fails, and so does
        // a view that lost its model or was hidden.
        EXPECT_EQ(visibleLists(t.form()), lists);
        for (QAbstractItemView* view : lists)
            WiredTerminal::paint(*view);
        // Painting comes before this count because it makes the view read cell data from its
        // model, which counting rows does not. A list with no rows is accepted as long as it had
        // none before.
        EXPECT_EQ(rowsOf(lists), rows);
        for (QAbstractItemView* view : lists) {
            // End and Home move the current row to the last and back to the first, so both ends of
            // the list are read after the run. Nothing is asserted here: the keys and the painting
            // just have to work.
            QTest::keyClick(view, Qt::Key_End);
            QTest::keyClick(view, Qt::Key_Home);
            WiredTerminal::paint(*view);
        }
    }
}

} // namespace

namespace {

// Gives the first column of the first row as a number, or -1 when the query yields no row. A
// failed query therefore cannot pass for an empty table where 0 is expected.
int countOf(WiredTerminal& t, const QString& sql) {
    QSqlQuery q = t.form().connections().NxDbMain()->exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// A real click at the indicator, so the button emits clicked as it does for a user; setChecked
// would only emit toggled.
void chooseItem(RadioGroup* group, int index) {
    QRadioButton* item = group->item(index);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
}

// The machine's row of the tree, clicked.
void clickMachine(WiredTerminal& t, const QString& evidCislo) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller checks
    // for itself that the next screen came up.
    auto* tree = t.form().findChild<StromStrojuView*>();
    ASSERT_TRUE(tree && tree->isVisible());
    // Searches from the first root down through the branches and stops at the first hit. The
    // number may be just a part of the row's label.
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, evidCislo,
                                                       1, Qt::MatchContains | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << evidCislo.toStdString();
    // Must come before visualRect, which is empty for a row in a collapsed branch. scrollTo opens
    // the parents and brings the row into the viewport, which is also the widget that takes an
    // item view's mouse events.
    tree->scrollTo(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(found[0]).center());
}

// An inventory-only terminal starts the inventory of a hall and finishes it; the online setting decides
// whether it goes at once or waits for "Synchronizovat vše". Either way it reaches the central database.
TEST(ScreensAcrossRuns, AFinishedAssetInventoryIsPushedFromTheScreensItIsOn) {
    // rgOnlineSynch is also the index of the radio button to click. finishAnswers are used up in
    // the order the boxes appear: the asking setting needs two, one more than the others.
    const struct {
        const char* name;
        int rgOnlineSynch; // 0 always, 1 never, 2 ask
        QList<core::MessageButton> finishAnswers;
        bool pushedAtOnce;
    } cases[] = {
        {"always", 0, {core::MessageButton::Yes}, true},
        {"ask, yes", 2, {core::MessageButton::Yes, core::MessageButton::Yes}, true},
        {"never, then all", 1, {core::MessageButton::Yes}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new terminal for each case, so that no rows or settings carry over from the one
        // before.
        WiredTerminal t({.user = QStringLiteral("SKLAD"), .installationCode = QStringLiteral("200027")});
        ASSERT_TRUE(t.form().Panel->isVisible());
        t.synchroniseAll();
        t.clickMenu("btnParametry");
        chooseItem(t.form().TabParametry->rgOnlineSynch, c.rgOnlineSynch);
        // Taken after the synchronisation and before the inventory, so that the growth checked at
        // the end comes from what follows.
        const int workBefore = countOf(t, QStringLiteral("SELECT count(*) FROM \"Udrzby\""));

        t.clickMenu("btnInventuraNova");
        clickMachine(t, QStringLiteral("HALA-B"));
        t.boxes.answer({core::MessageButton::Yes});
        QTest::mouseClick(t.form().findChild<QPushButton*>(QStringLiteral("btnVybratStroj")), Qt::LeftButton);
        auto* inventura = t.form().findChild<TabInventura*>();
        ASSERT_TRUE(inventura && inventura->isVisible());
        const int rows = countOf(t, QStringLiteral("SELECT count(*) FROM \"m_InvRd\""));
        // More than one row is required, otherwise a push that took only the first would pass as
        // complete.
        ASSERT_GT(rows, 1);
        // The run happens while the inventory is open, so finishing it below works on connections
        // made after the screen was opened.
        t.automaticTick();
        for (QAbstractItemView* view : visibleLists(t.form()))
            WiredTerminal::paint(*view);
        t.boxes.answer(c.finishAnswers);
        QTest::mouseClick(inventura->btnKonecInventury, Qt::LeftButton);
        // Lets work that the click put in the event queue finish before the tables are read.
        QCoreApplication::processEvents();
        if (!c.pushedAtOnce) {
            // With the setting "never", finishing must not lose or send anything: the row count is
            // the one from the start. The push then has to come from the list of finished
            // inventories.
            EXPECT_EQ(countOf(t, QStringLiteral("SELECT count(*) FROM \"m_InvRd\"")), rows);
            t.clickMenu("btnInventuraUkoncena");
            auto* seznam = t.form().findChild<QPushButton*>(QStringLiteral("btnSynchronizovatInventuru"));
            ASSERT_TRUE(seznam && seznam->isVisible());
            // Another run between opening the list and pushing, so the button must not depend on
            // the connection the list was opened with.
            t.automaticTick();
            t.boxes.answer({core::MessageButton::Yes});
            QTest::mouseClick(seznam, Qt::LeftButton);
            QCoreApplication::processEvents();
            for (QAbstractItemView* view : visibleLists(t.form()))
                WiredTerminal::paint(*view);
        }
        EXPECT_EQ(countOf(t, QStringLiteral("SELECT count(*) FROM \"m_InvRd\"")), 0) << "every row pushed";
        EXPECT_EQ(countOf(t, QStringLiteral("SELECT count(*) FROM \"m_InvHl\"")), 0);
        EXPECT_GT(countOf(t, QStringLiteral("SELECT count(*) FROM \"Udrzby\"")), workBefore);
    }
}

// A storekeeper reads a location and a material twice, edits the count in the grid or not, and pushes the
// capture into the open stock-taking of the central database.
TEST(ScreensAcrossRuns, AStockTakingCaptureReachesTheOpenStockTaking) {
    // Both rounds go the same way up to the edit: as read, the count must be 2; with the edit, it
    // is whatever the editor stored.
    for (const bool gridEdit : {false, true}) {
        SCOPED_TRACE(gridEdit ? "with a grid edit" : "as read");
        WiredTerminal t({.user = QStringLiteral("SKLAD")});
        ASSERT_TRUE(t.form().Panel->isVisible());
        t.synchroniseAll();
        t.clickMenu("btnParametry");
        chooseItem(t.form().TabParametry->paramCtecka, 1); // "čtečka": a keyboard-wedge scanner
        switchOn(t.form().TabParametry->ParamMenuSklad);
        // Queued before the menu item that opens the dialog. The result tells whether the modal
        // was the store choice; another one is left unanswered and reported as false.
        t.answerModal([](QWidget* modal) {
            auto* sklady = qobject_cast<StoreChoiceDialog*>(modal);
            if (sklady)
                QTest::mouseClick(sklady->btnOK, Qt::LeftButton); // the first store: 01
            return sklady != nullptr;
        });

        QGroupBox* group = t.form().Panel->GroupSklad;
        // mouseClick on a widget sends only mouse events, so the context-menu event is built by
        // hand, with the same point in widget and in global coordinates.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     group->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(group, &rightClick);
        WiredTerminal::clickPopupItem("Pozeninventury1");
        auto* porizeni = t.form().findChild<TabInvPoriz*>();
        ASSERT_TRUE(porizeni && porizeni->isVisible());
        EXPECT_EQ(porizeni->eSkladInvPoriz->text(), QStringLiteral("01"));
        // The location is read before the material, and the material twice. The second read of
        // LOZ-6204 must raise the count of the existing row, hence one row here and a count of 2
        // further down.
        t.scan(porizeni->btnBarcodeUmisteniInvPoriz, QStringLiteral("01-A1"));
        t.scan(porizeni->btnBarcodeInvPoriz, QStringLiteral("LOZ-6204"));
        t.scan(porizeni->btnBarcodeInvPoriz, QStringLiteral("LOZ-6204"));
        ASSERT_EQ(countOf(t, QStringLiteral("SELECT count(*) FROM \"m_InvPoriz\"")), 1);
        t.automaticTick();
        WiredTerminal::paint(*porizeni->SMDBGridInvPoriz);
        if (gridEdit) {
            core::DatasetGrid& grid = *porizeni->SMDBGridInvPoriz;
            // The column is found by its heading, so its position may change. If no heading
            // matches, -1 remains and the ASSERT stops before a cell is addressed.
            int column = -1;
            for (int i = 0; i < grid.model()->columnCount(); ++i)
                if (grid.model()->headerData(i, Qt::Horizontal).toString() == QStringLiteral("Množství"))
                    column = i;
            ASSERT_GE(column, 0);
            const QModelIndex cell = grid.model()->index(0, column);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
            QTest::keyClick(&grid, Qt::Key_7); // typing on the cell opens its editor with the key
            auto* editor = grid.findChild<QDoubleSpinBox*>(QStringLiteral("dbInvStav"));
            ASSERT_TRUE(editor) << "typing opens the count's editor";
            // Return makes the delegate write the editor's value to the model and close the
            // editor; until then the typed number exists only in the spin box.
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // What the capture holds is what the push takes.
        QSqlQuery held =
            t.form().connections().NxDbMain()->exec(QStringLiteral("SELECT \"InvStav\" FROM \"m_InvPoriz\""));
        ASSERT_TRUE(held.next());
        // Read back instead of assumed, because the typed 7 passes through the spin box before it
        // is stored. The push is then compared with this value in both rounds.
        const double expected = held.value(0).toDouble();
        if (!gridEdit)
            EXPECT_EQ(expected, 2) << "two reads count two";
        t.boxes.answer({core::MessageButton::Yes});
        QTest::mouseClick(porizeni->btnInvPorizSYNCHRONIZOVAT, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The push has just emptied the capture, so the grid is painted once more to show that it
        // copes with its rows being gone.
        WiredTerminal::paint(*porizeni->SMDBGridInvPoriz);
        QSqlQuery count = t.form().connections().NxDbMain()->exec(QStringLiteral(
            "SELECT \"InvStav\" FROM \"InvRd\" WHERE \"Sklad\" = '01' AND \"KodMat\" = 'LOZ-6204'"));
        ASSERT_TRUE(count.next());
        EXPECT_DOUBLE_EQ(count.value(0).toDouble(), expected);
        EXPECT_EQ(countOf(t, QStringLiteral("SELECT count(*) FROM \"m_InvPoriz\"")), 0);
    }
}

} // namespace

namespace {

// Looks for a cell whose whole text equals the given one. The model is drained first, so that
// false means absent and not merely not yet loaded.
bool listed(QAbstractItemView& view, const QString& text) {
    QAbstractItemModel& model = *view.model();
    while (model.canFetchMore({}))
        model.fetchMore({});
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            if (model.index(row, column).data().toString() == text)
                return true;
    return false;
}

// NOVAK may see every machine but those of ENERGO: so from the first synchronisation of a new terminal on.
TEST(ScreensAcrossRuns, TheUsersMachineFilterHoldsFromTheFirstRun) {
    WiredTerminal t;
    t.synchroniseAll();
    t.clickMenu("btnStroje");
    QAbstractItemView* stroje = t.form().findChild<QAbstractItemView*>(QStringLiteral("SMDBGridStroje"));
    ASSERT_TRUE(stroje && stroje->isVisible());
    // A machine that must be there: on an empty list the checks for the hidden ones would pass by
    // themselves.
    EXPECT_TRUE(listed(*stroje, QStringLiteral("LIS-01")));
    for (const char* hidden : {"ENERGO", "KOMP-01", "KOMP-02"})
        EXPECT_FALSE(listed(*stroje, QLatin1String(hidden))) << hidden;
}

// Only a total run that went through its steps is the last total one; a run the global lock refuses is not.
TEST(ScreensAcrossRuns, ARefusedTotalRunLeavesTheDateOfTheLastTotalRun) {
    WiredTerminal t;
    // Each run connects the central database anew: it is taken when it is used.
    const auto central = [&t] { return t.form().connections().NxDbMain2(); };
    // This row is the global lock that makes the next run refuse. It is written before the
    // terminal's first total run, so there is no earlier date to confuse with one the refused run
    // might leave.
    central()->exec(QStringLiteral(
        "INSERT INTO \"ZamekG\" (\"KdoZamkKod\", \"KdoZamkCeleJmeno\") VALUES (9, 'Správce')"));
    t.synchroniseAll();
    EXPECT_TRUE(t.boxes.shown().last().text.startsWith(QStringLiteral("Nelze nyní sesynchronizovat")));
    EXPECT_TRUE(t.form().TabParametry->lastTotalSynch().isNull());

    // With the lock gone, the same terminal must complete the run and record today's date, which
    // shows that the refusal left nothing blocking.
    central()->exec(QStringLiteral("DELETE FROM \"ZamekG\""));
    t.synchroniseAll();
    EXPECT_EQ(t.form().TabParametry->lastTotalSynch(), QDate::currentDate());
}

} // namespace
