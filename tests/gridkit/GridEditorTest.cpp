/*
 * Works through TColEditForm, which edits the columns, fonts and options of a grid by way of its
 * layout saver. A test normally builds a fixture, calls saver.Loaded() to bring in a stored
 * layout, changes the form and presses OK. It then looks at the live grid and at the bytes of the
 * layout file, because an accepted edit must reach both and a rejected one neither. Modal dialogs
 * opened from the form are answered by a timer queued before the click that opens them.
 */
#include "GridFixture.h"
#include "vtx/gridkit/SmallDialogs.h"
#include "vtx/gridkit/TColEditForm.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

// Answers the next modal dialog of that kind once it is up.
template <typename Dialog> void answerNext(std::function<void(Dialog&)> act) {
    // Has to be queued before the call that opens the dialog: that call blocks, and the dialog's
    // own event loop then fires the timer. The action is copied into the lambda because this
    // function has returned by then. If a widget of another type is active, nothing is answered
    // and the dialog stays open.
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            act(*dialog);
    });
}

// Keeps the column order, so that one comparison checks both which columns exist and where they
// stand.
QStringList fields(const core::DatasetGrid& grid) {
    QStringList out;
    for (const core::GridColumn& c : grid.columns())
        out << c.fieldName;
    return out;
}

