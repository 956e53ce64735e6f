/*
 * Drives the table export from the menu item or a direct call through the column dialog to the
 * writer that receives the finished request, then the column choices kept in .mem files.
 * ExportFixture puts in a recording writer, so the exported tables are not written, while the
 * choice files are real ones in a temporary folder. Modal dialogs block the test, so whenShown
 * must be called before the action that opens one. The later tests use the form that lists,
 * renames and deletes choice files; they rely on names built as form class, grid, optional
 * variant.
 */
#include "vtx/gridkit/ColumnChoice.h"
#include "vtx/gridkit/TDBTableSaver.h"
#include "vtx/gridkit/TSaveTableGetColumnsForm.h"
#include "vtx/gridkit/TTableSaverReadVarColumnsForm.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/TfrmDeleteTemplate.h"
#include "vtx/gridkit/bv_Find.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

using core::MessageButton;
using db::FieldDef;
using db::FieldType;

// Acts on the next modal dialog of that kind as soon as it is up (looking again while another one still
// closes), and gives up after a few hundred looks.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> act) {
    // The timer has to outlive this function, because the dialog opens only later, in a call that
    // blocks the test. It therefore has no owner and deletes itself.
    auto* look = new QTimer;
    // The count is shared through a pointer because a lambda that is not mutable cannot change
    // what it captured by value.
    auto looks = std::make_shared<int>(0);
    QObject::connect(look, &QTimer::timeout, [look, looks, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // Only looks without a matching dialog are counted: 500 of them, 5 ms apart, give up after
        // about 2.5 seconds.
        if (!dialog && ++*looks < 500)
            return;
        // Stopped before acting, because act may open another dialog whose event loop would let
        // this timer fire again and act twice. deleteLater is needed as the timer is still sending
        // its signal.
        look->stop();
        look->deleteLater();
        // After giving up, act is not called at all, so a test that depends on the dialog must
        // check something that act sets.
        if (dialog)
            act(*dialog);
    });
    look->start(5);
}

// Gives an empty array when the file cannot be opened, so a comparison with expected contents
// fails instead of stopping the test.
QByteArray readFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Opening for writing empties an existing file first, and the bytes are on disk once the function
// returns, as the destructor closes the file.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The table viewer's grid over three machines: four columns, the place hidden; the table saver keeps its
// column choices in a folder of its own and hands what Ok asks for to a recording writer.
struct ExportFixture {
    ExportFixture() {
        dataset.open();
        for (int i = 1; i <= 3; ++i) {
            dataset.append();
            dataset.setValue(QStringLiteral("EvidCislo"), QStringLiteral("S%1").arg(i));
            dataset.setValue(QStringLiteral("Nazev"), QStringLiteral("Stroj %1").arg(i));
            dataset.post();
        }
        dataset.first();
        // The object name and the owner class name together make the name of the choice file,
        // TSeeTableForm.Grid.mem, which defaultPath() repeats.
        grid.setObjectName(QStringLiteral("Grid"));
        grid.setOwnerClassName(QStringLiteral("TSeeTableForm"));
        grid.setSaverEnabled(false);
        grid.setDataset(dataset, {{QStringLiteral("EvidCislo"), QStringLiteral("Evidenční číslo stroje")},
                                  {QStringLiteral("Nazev"), QStringLiteral("Název")},
                                  {QStringLiteral("Umisteni"), QStringLiteral("Umístění")},
                                  {QStringLiteral("Poznamka"), QStringLiteral("Poznámka")}});
        // This is a copy of the column, so the change takes effect only through setColumn. The
        // hidden place is what the dialog is expected to leave out.
        core::GridColumn place = grid.column(2);
        place.visible = false;
        grid.setColumn(2, place);
        grid.tableSaver().Folder = folder.path();
        // The writer holds a pointer to this fixture, which must therefore stay where it is. It
        // reads writerSucceeds at each call, so a test can switch between success and failure on
        // the way.
        grid.tableSaver().Writer = [this](const TableExportRequest& request, QWidget* dialog) {
            requests << request;
            dialogs << dialog;
            return writerSucceeds;
        };
        // Comes last, when the dataset, the columns and the saver's folder and writer are all in
        // place.
        grid.Loaded();
    }

    QString defaultPath() const { return folder.filePath(QStringLiteral("TSeeTableForm.Grid.mem")); }
    // Returned without a copy, as a dialog cannot be copied. The target is only a name here, since
    // the recording writer never creates it.
    TSaveTableGetColumnsForm form(const QString& target = QStringLiteral("/tmp/out.csv")) {
        return TSaveTableGetColumnsForm(grid, defaultPath(), target, grid.tableSaver().Writer);
    }
    // One text per row as tick, field and title: "+Nazev:Název" is exported, "-Nazev:Název" is
    // not.
    static QStringList texts(const TSaveTableGetColumnsForm& form) {
        QStringList out;
        for (const ColumnChoiceRow& row : form.rows())
            out << (row.ticked ? "+" : "-") + row.field + ":" + row.text;
        return out;
    }
    QStringList shownTexts() const {
        QStringList out;
        for (const auto& box : boxes.shown())
            out << box.text;
        return out;
    }

