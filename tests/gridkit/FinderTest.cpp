/*
 * Drives the grid's find dialog as a user would and checks where the current record and the
 * selected column end up. The small cases build FinderFixture, whose in-memory dataset feeds a
 * TbvDBGrid; the dialog comes from the grid's finder, and its button, Enter or F3 runs the search.
 * Results are read back from the dataset's record number, the grid's current index and the
 * recorded message boxes. The LargeFinder cases search 100,000 rows so that a timer event can
 * arrive while the search is still running. Checks that a dialog is gone come after
 * flushDeletes(), which carries out pending deletions.
 */
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/gridkit/GridSearch.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/TbvFindDialogForm.h"
#include "vtx/gridkit/bv_Find.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

using db::FieldDef;
using db::FieldType;

// A null receiver together with DeferredDelete carries out the pending deleteLater() calls of all
// objects in this thread. The tests do not return to an event loop between statements, so a dialog
// closed that way would otherwise still exist at the next check.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A machine list in the kit's grid: code, name and place of each machine, the grid showing all three.
struct FinderFixture {
    // Each row needs at least three strings in the order code, name, place, because they are read
    // by index.
    explicit FinderFixture(const QList<QStringList>& rows) {
        dataset.open();
        for (const QStringList& row : rows) {
            dataset.append();
            dataset.setValue(QStringLiteral("EvidCislo"), row[0]);
            dataset.setValue(QStringLiteral("Nazev"), row[1]);
            dataset.setValue(QStringLiteral("Umisteni"), row[2]);
            dataset.post();
        }
        // Appending leaves the cursor on the newest row; the tests count from record 0.
        dataset.first();
        grid.setDataset(dataset, {{QStringLiteral("EvidCislo"), QStringLiteral("Evid. číslo")},
                                  {QStringLiteral("Nazev"), QStringLiteral("Název")},
                                  {QStringLiteral("Umisteni"), QStringLiteral("Umístění")}});
        // Comes before Loaded(), so that the saver is already off when the grid finishes loading
        // and the columns stay as set above.
        grid.setSaverEnabled(false);
        grid.Loaded();
        grid.resize(500, 300);
        grid.show();
        // The search starts after the selected cell, so the start is pinned to column 0 of record
        // 0.
        grid.setSelectedIndex(0);
    }
    // The body runs before the members are destroyed, so the finder can still be asked for its
    // dialog. Deleting null does nothing, which covers tests that opened no dialog or have already
    // closed it.
    ~FinderFixture() {
        delete grid.finder().dialog();
        flushDeletes();
    }

    // Call this only while the dataset is open: over a closed one the finder creates no dialog and
    // the dereference would hit null. The returned reference is valid until the dialog is closed
    // and its deletion has run.
    TbvFindDialogForm& open(const QString& text) {
        grid.finder().ShowFindDialog();
        TbvFindDialogForm& dialog = *grid.finder().dialog();
        dialog.EditText->setText(text);
        return dialog;
    }
    // Both numbers count from zero: goTo(2, 1) selects the name of S3.
    void goTo(int row, int column) {
        dataset.moveTo(row);
        grid.setSelectedIndex(column);
    }
    // Joins title and text of each box, so that one comparison covers number, order and wording. A
    // fruitless search gives "!|Nothing has found"; no box at all gives an empty string.
    QString infoTexts() const {
        QStringList texts;
        for (const auto& box : boxes.shown())
            texts << box.title + QLatin1Char('|') + box.text;
        return texts.join(QLatin1Char(';'));
    }

    test::ScriptedMessageBoxes boxes;
    // Declared before the grid and therefore destroyed after it, so the grid does not outlive its
    // data here.
    db::Dataset dataset{
        QList<FieldDef>{{QStringLiteral("EvidCislo"), FieldType::ShortString, 15, 0, false, {}, {}},
                        {QStringLiteral("Nazev"), FieldType::ShortString, 40, 0, false, {}, {}},
                        {QStringLiteral("Umisteni"), FieldType::ShortString, 20, 0, false, {}, {}}}};
    TbvDBGrid grid;
};

// The values overlap on purpose of the options: "Abc" is the whole place of S3 but only part of
// the name "Abcd" of S2. "Hala A" stands in records 0 and 3, which shows whether a search skips
// the cell it starts from.
const QList<QStringList> kMachines{{"S1", "Lis", "Hala A"},
                                   {"S2", "Abcd", "Hala B"},
                                   {"S3", "Vrtačka", "Abc"},
                                   {"S4", "Soustruh", "Hala A"},
                                   {"S5", "Bruska", "Hala C"}};