TEST(GridEditor, RowDraggedToTheTopIsTheFirstColumnAfterOk) {
    test::GridFixture f;
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    // Takes row 2 out and puts it in front; the other two move down by one and keep their order.
    editor.moveRow(2, 0);
    editor.BitBtnOkClick();
    EXPECT_EQ(fields(f.grid), (QStringList{"Umisteni", "EvidCislo", "Nazev"}));
    // The file is encoded in code page 1250, so the expected text is converted first. The line
    // number becomes 000 while ID stays 2, the column's position before the move.
    EXPECT_TRUE(f.readLayout().contains(
        toCp1250(QStringLiteral("\r\nColumn000= Field=Umisteni, ID=2, Column=Umístění"))));
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST(GridEditor, InsertedColumnIsWrittenSurvivesARestartAndCanBeDeleted) {
    test::GridFixture f;
    f.saver.Loaded();
    {
        TColEditForm editor(f.saver);
        // Queued ahead of BitBtnInsertClick(), which does not return until the field form is
        // closed.
        answerNext<TNewFieldForm>([](TNewFieldForm& form) {
            EXPECT_EQ(form.EditField->currentIndex(), -1) << "none chosen at first";
            form.EditField->setCurrentText(QStringLiteral("Poznamka"));
            form.BitBtnOk->click();
        });
        editor.BitBtnInsertClick();
        // Ends the test if the row was not added, because item(3, ...) is dereferenced next.
        ASSERT_EQ(editor.SGFields->rowCount(), 4);
        // An inserted column has no designed position: the editor shows -1 for it, while its line
        // in the file carries ID=0 and Inserted=1.
        EXPECT_EQ(editor.SGFields->item(3, TColEditForm::colId)->text(), QStringLiteral("-1"));
        EXPECT_TRUE(editor.BitBtnDelete->isEnabled());
        editor.moveRow(3, 1);
        editor.BitBtnOkClick();
    }
    EXPECT_EQ(fields(f.grid), (QStringList{"EvidCislo", "Poznamka", "Nazev", "Umisteni"}));
    EXPECT_TRUE(f.readLayout().contains(
        QStringLiteral("Column001= Field=Poznamka, ID=0, Column=Poznamka, Width=50").toLatin1()));
    // Including the start of the next line proves that the flag belongs to Column001 and closes
    // it.
    EXPECT_TRUE(f.readLayout().contains("Font_Style_StrikeOut=0, Inserted=1\r\nColumn002="));

    // A fresh fixture plays the restarted program: its grid has only the three designed columns,
    // so Poznamka can come only from the file. The file must be in place before Loaded() reads it.
    test::GridFixture restarted;
    restarted.writeLayout(f.readLayout());
    restarted.saver.Loaded();
    EXPECT_EQ(fields(restarted.grid), (QStringList{"EvidCislo", "Poznamka", "Nazev", "Umisteni"}));
    TColEditForm editor(restarted.saver);
    // Row 2 is Nazev, a designed column, and row 1 is the inserted Poznamka; the Delete button
    // follows the current row.
    editor.SGFields->setCurrentCell(2, TColEditForm::colTitle);
    EXPECT_FALSE(editor.BitBtnDelete->isEnabled()) << "designed columns can only be hidden";
    editor.SGFields->setCurrentCell(1, TColEditForm::colTitle);
    ASSERT_TRUE(editor.BitBtnDelete->isEnabled());
    editor.BitBtnDeleteClick();
    editor.BitBtnOkClick();
    EXPECT_EQ(fields(restarted.grid), (QStringList{"EvidCislo", "Nazev", "Umisteni"}));
    EXPECT_FALSE(restarted.readLayout().contains("Poznamka"));
}

TEST(GridEditor, FixedColumnsColourPaintsTheGridLikeFixedCells) {
    test::GridFixture f;
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    answerNext<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
    editor.EditFixedColorClick();
    EXPECT_TRUE(editor.CheckGridFixedColor->isChecked()) << "also when the colour dialog was cancelled";
    editor.BitBtnOkClick();
    // No colour was chosen, so the grid takes the button face colour.
    EXPECT_EQ(f.grid.color(), core::colour::clBtnFace);
    EXPECT_TRUE(f.grid.fixedColumnsPainted());
    EXPECT_TRUE(f.readLayout().contains("IsFixedColor=1\r\n"));
}

TEST(GridEditor, FontSizesStayWithinEightAndFourteenPoints) {
    test::GridFixture f;
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    // The range from 8 to 14 spans six points, so ten steps are enough to run into the limit from
    // any size within it. The same holds for the way down.
    for (int i = 0; i < 10; ++i)
        editor.SpeedButtonIncFontClick();
    EXPECT_EQ(editor.editorFont().size, 14);
    // The font buttons change the rows' fonts along with the editor's own, and the limit holds for
    // them too.
    EXPECT_EQ(editor.rowFont(0).size, 14);
    EXPECT_EQ(editor.lFont->text(), QStringLiteral("MS Sans Serif 14"));
    for (int i = 0; i < 10; ++i)
        editor.SpeedButtonDecFontClick();
    EXPECT_EQ(editor.editorFont().size, 8);
    EXPECT_EQ(editor.editedTitleFont().size, 8);
}

TEST(GridEditor, CellsToggleAndWidthsAreChecked) {
    test::ScriptedMessageBoxes boxes;
    test::GridFixture f;
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    // cellClicked is a signal; calling it runs the form's handler without a mouse position.
    editor.SGFields->cellClicked(0, TColEditForm::colVisible);
    EXPECT_EQ(editor.SGFields->item(0, TColEditForm::colVisible)->text(), QStringLiteral("No"));
    // The button ids stand for the alignments: 0 is Left and 1 is Center, so checking button 1
    // gives the text expected below.
    answerNext<TAlignmentForm>([](TAlignmentForm& form) {
        EXPECT_EQ(form.EditAlignment->checkedId(), 0) << "Left preselected";
        form.EditAlignment->button(1)->setChecked(true);
        form.BitBtnOk->click();
    });
    editor.SGFields->cellClicked(0, TColEditForm::colAlignment);
    EXPECT_EQ(editor.SGFields->item(0, TColEditForm::colAlignment)->text(), QStringLiteral("Center"));
    // Setting the text triggers the check at once, without OK. It only reports the error and does
    // not restore the old width.
    editor.SGFields->item(1, TColEditForm::colWidth)->setText(QStringLiteral("abc"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Invalid number"));
    EXPECT_EQ(editor.SGFields->item(1, TColEditForm::colWidth)->text(), QStringLiteral("abc"))
        << "the text stays";
}

// A cell that is not a number stops OK before anything is applied.
TEST(GridEditor, OkWithABadNumberAppliesNothing) {
    test::ScriptedMessageBoxes boxes;
    test::GridFixture f;
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    // Two valid changes, the hidden titles and the caption "Kde", accompany the bad width. Neither
    // may reach the grid, so all cells have to be checked before the first change is applied.
    editor.CheckTitle->setChecked(false);
    editor.SGFields->item(2, TColEditForm::colTitle)->setText(QStringLiteral("Kde"));
    editor.SGFields->item(1, TColEditForm::colWidth)->setText(QStringLiteral("12x"));
    editor.BitBtnOkClick();
    // The edit itself can already have raised this box, so the last one is read and not a fixed
    // position.
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("Invalid number"));
    // OK moves the current cell to the faulty one, here the width in row 1.
    EXPECT_EQ(editor.SGFields->currentRow(), 1);
    EXPECT_EQ(editor.SGFields->currentColumn(), int(TColEditForm::colWidth));
    EXPECT_TRUE(f.grid.options().testFlag(core::DatasetGrid::Titles));
    EXPECT_EQ(f.grid.column(2).caption, QStringLiteral("Umístění"));
    // The fixture starts without a layout file, so its absence shows that OK saved nothing.
    EXPECT_FALSE(QFile::exists(f.layoutPath()));
    EXPECT_NE(editor.result(), QDialog::Accepted);

    // The same rule for a field outside the table, on the kit's grid: "pět" is no number, so the
    // interval keeps its 5000 and the saver's list gets no FixedCols entry.
    test::GridFixtureOf<TbvDBGrid> bv;
    bv.saver.Loaded();
    TColEditForm bvEditor(bv.saver);
    bvEditor.EditHintInterval->setText(QStringLiteral("pět"));
    bvEditor.BitBtnOkClick();
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("Invalid number"));
    EXPECT_EQ(bv.grid.HintInterval(), 5000);
    EXPECT_FALSE(bv.saver.layoutList()->contains(QStringLiteral("FixedCols")));
}

// A layout line without a title would end the restore there and lose every later column's layout.
TEST(GridEditor, OkWithAClearedTitleAppliesNothing) {
    // A title of spaces counts as empty. Each round builds a new recorder and fixture, so the
    // single box expected belongs to that title alone.
    for (const char* title : {"", "   "}) {
        test::ScriptedMessageBoxes boxes;
        test::GridFixture f;
        f.saver.Loaded();
        TColEditForm editor(f.saver);
        editor.SGFields->item(2, TColEditForm::colTitle)->setText(QStringLiteral("Kde"));
        editor.SGFields->item(1, TColEditForm::colTitle)->setText(QLatin1String(title));
        // A real mouse click goes through the button, where the other tests call the handler
        // directly.
        QTest::mouseClick(editor.BitBtnOk, Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The column needs a title"));
        EXPECT_EQ(editor.SGFields->currentRow(), 1);
        EXPECT_EQ(editor.SGFields->currentColumn(), int(TColEditForm::colTitle));
        EXPECT_EQ(f.grid.column(2).caption, QStringLiteral("Umístění"));
        EXPECT_FALSE(QFile::exists(f.layoutPath()));
        EXPECT_NE(editor.result(), QDialog::Accepted);
    }
}

TEST(GridEditor, ListGridGetsNoKeysOfTheKitGrid) {
    test::GridFixture f;
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    // These controls belong to features of TbvDBGrid, so with a plain DatasetGrid they must be
    // disabled and OK must write none of their keys.
    for (QWidget* control :
         std::initializer_list<QWidget*>{editor.Check3dvInner, editor.Check3dHOuter, editor.EditCellRows,
                                         editor.EditHintInterval, editor.CheckEnter2Tab})
        EXPECT_FALSE(control->isEnabled());
    editor.BitBtnOkClick();
    const QByteArray file = f.readLayout();
    for (const char* key : {"CELLHeights=", "StrippedRows=", "Strippedcolor=", "Hintcells=", "Lines3dV=",
                            "HintInterval=", "GridLineWidth=", "AutoSizeColumns="})
        EXPECT_FALSE(file.contains(key)) << key;
    // Proves that the file was written; in an empty file the missing keys above would mean
    // nothing.
    EXPECT_TRUE(file.contains("FixedCols=0\r\n"));

    test::GridFixtureOf<TbvDBGrid> bv;
    bv.saver.Loaded();
    TColEditForm bvEditor(bv.saver);
    bvEditor.Check3dHOuter->setChecked(true);
    // The 1 entered here is read back as 2 below, because the list stores what the grid reports
    // after the change and not the editor's number.
    bvEditor.EditStrippedRows->setValue(1);
    bvEditor.BitBtnOkClick();
    EXPECT_EQ(bv.grid.Lines3dH(), c3dOUTER);
    EXPECT_EQ(bv.saver.layoutList()->value(QStringLiteral("Lines3dH")), QStringLiteral("1"));
    EXPECT_EQ(bv.saver.layoutList()->value(QStringLiteral("StrippedRows")), QStringLiteral("2"))
        << "the grid's value after the change";
    // The interval was not edited, yet OK writes it with the grid's current value.
    EXPECT_EQ(bv.saver.layoutList()->value(QStringLiteral("HintInterval")), QStringLiteral("5000"));
}

TEST(GridEditor, OneColumnGridTakesItsFontSize) {
    test::GridFixture f;
    // The higher index goes first; removing column 1 before it would leave no column 2.
    f.grid.removeColumn(2);
    f.grid.removeColumn(1);
    // This is a copy, so the font reaches the grid only through setColumn() below.
    core::GridColumn only = f.grid.column(0);
    core::GridFont font;
    font.size = 12;
    only.font = font;
    f.grid.setColumn(0, only);
    TColEditForm editor(f.saver);
    EXPECT_EQ(editor.editorFont().size, 12);
}

TEST(GridEditor, ChangedLayoutHasTheExpectedBytes) {
    test::GridFixture f;
    // Written before Loaded(), so the editor starts from a stored layout and not from the designed
    // columns.
    f.writeLayout(test::golden(QStringLiteral("TfrmMain.SMDBGridStroje.grd")));
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    editor.SGFields->item(1, TColEditForm::colTitle)->setText(QStringLiteral("Evidenční číslo"));
    editor.SGFields->cellClicked(2, TColEditForm::colVisible);
    editor.BitBtnOkClick();
    // Compares raw bytes, so encoding, line ends and the order of the keys count as much as the
    // values.
    EXPECT_EQ(f.readLayout(), test::golden(QStringLiteral("after-editor.grd")));
}

TEST(GridEditor, ByDefaultDeletesTheLayoutAndSaysWhenItTakesEffect) {
    test::ScriptedMessageBoxes boxes;
    test::GridFixture f;
    f.writeLayout(test::golden(QStringLiteral("TfrmMain.SMDBGridStroje.grd")));
    f.saver.Loaded();
    TColEditForm editor(f.saver);
    editor.BBDefaultClick();
    EXPECT_FALSE(QFile::exists(f.layoutPath()));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("!"));
    EXPECT_EQ(
        boxes.shown()[0].text,
        QStringLiteral("The modifications of  properties will function only after reloading of the form"));
    // The form's end must not write the layout again, or the defaults would be lost at the next
    // start.
    f.saver.OwnerFormDestroy();
    EXPECT_FALSE(QFile::exists(f.layoutPath()));
}

} // namespace