    QTemporaryDir folder;
    test::ScriptedMessageBoxes boxes;
    // Declared before the grid, so it is destroyed after it and the grid never outlives the data
    // it shows.
    db::Dataset dataset{
        QList<FieldDef>{{QStringLiteral("EvidCislo"), FieldType::ShortString, 15, 0, false, {}, {}},
                        {QStringLiteral("Nazev"), FieldType::ShortString, 40, 0, false, {}, {}},
                        {QStringLiteral("Umisteni"), FieldType::ShortString, 20, 0, false, {}, {}},
                        {QStringLiteral("Poznamka"), FieldType::Memo, 0, 0, false, {}, {}}}};
    TbvDBGrid grid;
    QList<TableExportRequest> requests;
    // A dialog may be gone by the time a test looks here, so these pointers are for comparing
    // addresses only.
    QList<QWidget*> dialogs;
    bool writerSucceeds = true;
};

// Shows what reached the writer, as field:output name; unlike texts(), it has no unticked columns.
QStringList columnsOf(const TableExportRequest& request) {
    QStringList out;
    for (const ExportColumn& column : request.columns)
        out << column.fieldName + ":" + column.outputName;
    return out;
}

TEST(TableExport, MenuItemAsksForTheFileAndANameWithoutExtensionBecomesAParadoxTable) {
    ExportFixture f;
    const QList<QAction*> items = f.grid.popupMenu()->actions();
    auto save =
        std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "Save to file"; });
    // The iterator is used right below, so a menu without the item must end the test here.
    ASSERT_NE(save, items.end());
    EXPECT_TRUE(qobject_cast<TbvTabSaverMenuItem*>(*save));

    const QString target = f.folder.filePath(QStringLiteral("stroje"));
    QStringList filters, rows;
    QString status, level;
    bool levelShown = false;
    // The dialogs follow each other inside the single trigger() call. The look for the column form
    // is started from within the first handler, before the file dialog is accepted, and the form's
    // contents are copied out because the form is gone when trigger() returns.
    whenShown<QFileDialog>([&](QFileDialog& save) {
        filters = save.nameFilters();
        whenShown<TSaveTableGetColumnsForm>([&](TSaveTableGetColumnsForm& form) {
            rows = ExportFixture::texts(form);
            status = form.StatusPanel1->text();
            level = form.EditVersion->text();
            levelShown = form.EditVersion->isVisible();
            form.BtnOk->click();
        });
        save.selectFile(target);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&save, "accept");
    });
    (*save)->trigger();
    EXPECT_EQ(filters, QStringList({"All (*.*)", "Paradox (*.db)", "DBase (*.dbf)", "Text Files (*.txt)",
                                    "Excel (*.xlsx)", "OpenDocument Text (*.odt)", "Excel -CSV (*.csv)"}));
    // Umisteni is absent because its column is hidden in the grid.
    EXPECT_EQ(rows, QStringList({"+EvidCislo:Evidenční číslo stroje", "+Nazev:Název", "+Poznamka:Poznámka"}));
    ASSERT_EQ(f.requests.size(), 1);
    // The chosen name "stroje" has no extension and becomes "stroje.db"; as a Paradox table it
    // also gets a level, 5 unless changed.
    EXPECT_EQ(f.requests[0].fileName, target + ".db");
    EXPECT_EQ(status, " " + target + ".db");
    EXPECT_TRUE(levelShown);
    EXPECT_EQ(level, "5");
    EXPECT_EQ(f.requests[0].tableLevel, 5);
    EXPECT_EQ(f.requests[0].dataset, &f.dataset);
    EXPECT_TRUE(f.requests[0].showResult);
    EXPECT_EQ(columnsOf(f.requests[0]),
              QStringList({"EvidCislo:Evidenční číslo stroje", "Nazev:Název", "Poznamka:Poznámka"}));
}

TEST(TableExport, CompanionsOfAListGridGoIntoItsMenuAfterASeparator) {
    core::DatasetGrid bare;
    bv_Find finder;
    finder.SetThisGrid(&bare);
    TDBTableSaver saver;
    saver.SetThisGrid(&bare);
    // The finder is loaded first and creates the menu; the saver then joins it instead of putting
    // in one of its own.
    finder.Loaded();
    saver.Loaded();
    EXPECT_TRUE(qobject_cast<TbvFinderPopupMenu*>(bare.popupMenu()));

    core::DatasetGrid listed;
    QMenu own;
    own.addAction(QStringLiteral("Detail"));
    listed.setPopupMenu(&own);
    TDBTableSaver second;
    second.SetThisGrid(&listed);
    second.Loaded();
    const QList<QAction*> items = own.actions();
    // One entry was there before, and the saver adds two, a separator and its item. The separator
    // is of the saver's own item class as well.
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_TRUE(qobject_cast<TbvTabSaverMenuItem*>(items[1]));
    EXPECT_EQ(items[2]->text(), "Save to file");

    core::DatasetGrid unlisted;
    TDBTableSaver off;
    // Switched off before Loaded, which then leaves the grid without a menu.
    off.Enabled = false;
    off.SetThisGrid(&unlisted);
    off.Loaded();
    EXPECT_EQ(unlisted.popupMenu(), nullptr);
}