// With whole words the complete value must equal the text, so "Abcd" fails against "ABC" even when
// case is ignored. Without it a substring is enough, as "ABC" in "xabcx". The last case extends
// the ignoring of case to accented letters.
TEST(Finder, MatchTableOfTheFourOptionCombinations) {
    struct Case {
        bool whole, matchCase;
        QString value, display, text;
        bool matches;
    };
    const QList<Case> cases{
        {true, true, "Abc", "Abc", "Abc", true},         {true, true, "Abc", "Abc", "ABC", false},
        {true, true, "Abc ", "Abc", "Abc", false}, // the string value, not the display text, must equal
        {true, false, "Abc", "Abc", "ABC", true},        {true, false, "Abcd", "Abcd", "ABC", false},
        {false, true, "xAbcx", "xAbcx", "Abc", true},    {false, true, "xabcx", "xabcx", "Abc", false},
        {false, false, "xabcx", "xabcx", "ABC", true},   {false, false, "xabx", "xabx", "ABC", false},
        {false, false, "šroub", "šroub", "ŠROUB", true},
    };
    for (const Case& c : cases) {
        FindOptions options;
        options.text = c.text;
        options.wholeWordsOnly = c.whole;
        options.matchCase = c.matchCase;
        // The options and both texts go into the message because every case fails at this same
        // statement.
        EXPECT_EQ(CellMatches(c.value, c.display, options), c.matches)
            << c.whole << c.matchCase << " " << c.value.toStdString() << " / " << c.text.toStdString();
    }
}

// Takes four finders through four different obstacles: no grid, a grid never given a dataset, a
// grid whose dataset has been destroyed, and a closed dataset. Each gives one message, and the
// texts are compared in that order.
TEST(Finder, OpensOnlyOverAnOpenTableAndSaysWhatIsMissing) {
    test::ScriptedMessageBoxes boxes;
    bv_Find alone;
    alone.ShowFindDialog();
    core::DatasetGrid withoutData;
    bv_Find unbound;
    unbound.SetThisGrid(&withoutData);
    unbound.ShowFindDialog();
    core::DatasetGrid orphan;
    {
        // The block ends the dataset's life while the grid that was given it lives on. The finder
        // must then report a missing table and not follow a pointer to a destroyed object.
        db::Dataset gone{QList<FieldDef>{{QStringLiteral("A"), FieldType::ShortString, 5, 0, false, {}, {}}}};
        orphan.setDataset(gone);
    }
    bv_Find orphaned;
    orphaned.SetThisGrid(&orphan);
    orphaned.ShowFindDialog();
    FinderFixture closed(kMachines);
    closed.dataset.close();
    closed.grid.finder().ShowFindDialog();
    QStringList texts;
    for (const auto& box : boxes.shown())
        texts << box.text;
    // The closed fixture has a box recorder of its own, created after the first three messages, so
    // both recorders are read one after the other.
    for (const auto& box : closed.boxes.shown())
        texts << box.text;
    EXPECT_EQ(texts, QStringList({"The grid is not defined",
                                  "The object, by which the grid will be converted, is not defined.",
                                  "The table, by which the grid will be converted, is not defined.",
                                  "Table is closed."}));
    EXPECT_EQ(closed.grid.finder().dialog(), nullptr);
}

TEST(Finder, MenuItemOpensTheDialogWithCtrlF) {
    FinderFixture f(kMachines);
    const QList<QAction*> items = f.grid.popupMenu()->actions();
    // Looked up by its text, so its position in the menu does not matter.
    auto find = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "Find text"; });
    // Must end the test on failure, because the iterator is dereferenced next.
    ASSERT_NE(find, items.end());
    EXPECT_TRUE(qobject_cast<TbvFinderMenuItem*>(*find));
    EXPECT_EQ((*find)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    (*find)->trigger();
    ASSERT_NE(f.grid.finder().dialog(), nullptr);
    TbvFindDialogForm& dialog = *f.grid.finder().dialog();
    EXPECT_EQ(dialog.windowTitle(), "Find text");
    EXPECT_TRUE(dialog.DirectionDown->isChecked());
    // Since it is not modal, the grid still takes input while the dialog is open.
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Spaces alone count as blank, while spaces around a word do not. Enter has to respect this as
// well as the button, since it can start a search without a click.
TEST(Finder, BlankTextLeavesFindDisabledAndEnterDoesNothing) {
    FinderFixture f(kMachines);
    TbvFindDialogForm& dialog = f.open(QStringLiteral("   "));
    EXPECT_FALSE(dialog.BitBtnFind->isEnabled());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.EditText, &enter);
    // A fruitless search would have moved to record 4 and shown a box, so an unchanged record and
    // no box together mean that no search ran.
    EXPECT_EQ(f.dataset.recNo(), 0);
    EXPECT_TRUE(f.boxes.shown().isEmpty());
    dialog.EditText->setText(QStringLiteral(" Lis "));
    EXPECT_TRUE(dialog.BitBtnFind->isEnabled());
}