TEST(TableExport, WithoutTheDialogOkIsPressedAtOnceAndAFailureShowsTheDialogAgain) {
    ExportFixture f;
    // With false as the second argument the column dialog presses its own Ok; the request says not
    // to show the result, and a text format has no table level, hence -1.
    f.grid.tableSaver().SaveToFile(f.folder.filePath(QStringLiteral("a.csv")), false);
    ASSERT_EQ(f.requests.size(), 1);
    EXPECT_FALSE(f.requests[0].showResult);
    EXPECT_EQ(f.requests[0].tableLevel, -1);
    EXPECT_TRUE(QFile::exists(f.defaultPath())); // the choice became the grid's default

    f.writerSucceeds = false;
    bool shownAgain = false;
    // Prepared before the call, because a failed write brings the dialog up and blocks until
    // someone closes it. Cancel ends it without another attempt, so the writer has been called
    // twice in total.
    whenShown<TSaveTableGetColumnsForm>([&](TSaveTableGetColumnsForm& form) {
        shownAgain = true;
        EXPECT_FALSE(form.EditVersion->isVisible());
        form.SpeedButtonCancel->click();
    });
    f.grid.tableSaver().SaveToFile(f.folder.filePath(QStringLiteral("b.txt")), false);
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(f.requests.size(), 2);
}

TEST(TableExport, NewTableSaversStartWithTheProgramsWriter) {
    int written = 0;
    // Counts its calls and reports success each time.
    TDBTableSaver::setDefaultWriter([&](const TableExportRequest&, QWidget*) { return ++written > 0; });
    TbvDBGrid grid;
    // The default is taken over when a saver is constructed, so resetting it leaves the grid's
    // writer alone. The reset also keeps this writer, which refers to a local variable, from
    // reaching later tests.
    TDBTableSaver::setDefaultWriter({});
    ASSERT_TRUE(grid.tableSaver().Writer);
    grid.tableSaver().Writer({}, nullptr);
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(TDBTableSaver().Writer); // the export's own again
}

TEST(TableExport, ChecksTheGridTheTableAndTheName) {
    ExportFixture f;
    TDBTableSaver alone;
    // Each call runs into a different check: a saver without a grid, a blank file name, then a
    // closed dataset. The dataset is closed only after the second call so that the blank name is
    // what stops that one.
    alone.SaveToFile(QStringLiteral("/tmp/x.csv"), false);
    f.grid.tableSaver().SaveToFile(QStringLiteral("   "), false);
    f.dataset.close();
    f.grid.tableSaver().SaveToFile(QStringLiteral("/tmp/x.csv"), false);
    EXPECT_EQ(f.shownTexts(), QStringList({"The grid is not defined", "The source table is not defined!",
                                           "Table is closed."}));
    for (const auto& box : f.boxes.shown())
        EXPECT_EQ(box.title, "!");
    EXPECT_TRUE(f.requests.isEmpty());
}

// A table takes no field without a name nor two of one name: Ok refuses them and writes nothing.
TEST(TableExport, OkRefusesAnEmptyOrRepeatedName) {
    // Names are compared without outer spaces and regardless of case, so "Stroj" and "stroj "
    // clash, and the message quotes the trimmed second one. A name made only of spaces counts as
    // empty.
    const struct {
        const char* first;
        const char* second;
        QString refusal;
    } cases[] = {
        {"", "Název", QStringLiteral("Every exported column needs a name.")},
        {"  ", "Název", QStringLiteral("Every exported column needs a name.")},
        {"Stroj", "stroj ",
         QStringLiteral("Two exported columns are named stroj: each needs a name of its own.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // A new fixture for each case, so that recorded boxes and stored choices do not carry
        // over.
        ExportFixture f;
        TSaveTableGetColumnsForm form = f.form(f.folder.filePath(QStringLiteral("out.dbf")));
        // Fills the rows without putting the window on screen; the cells below do not exist before
        // it.
        form.FormShow();
        form.FormGrid->item(0, 1)->setText(QLatin1String(c.first));
        form.FormGrid->item(1, 1)->setText(QLatin1String(c.second));
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        EXPECT_EQ(f.shownTexts(), QStringList{c.refusal});
        EXPECT_TRUE(f.requests.isEmpty());
        // The selection goes to the row to correct: the empty name in row 0, or the second of two
        // equal names in row 1.
        EXPECT_EQ(form.FormGrid->currentRow(), c.refusal.startsWith(QLatin1String("Every")) ? 0 : 1);
        EXPECT_NE(form.result(), QDialog::Accepted);
    }
    // An unticked row is not exported: its name does not matter.
    ExportFixture f;
    TSaveTableGetColumnsForm form = f.form();
    form.FormShow();
    form.FormGrid->item(0, 1)->setText({});
    // Column 0 holds the tick as its cell text, so emptying the cell unticks the row.
    form.FormGrid->item(0, 0)->setText({});
    QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    ASSERT_EQ(f.requests.size(), 1);
    EXPECT_EQ(columnsOf(f.requests[0]), QStringList({"Nazev:Název", "Poznamka:Poznámka"}));
}

// Without a grid the export offers every field of the dataset under its own name.
TEST(TableExport, ADatasetWithoutAGridExportsEveryField) {
    ExportFixture f;
    SaveTableToFile(f.dataset, f.folder.path(), QStringLiteral("TSeeTableForm.Table"),
                    f.folder.filePath(QStringLiteral("vse.csv")), false, f.grid.tableSaver().Writer);
    ASSERT_EQ(f.requests.size(), 1);
    EXPECT_EQ(f.requests[0].dataset, &f.dataset);
    // Umisteni appears here, as hiding it was a matter of the grid and no grid takes part.
    EXPECT_EQ(columnsOf(f.requests[0]),
              QStringList({"EvidCislo:EvidCislo", "Nazev:Nazev", "Umisteni:Umisteni", "Poznamka:Poznamka"}));
    // The choice file is the given folder and name with .mem added, just as for a grid.
    EXPECT_TRUE(QFile::exists(f.folder.filePath(QStringLiteral("TSeeTableForm.Table.mem"))));
    EXPECT_TRUE(f.boxes.shown().isEmpty());

    bool shown = false;
    // With the dialog turned off, a failing writer is the way to make it appear, so that its rows
    // can be read.
    whenShown<TSaveTableGetColumnsForm>([&](TSaveTableGetColumnsForm& form) {
        shown = true;
        EXPECT_EQ(ExportFixture::texts(form), QStringList({"+EvidCislo:EvidCislo", "+Nazev:Nazev",
                                                           "+Umisteni:Umisteni", "+Poznamka:Poznamka"}));
        QTest::mouseClick(form.SpeedButtonCancel, Qt::LeftButton);
    });
    SaveTableToFile(f.dataset, f.folder.path(), QStringLiteral("TSeeTableForm.Table"),
                    f.folder.filePath(QStringLiteral("vse.db")), false,
                    [](const TableExportRequest&, QWidget*) { return false; });
    EXPECT_TRUE(shown);

    f.dataset.close();
    SaveTableToFile(f.dataset, f.folder.path(), QStringLiteral("TSeeTableForm.Table"),
                    f.folder.filePath(QStringLiteral("vse.csv")), false, f.grid.tableSaver().Writer);
    EXPECT_EQ(f.shownTexts(), QStringList{"Table is closed."});
    // Still the one request from the first call: the failing writer above records nothing, and the
    // closed dataset is refused before its writer is called.
    EXPECT_EQ(f.requests.size(), 1);
}

TEST(TableExport, RowsAreTickedMovedRenamedAndStrippedOfDiacritics) {
    ExportFixture f;
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    EXPECT_EQ(form.windowTitle(), "Save columns:");
    form.FormGrid->setCurrentCell(0, 1);
    // Swaps the first two rows, and the selection follows the moved one, so the Up button further
    // down acts on EvidCislo again.
    form.SpeedButtonDown->click();
    EXPECT_EQ(form.FormGrid->currentRow(), 1);
    emit form.FormGrid->cellClicked(1, 0);       // the tick column toggles
    emit form.FormGrid->cellDoubleClicked(2, 1); // so does a double click on the name
    emit form.FormGrid->cellClicked(0, 1);       // a click on the name does not
    EXPECT_EQ(ExportFixture::texts(form),
              QStringList({"+Nazev:Název", "-EvidCislo:Evidenční číslo stroje", "-Poznamka:Poznámka"}));
    // The signals emitted above toggled rows without moving the selection, so this still starts
    // from row 1.
    form.SpeedButtonUp->click();
    form.SpeedButtonUp->click(); // already at the top
    // Ticks every row, whatever its state was.
    form.NPlus->trigger();
    form.Deletediacritics1->trigger();
    // Renamed after the diacritics were removed, so the é here stays.
    form.FormGrid->item(1, 1)->setText(QStringLiteral("Jméno"));
    EXPECT_EQ(ExportFixture::texts(form),
              QStringList({"+EvidCislo:Evidencni cislo stroje", "+Nazev:Jméno", "+Poznamka:Poznamka"}));
    form.NMinus->trigger();
    EXPECT_EQ(ExportFixture::texts(form).filter(QStringLiteral("+")), QStringList());
    // With all rows unticked before, this leaves Poznamka as the only exported column.
    emit form.FormGrid->cellClicked(2, 0);
    form.BtnOk->click();
    ASSERT_EQ(f.requests.size(), 1);
    EXPECT_EQ(columnsOf(f.requests[0]), QStringList({"Poznamka:Poznamka"}));
    // The writer gets the form itself as the dialog.
    EXPECT_EQ(f.dialogs[0], &form);
}

TEST(TableExport, RowDraggedOntoAnotherMovesThere) {
    ExportFixture f;
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    // Sends the event straight to the table's viewport, at the middle of the row's name cell. No
    // move is sent between press and release, so the row under the release alone decides where the
    // dragged row goes.
    const auto mouse = [&](QEvent::Type type, int row) {
        const QPoint at = form.FormGrid->visualItemRect(form.FormGrid->item(row, 1)).center();
        QMouseEvent event(type, at, form.FormGrid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.FormGrid->viewport(), &event);
    };
    // Dragging row 0 to row 2 is a move, not a swap: the two rows between slide up by one and keep
    // their order.
    mouse(QEvent::MouseButtonPress, 0);
    mouse(QEvent::MouseButtonRelease, 2);
    EXPECT_EQ(ExportFixture::texts(form),
              QStringList({"+Nazev:Název", "+Poznamka:Poznámka", "+EvidCislo:Evidenční číslo stroje"}));
    mouse(QEvent::MouseButtonPress, 2);
    mouse(QEvent::MouseButtonRelease, 1);
    EXPECT_EQ(ExportFixture::texts(form),
              QStringList({"+Nazev:Název", "+EvidCislo:Evidenční číslo stroje", "+Poznamka:Poznámka"}));
}

TEST(TableExport, StatusPanelNamesTheFieldOrTheColumnUnderTheMouse) {
    ExportFixture f;
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    // A negative column stands for the empty area under the rows, 2 pixels above the viewport's
    // lower edge. The event carries no button, so it is a plain hover.
    const auto moveTo = [&](int row, int column) {
        const QPoint at = column < 0
                              ? QPoint(5, form.FormGrid->viewport()->height() - 2)
                              : form.FormGrid->visualItemRect(form.FormGrid->item(row, column)).center();
        QMouseEvent event(QEvent::MouseMove, at, form.FormGrid->viewport()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form.FormGrid->viewport(), &event);
        return form.StatusPanel1->text();
    };
    EXPECT_EQ(form.StatusPanel1->text(), " /tmp/out.csv");
    EXPECT_EQ(moveTo(1, 0), "Field : Nazev");
    // Over the name cell the panel keeps giving the grid's own title, even after the cell was
    // changed to another name.
    form.FormGrid->item(1, 1)->setText(QStringLiteral("Jméno"));
    EXPECT_EQ(moveTo(1, 1), "Column : Název");
    // Off the rows, the panel goes back to the target file.
    EXPECT_EQ(moveTo(0, -1), " /tmp/out.csv");
}

TEST(TableExport, RemoveDiacriticsReplacesTheCzechLettersOnly) {
    // Each Czech letter gives exactly one plain letter, so the length does not change. German
    // umlauts and the Slovak Ľ, ľ and Ĺ stay as they are, like digits and punctuation.
    EXPECT_EQ(RemoveDiacritics(QStringLiteral("ŠŤŽšťžÁČÉĚÍĎŇÓŘŮÚÝáčéěíďňóřůúý äöü ĽľĹ 1;x")),
              QStringLiteral("STZstzACEEIDNORUUYaceeidnoruuy äöü ĽľĹ 1;x"));
}

TEST(TableExport, DBaseNamesAreCutToTenBytesAndTheRowShowsTheCutName) {
    ExportFixture f;
    // The extension counts in upper case too, and a dBase target starts with level 0.
    TSaveTableGetColumnsForm form = f.form(QStringLiteral("/tmp/stroje.DBF"));
    form.show();
    EXPECT_EQ(form.EditVersion->value(), 0);
    EXPECT_TRUE(form.EditVersion->isVisible());
    form.BtnOk->click();
    ASSERT_EQ(f.requests.size(), 1);
    // The limit is in bytes of code page 1250, with one byte for each letter: the nine letters of
    // "Evidenční" and the space make ten. In UTF-8 the same text would take twelve.
    EXPECT_EQ(columnsOf(f.requests[0]),
              QStringList({"EvidCislo:Evidenční ", "Nazev:Název", "Poznamka:Poznámka"}));
    // The cut name is put back into the row, so the dialog shows the name that is really written.
    EXPECT_EQ(form.FormGrid->item(0, 1)->text(), "Evidenční ");
    EXPECT_EQ(toCp1250(form.FormGrid->item(0, 1)->text()).size(), 10);
}

TEST(TableExport, DefaultChoiceIsSavedOnlyAfterASuccessfulWriteAndSilently) {
    ExportFixture f;
    f.writerSucceeds = false;
    {
        TSaveTableGetColumnsForm form = f.form();
        form.show();
        // The click handler returns whether the write succeeded. On failure the form stays open
        // and its choice is not stored.
        EXPECT_FALSE(form.BitBtnOkClick());
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_FALSE(QFile::exists(f.defaultPath()));
    f.writerSucceeds = true;
    QDir(f.folder.path()).mkdir(QStringLiteral("TSeeTableForm.Grid.mem")); // cannot be written as a file
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    // The table itself was written, so the result is still success; failing to store the default
    // choice is not reported.
    EXPECT_TRUE(form.BitBtnOkClick());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(f.boxes.shown().isEmpty());
}

TEST(ColumnVariants, SavedVariantIsListedEverywhereAndReadBack) {
    ExportFixture f;
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    // Unticks Nazev; with the new title in the next line, the variant differs from the dialog's
    // starting state in both respects.
    emit form.FormGrid->cellClicked(1, 0);
    form.FormGrid->item(0, 1)->setText(QStringLiteral("Číslo"));
    // For saving, the chooser takes a new name typed in; for restoring, further down, it only lets
    // one be picked.
    whenShown<TTableSaverReadVarColumnsForm>([](TTableSaverReadVarColumnsForm& chooser) {
        EXPECT_TRUE(chooser.EditVar->isEditable());
        chooser.EditVar->setEditText(QStringLiteral("Variant1"));
        chooser.BitBtn1->click();
    });
    form.SpeedButtonSave->click();
    const QString path = f.folder.filePath(QStringLiteral("TSeeTableForm.Grid.Variant1.mem"));
    // Entries are numbered from 001 in row order, unticked rows included. Titles are in code page
    // 1250, where Č is C8, í is ED and á is E1, and lines end in CR LF.
    EXPECT_EQ(readFile(path),
              "Column001Field=EvidCislo\r\nColumn001Visible=1\r\nColumn001Title=\xC8\xEDslo\r\n"
              "Column002Field=Nazev\r\nColumn002Visible=0\r\nColumn002Title=N\xE1zev\r\n"
              "Column003Field=Poznamka\r\nColumn003Visible=1\r\nColumn003Title=Pozn\xE1mka\r\n");

    // Ticks everything again, so that the restore has to untick Nazev to pass.
    form.NPlus->trigger();
    QStringList offered;
    whenShown<TTableSaverReadVarColumnsForm>([&](TTableSaverReadVarColumnsForm& chooser) {
        EXPECT_FALSE(chooser.EditVar->isEditable());
        for (int i = 0; i < chooser.EditVar->count(); ++i)
            offered << chooser.EditVar->itemText(i);
        // Index 0 is the default, which is offered although no file for it exists yet.
        chooser.EditVar->setCurrentIndex(1);
        chooser.BitBtn1->click();
    });
    form.SpeedButtonRestore->click();
    EXPECT_EQ(offered, QStringList({"{By default}", "Variant1"}));
    EXPECT_EQ(ExportFixture::texts(form),
              QStringList({"+EvidCislo:Číslo", "-Nazev:Název", "+Poznamka:Poznámka"}));

    TfrmDeleteTemplate variants;
    variants.NacistVarianty(f.defaultPath(), false);
    // This form lists files only, so the default that the chooser offered does not appear here.
    ASSERT_EQ(variants.memVariant.recordCount(), 1);
    EXPECT_EQ(variants.memVariant.value(QStringLiteral("Name")).toString(), "Variant1");
    EXPECT_TRUE(variants.memVariant.value(QStringLiteral("Path"))
                    .toString()
                    .endsWith("TSeeTableForm.Grid.Variant1.mem"));
}

TEST(ColumnVariants, LoadingFollowsTheStoredOrderSkipsLostFieldsAndStopsAtABadEntry) {
    ExportFixture f;
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    const QString lost = f.folder.filePath(QStringLiteral("TSeeTableForm.Grid.Lost.mem"));
    // The entry number is also the target row, and an entry for an unknown field still uses up its
    // number. Keys are found regardless of case. The last title is in UTF-8 here, while saving
    // writes code page 1250; reading takes both.
    writeFile(lost, "Column001Field=Gone\r\nColumn001Visible=1\r\nColumn001Title=X\r\n"
                    "column002field=Poznamka\r\nColumn002Visible=256\r\n"
                    "Column003Field=Nazev\r\nColumn003Visible=1\r\nColumn003Title=Jméno\r\n");
    whenShown<TTableSaverReadVarColumnsForm>([](TTableSaverReadVarColumnsForm& chooser) {
        chooser.EditVar->setCurrentText(QStringLiteral("Lost"));
        chooser.BitBtn1->click();
    });
    form.SpeedButtonRestore->click();
    // entry 1 names no row: row 1 stays; entry 2 moves Poznamka up, unticked (low byte 0), without a title
    EXPECT_EQ(ExportFixture::texts(form),
              QStringList({"+EvidCislo:Evidenční číslo stroje", "-Poznamka:", "+Nazev:Jméno"}));

    // Entry 1 swaps Nazev with the row in its place, so EvidCislo, Poznamka, Nazev becomes Nazev,
    // Poznamka, EvidCislo. In entry 2 the tick is not a number: reading stops there, and EvidCislo
    // keeps its tick and title, while what entry 1 changed stays.
    writeFile(f.defaultPath(), "Column001Field=Nazev\r\nColumn001Visible=0\r\nColumn001Title=N\r\n"
                               "Column002Field=EvidCislo\r\nColumn002Visible=x\r\nColumn002Title=E\r\n");
    whenShown<TTableSaverReadVarColumnsForm>(
        [](TTableSaverReadVarColumnsForm& chooser) { chooser.BtnCancel->click(); });
    form.SpeedButtonRestore->click(); // a cancelled chooser still reads the default choice
    EXPECT_EQ(ExportFixture::texts(form),
              QStringList({"-Nazev:N", "-Poznamka:", "+EvidCislo:Evidenční číslo stroje"}));
}

TEST(ColumnVariants, NamesThatWouldBecomePathsAreRefused) {
    // Refused are both kinds of slash, the parent folder, control characters including 7F, and
    // blank names.
    const QStringList refused{"../x", "a/b", "a\\b", "..", "a\tb", QString("a") + QChar(0x7F), "  "};
    for (const QString& name : refused)
        EXPECT_FALSE(IsVariantNameAllowed(name)) << name.toStdString();
    // Dots inside a name are fine, and so is a name that only begins like the text of the default.
    for (const char* name : {"Variant1", "Týdenní.přehled", "{By default}x"})
        EXPECT_TRUE(IsVariantNameAllowed(QString::fromUtf8(name))) << name;

    ExportFixture f;
    // Where the name typed below would lead: put after "TSeeTableForm.Grid.", "/../../x" climbs
    // out of the folder into its parent. A file left there is removed first, or the check would
    // find it.
    const QString outside = QFileInfo(f.folder.path()).path() + QStringLiteral("/x.mem");
    QFile::remove(outside);
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    whenShown<TTableSaverReadVarColumnsForm>([](TTableSaverReadVarColumnsForm& chooser) {
        chooser.EditVar->setEditText(QStringLiteral("/../../x"));
        chooser.BitBtn1->click();
    });
    form.SpeedButtonSave->click();
    EXPECT_EQ(f.shownTexts(), QStringList({VariantNameRefusedText()}));
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::Files), QStringList());

    // Renaming has to apply the same rule as saving, so the default gets a file to try it on.
    writeFile(f.defaultPath(), "Column001Field=Nazev\r\nColumn001Visible=1\r\nColumn001Title=N\r\n");
    TfrmDeleteTemplate variants;
    variants.NacistVarianty(f.defaultPath(), false);
    whenShown<QInputDialog>([](QInputDialog& input) {
        input.setTextValue(QStringLiteral("../../x"));
        input.accept();
    });
    variants.BitBtn1Click();
    EXPECT_EQ(f.shownTexts(), QStringList({VariantNameRefusedText(), VariantNameRefusedText()}));
    EXPECT_TRUE(QFile::exists(f.defaultPath()));
    // The refused rename leaves both the file and its record as they were.
    EXPECT_EQ(variants.memVariant.value(QStringLiteral("Name")).toString(), "{By default}");
}

TEST(ColumnVariants, SavePropertiesShowsAFailedWrite) {
    ExportFixture f;
    // A folder with the variant's file name makes the write fail. Unlike the default choice, a
    // variant saved by name reports this, with the path at the end of the message.
    QDir(f.folder.path()).mkdir(QStringLiteral("TSeeTableForm.Grid.Busy.mem"));
    TSaveTableGetColumnsForm form = f.form();
    form.show();
    whenShown<TTableSaverReadVarColumnsForm>([](TTableSaverReadVarColumnsForm& chooser) {
        chooser.EditVar->setEditText(QStringLiteral("Busy"));
        chooser.BitBtn1->click();
    });
    form.SpeedButtonSave->click();
    ASSERT_EQ(f.boxes.shown().size(), 1);
    EXPECT_EQ(f.boxes.shown()[0].icon, core::MessageIcon::Error);
    EXPECT_TRUE(f.boxes.shown()[0].text.endsWith("TSeeTableForm.Grid.Busy.mem"));
}

// Files of two forms' grids in one folder.
struct VariantFiles {
    // The name before the first dot is the form, the next one the grid, and a third one, if
    // present, the variant; without it the file is the grid's default.
    VariantFiles() {
        for (const char* name :
             {"TSeeTableForm.Grid.mem", "TSeeTableForm.Grid.Týden.mem", "TSeeTableForm.Grid.A1.mem",
              "TfrmMain.SMDBGridStroje.mem", "TfrmMain.SMDBGridStroje.Dílna.mem"})
            writeFile(folder.filePath(QString::fromUtf8(name)), "Column001Field=Nazev\r\n");
    }
    QString defaultPath() const { return folder.filePath(QStringLiteral("TSeeTableForm.Grid.mem")); }
    // Walks through all records and goes back to the first, so a following rename or delete acts
    // on that one. Of the path only the file name is kept, since the temporary folder's name
    // changes with each run.
    static QStringList listed(TfrmDeleteTemplate& form) {
        QStringList out;
        db::Dataset& mem = form.memVariant;
        for (mem.first(); !mem.eof(); mem.next())
            out << mem.value(QStringLiteral("Form")).toString() + "|" +
                       mem.value(QStringLiteral("Name")).toString() + "|" +
                       QFileInfo(mem.value(QStringLiteral("Path")).toString()).fileName();
        mem.first();
        return out;
    }
    QTemporaryDir folder;
    test::ScriptedMessageBoxes boxes;
};

TEST(DeleteTemplate, ListsTheGridsVariantsOrAllOfThem) {
    VariantFiles v;
    TfrmDeleteTemplate form;
    EXPECT_EQ(form.windowTitle(), "Rename/Delete variant:");
    form.NacistVarianty(v.defaultPath(), false);
    EXPECT_EQ(form.variant->text(), "TSeeTableForm.Grid");
    EXPECT_EQ(form.Actual->text(), "TSeeTableForm.Grid");
    // The default comes first, then the variants by name.
    EXPECT_EQ(VariantFiles::listed(form), QStringList({"TSeeTableForm|{By default}|TSeeTableForm.Grid.mem",
                                                       "TSeeTableForm|A1|TSeeTableForm.Grid.A1.mem",
                                                       "TSeeTableForm|Týden|TSeeTableForm.Grid.Týden.mem"}));
    // Column 0 is the form, which is the same in every row of one grid's list, so it is shown only
    // in the list of all.
    EXPECT_FALSE(form.DBGrid1->column(0).visible);
    // Called directly in place of opening the menu: it decides which of the two items is visible,
    // so that only the other view is offered.
    form.PopupMenu1Popup();
    EXPECT_TRUE(form.All->isVisible());
    EXPECT_FALSE(form.Actual->isVisible());

    form.All->trigger();
    EXPECT_EQ(form.variant->text(), "All my VTX variants");
    EXPECT_TRUE(form.DBGrid1->column(0).visible);
    // Forms are ordered regardless of case: by character code, TSeeTableForm would come before
    // TfrmMain.
    EXPECT_EQ(VariantFiles::listed(form), QStringList({"TfrmMain|{By default}|TfrmMain.SMDBGridStroje.mem",
                                                       "TfrmMain|Dílna|TfrmMain.SMDBGridStroje.Dílna.mem",
                                                       "TSeeTableForm|{By default}|TSeeTableForm.Grid.mem",
                                                       "TSeeTableForm|A1|TSeeTableForm.Grid.A1.mem",
                                                       "TSeeTableForm|Týden|TSeeTableForm.Grid.Týden.mem"}));
    form.PopupMenu1Popup();
    EXPECT_FALSE(form.All->isVisible());
    EXPECT_TRUE(form.Actual->isVisible());
    form.Actual->trigger();
    EXPECT_EQ(VariantFiles::listed(form).size(), 3);
    EXPECT_FALSE(form.DBGrid1->column(0).visible);
}

TEST(DeleteTemplate, RenamesTheDefaultToAVariantAndDeletesAfterAsking) {
    VariantFiles v;
    TfrmDeleteTemplate form;
    form.NacistVarianty(v.defaultPath(), false);
    ASSERT_TRUE(form.memVariant.locate({QStringLiteral("Name")}, {QStringLiteral("{By default}")}));
    QString caption, prompt;
    // A1 already exists, so the rename stops at a warning and never gets to its confirming
    // question.
    whenShown<QInputDialog>([&](QInputDialog& input) {
        caption = input.windowTitle();
        prompt = input.labelText();
        input.setTextValue(QStringLiteral("A1"));
        input.accept();
    });
    form.BitBtn1Click();
    EXPECT_EQ(caption, "{By default}");
    EXPECT_EQ(prompt, "Rename variant to");
    ASSERT_EQ(v.boxes.shown().size(), 1);
    EXPECT_EQ(v.boxes.shown()[0].text, "This file name already exists!");
    EXPECT_EQ(v.boxes.shown()[0].icon, core::MessageIcon::Warning);

    // Only this second attempt needs an answer, as "A" is free and the rename is asked about
    // first.
    v.boxes.answer({MessageButton::Yes});
    whenShown<QInputDialog>([](QInputDialog& input) {
        input.setTextValue(QStringLiteral("A"));
        input.accept();
    });
    form.BitBtn1Click();
    EXPECT_EQ(v.boxes.shown()[1].text, "Rename this variant to: \"A\" ?");
    EXPECT_FALSE(QFile::exists(v.defaultPath()));
    // Renaming the default puts the variant's name between the grid name and .mem, and the grid
    // has no default file afterwards.
    EXPECT_TRUE(QFile::exists(v.folder.filePath(QStringLiteral("TSeeTableForm.Grid.A.mem"))));
    EXPECT_EQ(form.memVariant.value(QStringLiteral("Name")).toString(), "A");

    form.memVariant.first(); // A
    v.boxes.answer({MessageButton::No});
    // Despite its name, this handler deletes the current variant after asking; No leaves the file
    // alone, and the next call asks again.
    form.BtnCancelClick();
    EXPECT_EQ(v.boxes.shown()[2].text, "Delete this variant: \"A\" ?");
    EXPECT_EQ(v.boxes.shown()[2].title, "");
    EXPECT_EQ(v.boxes.shown()[2].icon, core::MessageIcon::Question);
    EXPECT_TRUE(QFile::exists(v.folder.filePath(QStringLiteral("TSeeTableForm.Grid.A.mem"))));
    v.boxes.answer({MessageButton::Yes});
    form.BtnCancelClick();
    EXPECT_FALSE(QFile::exists(v.folder.filePath(QStringLiteral("TSeeTableForm.Grid.A.mem"))));
    EXPECT_EQ(VariantFiles::listed(form), QStringList({"TSeeTableForm|A1|TSeeTableForm.Grid.A1.mem",
                                                       "TSeeTableForm|Týden|TSeeTableForm.Grid.Týden.mem"}));
}

} // namespace