// The search moves the dataset's own cursor and does not put it back: from record 2 it reaches
// record 4, the last of the five, and stays there.
TEST(Finder, DownToTheEndSaysNothingHasFoundAndKeepsTheLastRecord) {
    FinderFixture f(kMachines);
    f.goTo(2, 1);
    TbvFindDialogForm& dialog = f.open(QStringLiteral("Nowhere"));
    dialog.BitBtnFindClick();
    EXPECT_EQ(f.infoTexts(), "!|Nothing has found");
    EXPECT_EQ(f.dataset.recNo(), 4);
    EXPECT_EQ(f.grid.currentIndex().row(), 4);
    // Once the search is over, the dataset's controls and the dialog's inputs must be usable
    // again, or the next search could not be started.
    EXPECT_FALSE(f.dataset.controlsDisabled());
    EXPECT_FALSE(dialog.isSearching());
    EXPECT_TRUE(dialog.EditText->isEnabled());
    EXPECT_TRUE(dialog.BitBtnFind->isEnabled());
}

// Continues one dialog through several searches, each starting from the cell the previous one
// found. The first goes from record 0, column 2 and ignores case, so "hala a" passes "Hala B" and
// "Abc" and stops at "Hala A" in record 3.
TEST(Finder, EnterFindsAfterTheSelectedCellAndF3GoesOnFromTheFoundCell) {
    FinderFixture f(kMachines);
    f.goTo(0, 2); // "Hala A" of S1 itself is not tested: the search starts after the selected cell
    TbvFindDialogForm& dialog = f.open(QStringLiteral("hala a"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.EditText, &enter);
    EXPECT_EQ(f.dataset.recNo(), 3);
    EXPECT_EQ(f.grid.currentIndex().row(), 3);
    EXPECT_EQ(f.grid.currentIndex().column(), 2);

    dialog.EditText->setText(QStringLiteral("a"));
    // F3 is sent to the dialog as a key release, whereas Enter goes to the edit field as a key
    // press. sendEvent() does not take ownership, so the same event object can be sent twice.
    QKeyEvent f3(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &f3);
    EXPECT_EQ(f.dataset.recNo(), 4); // "Bruska" in the next record's name
    EXPECT_EQ(f.grid.currentIndex().column(), 1);
    QApplication::sendEvent(&dialog, &f3);
    EXPECT_EQ(f.dataset.recNo(), 4); // then "Hala C" in the same record
    EXPECT_EQ(f.grid.currentIndex().column(), 2);

    // Going up from "Hala C" in record 4, the first cell equal to "ABC" with case ignored is the
    // place of S3: record 2, column 2.
    dialog.DirectionUp->setChecked(true);
    dialog.CheckWholeWordsOnly->setChecked(true);
    dialog.EditText->setText(QStringLiteral("ABC"));
    dialog.BitBtnFindClick();
    EXPECT_EQ(f.dataset.recNo(), 2); // Abc, not Abcd
    EXPECT_EQ(f.grid.currentIndex().column(), 2);
    EXPECT_TRUE(f.boxes.shown().isEmpty());
}

// The column tested is the one selected in the grid: the names in the first run, the places in the
// second.
TEST(Finder, OnlyOnTheGivenColumnTestsThatFieldOfTheFollowingRecords) {
    FinderFixture f(kMachines);
    f.goTo(0, 1);
    TbvFindDialogForm& dialog = f.open(QStringLiteral("Hala"));
    dialog.CheckOneColumn->setChecked(true);
    dialog.BitBtnFindClick();
    EXPECT_EQ(f.infoTexts(), "!|Nothing has found"); // the names hold no "Hala"
    // The failed search left the cursor on the last record, so it has to go back to the top before
    // the second run.
    f.goTo(0, 2);
    f.dataset.first();
    dialog.EditText->setText(QStringLiteral("Hala A"));
    dialog.CheckMatchCase->setChecked(true);
    dialog.BitBtnFindClick();
    EXPECT_EQ(f.dataset.recNo(), 3); // not S1, the record it started on
    EXPECT_EQ(f.grid.currentIndex().column(), 2);
}

TEST(Finder, ClosingTheDialogGivesTheGridItsOptionsBack) {
    FinderFixture f(kMachines);
    // The last check looks for the dialog's file in this folder, so the folder is made ready
    // first.
    makePrivateFolder(gridFolder());
    // Switched off beforehand, so that opening the dialog has an option to change and closing it
    // has one to restore.
    f.grid.setOption(core::DatasetGrid::AlwaysShowSelection, false);
    const core::DatasetGrid::Options before = f.grid.options();
    TbvFindDialogForm& dialog = f.open(QStringLiteral("Lis"));
    EXPECT_TRUE(f.grid.options().testFlag(core::DatasetGrid::AlwaysShowSelection));
    dialog.BitBtnFindClick();
    dialog.BitBtnCloseClick();
    // Runs the dialog's deferred deletion; the reference "dialog" must not be used after this.
    flushDeletes();
    EXPECT_EQ(f.grid.finder().dialog(), nullptr);
    EXPECT_EQ(f.grid.options(), before);
    EXPECT_TRUE(QFile::exists(gridFolder() + QStringLiteral("/bvFindDialogForm")));
}

// 100,000 machines on the embedded engine.
class LargeFinder : public ::testing::Test {
protected:
    void SetUp() override {
        createTable(*database, table);
        // One transaction covers all the inserts, since SQLite would otherwise commit each of the
        // 100,000 rows separately. The commit comes before the dataset is opened, so that it sees
        // the full table.
        db::TransactionGuard transaction(*database);
        db::RowInserter inserter(*database, table, {"KodMat", "NazevMat"});
        // The codes are padded to six digits, M000000 to M099999, so their text order equals their
        // numeric order.
        for (int i = 0; i < 100000; ++i)
            inserter.insert(
                {QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Díl %1").arg(i)});
        transaction.commit();
        dataset = std::make_unique<db::Dataset>(*database, table);
        dataset->setIndexName(QStringLiteral("byKodMat"));
        dataset->open();
        grid = new TbvDBGrid;
        grid->setSaverEnabled(false);
        grid->setDataset(*dataset, {{QStringLiteral("KodMat"), QStringLiteral("Kód")},
                                    {QStringLiteral("NazevMat"), QStringLiteral("Název")}});
        grid->Loaded();
        grid->show();
        grid->finder().ShowFindDialog();
        dialog = grid->finder().dialog();
        // No code or name contains this text, so an undisturbed search has to go through every
        // record.
        dialog->EditText->setText(QStringLiteral("not there"));
    }
    // Either pointer may already be null: one test deletes the grid itself, and the QPointer
    // clears when the dialog is destroyed. This runs before the members go, so a remaining grid is
    // deleted while its dataset still exists.
    void TearDown() override {
        delete grid;
        delete dialog;
        flushDeletes();
    }

    test::ScriptedMessageBoxes boxes;
    // Members are destroyed in reverse order: first the dataset, then the connection, then the
    // scratch database they rest on.
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    std::unique_ptr<db::Database> database = scratch.connect();
    const db::TableDef& table = db::Catalogue::local().require(QStringLiteral("m_MatCis"));
    std::unique_ptr<db::Dataset> dataset;
    TbvDBGrid* grid = nullptr;
    // A QPointer becomes null when the dialog is destroyed, which lets the tests check that it is
    // gone.
    QPointer<TbvFindDialogForm> dialog;
};

TEST_F(LargeFinder, CancelDuringTheSearchStopsItAndASecondCancelCloses) {
    bool searchingWhenCancelled = false;
    // A zero timer fires only when events are processed, and nothing does that before the search
    // starts. The click can therefore arrive only if the search itself lets events through.
    QTimer::singleShot(0, [&] {
        searchingWhenCancelled = dialog->isSearching();
        dialog->BitBtnClose->click();
    });
    dialog->BitBtnFindClick();
    EXPECT_TRUE(searchingWhenCancelled);
    // The first click may only stop the search; the dialog has to survive it, and the next lines
    // dereference it.
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isSearching());
    // Record 99999 is the last one, so a lower number shows that the search ended early.
    EXPECT_LT(dataset->recNo(), 99999);
    EXPECT_FALSE(dataset->controlsDisabled());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(grid->currentIndex().row(), dataset->recNo()); // caught up once the walk ended
    dialog->BitBtnClose->click();
    flushDeletes();
    EXPECT_FALSE(dialog);
}

TEST_F(LargeFinder, GridClosedDuringTheSearchEndsItWithoutTouchingTheGrid) {
    // The grid is deleted while its dataset still exists, and nulling the pointer keeps TearDown
    // from deleting it again. After this event the running search can use neither grid nor
    // dataset.
    QTimer::singleShot(0, [&] {
        delete grid;
        grid = nullptr;
        dataset.reset();
    });
    dialog->BitBtnFindClick();
    flushDeletes();
    EXPECT_FALSE(dialog); // the finder went during the search: the dialog closed itself afterwards
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
