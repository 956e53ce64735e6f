/*
 * Drives the grid as a user does, with key, mouse and wheel events sent straight to the widgets,
 * and reads the outcome from the dataset's record number, the widgets' geometry and grabbed
 * pixels. Grid and dataset share one cursor, so a press on a row shows up as a new record number.
 * Every test builds its own grid, and nothing carries over between them. Sizes and pixels are
 * measured only after the grid has been resized and shown, since the viewport's real width and the
 * row positions depend on both.
 */
#include "vtx/gridkit/TbvDBGrid.h"

#include "GridFixture.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/Structure.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <cmath>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

using BvFixture = test::GridFixtureOf<TbvDBGrid>;

// The event is delivered before the call returns, so the caller can check the result on the next
// line without running the event loop.
void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// The position is relative to the viewport, as visualRect gives it. No button is held, so the grid
// sees plain hovering and not a drag.
void moveMouse(TbvDBGrid& grid, const QPoint& at) {
    QMouseEvent event(QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &event);
}

// A grid whose viewport is exactly its own width: no frame, no indicator, no scroll bars.
void plainViewport(TbvDBGrid& grid) {
    // Tests that work out widths or pixels rely on this: after resize(600, 200) the columns really
    // have 600 pixels. An automatic vertical scroll bar would take its share as soon as the rows
    // overflowed.
    grid.setFrameShape(QFrame::NoFrame);
    grid.setOption(core::DatasetGrid::Indicator, false);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TEST(TbvDBGrid, PropertiesKeepTheirDefaultsAndClamps) {
    BvFixture f;
    EXPECT_EQ(f.grid.MaxColumnWidth(), 500);
    EXPECT_EQ(f.grid.StrippedColor(), 0xF4F7F4);
    EXPECT_EQ(f.grid.CellHeights(), 100);
    EXPECT_EQ(f.grid.HintInterval(), 5000);
    EXPECT_TRUE(f.grid.HintCells());
    EXPECT_TRUE(f.grid.RowSizing());
    EXPECT_TRUE(f.grid.ColMoving());
    EXPECT_EQ(f.grid.CellLayout(), tlCenter);
    // Setting 1 gives 2 and a negative number gives 0, which is also kept as it is; 4 passes
    // unchanged.
    const struct {
        int set;
        int stripes;
    } stripes[] = {{1, 2}, {-3, 0}, {0, 0}, {4, 4}};
    for (const auto& c : stripes) {
        f.grid.setStrippedRows(c.set);
        EXPECT_EQ(f.grid.StrippedRows(), c.stripes) << c.set;
    }
    // Both sizes have a lower limit of 1, so neither zero nor a negative number can get through.
    f.grid.setCellHeights(0);
    EXPECT_EQ(f.grid.CellHeights(), 1);
    f.grid.setTitleMinHeight(-5);
    EXPECT_EQ(f.grid.TitleMinHeight(), 1);
}

TEST(TbvDBGrid, FrozenColumnsKeepTheKeysAndTheSelectionToTheRest) {
    BvFixture f;
    f.grid.addColumn(QStringLiteral("Poznamka"));
    f.grid.addColumn(QStringLiteral("Zruseno"));
    f.grid.show();
    // With the two added columns the grid has five, numbered 0 to 4. Freezing three leaves 3 and 4
    // for the selection, so asking for 0 lands on 3.
    f.grid.setFixedCols(3);
    f.grid.setSelectedIndex(0);
    EXPECT_EQ(f.grid.SelectedIndex(), 3) << "never among the frozen columns";
    // The selection starts from the last column again before Home and before Ctrl+Left, otherwise
    // a key that did nothing would pass too.
    f.grid.setCurrentIndex(f.grid.model()->index(0, 4));
    press(f.grid, Qt::Key_Home);
    EXPECT_EQ(f.grid.SelectedIndex(), 3);
    press(f.grid, Qt::Key_Left);
    EXPECT_EQ(f.grid.SelectedIndex(), 3) << "Left stops at the first scrollable column";
    f.grid.setCurrentIndex(f.grid.model()->index(0, 4));
    press(f.grid, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(f.grid.SelectedIndex(), 3);
    // Of five columns at most four can be frozen, so 9 becomes 4 and one column is left for the
    // selection.
    f.grid.setFixedCols(9);
    EXPECT_EQ(f.grid.fixedCols(), 4) << "at most all columns but one";
}

TEST(TbvDBGrid, WheelAndFrozenCellsMoveTheRecord) {
    BvFixture f;
    f.grid.resize(600, 300);
    f.grid.show();
    f.grid.setFixedCols(1);
    // An angle of -120 is one notch of an ordinary wheel turned down, and it moves the record by
    // one, from 0 to 1.
    QWheelEvent down(QPointF(20, 20), f.grid.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.grid.viewport(), &down);
    EXPECT_EQ(f.dataset->recNo(), 1);
    // Record numbers count from 0 like the model's rows, so a press in row 3 must give record 3
    // although its column is frozen and cannot be selected.
    const QRect frozen = f.grid.visualRect(f.grid.model()->index(3, 0));
    QMouseEvent click(QEvent::MouseButtonPress, frozen.center(),
                      f.grid.viewport()->mapToGlobal(frozen.center()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(f.grid.viewport(), &click);
    EXPECT_EQ(f.dataset->recNo(), 3);
}

TEST(TbvDBGrid, RowHeightsFollowThePercentage) {
    BvFixture f;
    f.grid.show();
    const int base = f.grid.baseHeight();
    f.grid.setCellHeights(150);
    // nearbyint rounds halves to the even number: a base of 15 gives 22.5 and so 22, not 23. The
    // expectation must round the same way as the grid.
    EXPECT_EQ(f.grid.verticalHeader()->defaultSectionSize(), int(std::nearbyint(base * 1.5)));
    // Sizing one row sets the percentage for all of them: twice the base reads back as 200, and
    // row 3, which nobody touched, has the new height as well.
    f.grid.verticalHeader()->resizeSection(0, 2 * base); // as the user sizes a row
    EXPECT_EQ(f.grid.CellHeights(), 200);
    EXPECT_EQ(f.grid.rowHeight(3), 2 * base);
}

TEST(TbvDBGrid, AutoSizeStretchesTheColumnsUpToTheMaximalWidth) {
    const struct {
        int available;
        int first;
        int second;
    } cases[] = {{600, 200, 400}, {1200, 400, 500}};
    // The columns start at 100 and 200, together 300. In 600 pixels both double to 200 and 400. In
    // 1200 the factor is 4, but 800 is cut to the maximal width of 500, and the 300 pixels left
    // over are not given to the first column.
    for (const auto& c : cases) {
        BvFixture f;
        plainViewport(f.grid);
        f.grid.removeColumn(2);
        for (int i = 0; i < 2; ++i) {
            core::GridColumn column = f.grid.column(i);
            column.width = 100 * (i + 1);
            f.grid.setColumn(i, column);
        }
        f.grid.resize(c.available, 200);
        f.grid.show();
        // The expected widths hold only for exactly this viewport, so the case stops here if the
        // window came out at another size.
        ASSERT_EQ(f.grid.viewport()->width(), c.available);
        f.grid.setAutoSizeColumns(true);
        EXPECT_EQ(f.grid.columnWidth(0), c.first) << c.available;
        EXPECT_EQ(f.grid.columnWidth(1), c.second) << c.available;
    }
}

TEST(TbvDBGrid, CellHintOnlyWhenEvenTheWrappedTextDoesNotFit) {
    BvFixture f;
    // The long name goes into the first record through the normal edit and post, so the grid shows
    // it in row 0.
    f.dataset->first();
    f.dataset->edit();
    f.dataset->setValue(QStringLiteral("Nazev"),
                        QStringLiteral("Hydraulický lis s dlouhým názvem pro lisovnu"));
    f.dataset->post();
    f.grid.resize(600, 400);
    f.grid.show();
    core::GridColumn nazev = f.grid.column(1);
    // At 60 pixels the name does not fit even when wrapped within the normal row height, which is
    // the condition for the hint.
    nazev.width = 60;
    f.grid.setColumn(1, nazev);
    const QPoint cell = f.grid.visualRect(f.grid.model()->index(0, 1)).center();
    moveMouse(f.grid, cell);
    EXPECT_TRUE(f.grid.isHintShown());
    // The point holds the column first and then the row, so this is column 1 of row 0.
    EXPECT_EQ(f.grid.hintedCell(), QPoint(1, 0));
    // The label is hidden by hand and the mouse moves by one pixel within the cell. The hint stays
    // away because the grid remembers which cell it was shown for.
    f.grid.findChild<QLabel*>(QStringLiteral("CellHint"))->hide();
    moveMouse(f.grid, cell + QPoint(1, 0));
    EXPECT_FALSE(f.grid.isHintShown()) << "the same cell does not show it again";

    f.grid.setCellHeights(2000); // rows tall enough for the wrapped text
    // The mouse visits another cell first. Coming straight back to the same cell would show no
    // hint whatever its height, and the last check would prove nothing. The positions are asked
    // for again because the taller rows have moved the centres.
    moveMouse(f.grid, f.grid.visualRect(f.grid.model()->index(0, 0)).center());
    moveMouse(f.grid, f.grid.visualRect(f.grid.model()->index(0, 1)).center());
    EXPECT_FALSE(f.grid.isHintShown());
}

TEST(TbvDBGrid, OuterHorizontalEdgesAreSunken) {
    BvFixture f;
    plainViewport(f.grid);
    // Grid lines, the selection and the current cell would all paint over the pixels examined
    // below, so they are removed before the picture is taken.
    f.grid.setOption(core::DatasetGrid::RowLines, false);
    f.grid.setOption(core::DatasetGrid::ColLines, false);
    f.grid.setLines3dH(c3dOUTER);
    f.grid.resize(400, 200);
    f.grid.show();
    f.grid.clearSelection();
    f.grid.selectionModel()->clearCurrentIndex();
    const QImage image = f.grid.viewport()->grab().toImage();
    // Ten pixels inside the column keeps clear of its left border, so the colour found there can
    // only come from a horizontal edge.
    const int x = f.grid.columnViewportPosition(1) + 10;
    const QRgb dark = f.grid.palette().color(QPalette::Dark).rgb();
    const QRgb light = f.grid.palette().color(QPalette::Light).rgb();
    EXPECT_EQ(image.pixel(x, f.grid.rowViewportPosition(2)), dark) << "top edge of a lower row";
    // The bottom edge is the row's last pixel line: a row at 40 that is 20 high ends at 59.
    EXPECT_EQ(image.pixel(x, f.grid.rowViewportPosition(2) + f.grid.rowHeight(2) - 1), light);
    EXPECT_NE(image.pixel(x, 0), dark) << "no top edge on the first row";
    // Five pixels below the top edge the column's left border must not be dark, because only
    // horizontal edges were switched on.
    EXPECT_NE(image.pixel(f.grid.columnViewportPosition(1), f.grid.rowViewportPosition(2) + 5), dark)
        << "no vertical edges";
}

// Only the rows on the screen are read: opening, Ctrl+End, stripes, hints and automatic widths on a large
// table read a few chunks.
TEST(TbvDBGrid, ReadsOnlyTheRowsOnTheScreen) {
    QTemporaryDir folder;
    auto database = db::Database::openSqliteFile(folder.filePath(QStringLiteral("stroje.db")));
    const db::TableDef& stroje = db::Catalogue::local().require(QStringLiteral("m_Stroje"));
    db::createTable(*database, stroje);
    // One statement: the rows come from the engine itself, quickly.
    database->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                       "INSERT INTO m_Stroje (EvidCislo, Nazev) SELECT printf('S%06d', i), 'Stroj ' || i "
                       "FROM n"));
    db::Dataset dataset(*database, stroje);
    // The index fixes the order, so the record numbers follow the generated numbers and the last
    // record is 99999.
    dataset.setIndexName(QStringLiteral("byEvidCisloAsc"));
    int rowsRead = 0;
    dataset.addCalculatedField(QStringLiteral("NazevCalc"), QMetaType::QString);
    // The calculated field is there for counting: its handler runs for the rows the dataset works
    // out, so the counter shows how many were really read.
    dataset.setCalcFieldsHandler([&rowsRead](db::Dataset&) { ++rowsRead; });
    dataset.open();

    TbvDBGrid grid;
    grid.setDataset(dataset, {{QStringLiteral("EvidCislo"), QStringLiteral("Evid. číslo")},
                              {QStringLiteral("Nazev"), QStringLiteral("Název")},
                              {QStringLiteral("NazevCalc"), QStringLiteral("Název (vypočtený)")}});
    grid.setSaverEnabled(false);
    grid.setStrippedRows(2);
    grid.setAutoSizeColumns(true);
    grid.resize(800, 600);
    grid.show();
    // Pending layout and paint work must finish here, so that whatever rows it reads are counted.
    // The grab then forces a full paint even where no window is exposed.
    QApplication::processEvents();
    grid.viewport()->grab();
    press(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dataset.recNo(), 99999);
    grid.viewport()->grab();
    moveMouse(grid, grid.visualRect(grid.currentIndex()).center());
    // The limit is 1024 of 100000 rows for both ends of the table together. Measuring all texts
    // for the automatic widths, or walking to the end row by row, would exceed it at once.
    EXPECT_LE(rowsRead, 4 * 256) << "a few chunks of 256 rows";
}

} // namespace

namespace {

// Frozen columns stay at the left edge while the others scroll sideways; a press on one moves the record.
TEST(FrozenColumns, StayInPlaceWhileTheRestScrolls) {
    test::GridFixture f;
    f.grid.addColumn(QStringLiteral("Poznamka"));
    // Four columns of 120 make 480 pixels in a grid 300 wide, so there is something to scroll.
    for (int i = 0; i < 4; ++i) {
        core::GridColumn column = f.grid.column(i);
        column.width = 120;
        f.grid.setColumn(i, column);
    }
    f.grid.resize(300, 200);
    f.grid.show();
    // The frozen columns are drawn by a second table view, found by its object name. It exists
    // from the start and is merely hidden while nothing is frozen.
    auto* frozen = f.grid.findChild<QTableView*>(QStringLiteral("FrozenColumns"));
    ASSERT_TRUE(frozen);
    EXPECT_FALSE(frozen->isVisible());
    f.grid.setFixedCols(1);
    f.grid.horizontalScrollBar()->setValue(f.grid.horizontalScrollBar()->maximum());
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->width(), 120);
    // The view starts right of the frame and the row indicator, even with the grid scrolled fully
    // to the right.
    EXPECT_EQ(frozen->x(), f.grid.frameWidth() + f.grid.verticalHeader()->width());
    // The second view has the same columns as the grid and hides those that are not frozen.
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_TRUE(frozen->isColumnHidden(1));
    // The press goes to the second view's own viewport, in its coordinates, and must still move
    // the shared record.
    const QPoint cell = frozen->visualRect(frozen->model()->index(3, 0)).center();
    QMouseEvent click(QEvent::MouseButtonPress, cell, frozen->viewport()->mapToGlobal(cell), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frozen->viewport(), &click);
    EXPECT_EQ(f.dataset->recNo(), 3);
    f.grid.setFixedCols(0);
    EXPECT_FALSE(frozen->isVisible());
}

} // namespace

namespace {

TEST(TbvDBGrid, OwnerSetsCellColoursAndTheGridSavesWhenItGoes) {
    test::GridFixture f; // for its rows and folder
    auto grid = std::make_unique<TbvDBGrid>();
    grid->setObjectName(QStringLiteral("grdTable"));
    grid->setOwnerClassName(QStringLiteral("TSeeTableForm"));
    grid->layoutSaver().Folder = f.folder.path();
    grid->setDataset(*f.dataset, {{QStringLiteral("EvidCislo"), QStringLiteral("Číslo")},
                                  {QStringLiteral("Nazev"), QStringLiteral("Název")}});
    grid->setOnGetCellParams([](const QString& field, core::GridFont&, int& background, bool highlight) {
        if (field == QLatin1String("Nazev") && !highlight)
            background = 0x0000FF; // red
    });
    grid->resize(400, 200);
    grid->show();
    grid->Loaded();
    // Without a selection no cell counts as highlighted, so the handler colours the whole column.
    grid->selectionModel()->clear();
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    // Three pixels in from the corner is background, clear of the text.
    EXPECT_EQ(QColor(image.pixel(cell.left() + 3, cell.top() + 3)), QColor(Qt::red));

    // The name is made of the owner's class name, the grid's object name and the extension.
    const QString layout = f.folder.filePath(QStringLiteral("TSeeTableForm.grdTable.grd"));
    EXPECT_FALSE(QFile::exists(layout));
    // Destroying the grid writes the layout. The fixture's dataset is still alive then, and the
    // check before this line shows that nothing was written earlier.
    grid.reset();
    const QByteArray saved = test::GridFixture::readFile(layout);
    EXPECT_TRUE(saved.startsWith("CELLHeights=100\r\nColumn000= Field=EvidCislo, ID=0, Column="));
}

} // namespace

namespace {

// Each title takes its column's title colour; frozen, the last frozen column's title covers all of them.
TEST(TbvDBGrid, TitlesTakeTheirColoursAndTheLastFrozenOneSpansTheFrozenColumns) {
    BvFixture f;
    const QColor colours[] = {Qt::red, Qt::blue, Qt::green};
    for (int i = 0; i < 3; ++i) {
        core::GridColumn column = f.grid.column(i);
        column.width = 150;
        // Red sits in the lowest byte and blue in the highest, the reverse of Qt's order: blue
        // becomes 255 shifted by 16, which is 16711680.
        column.titleColor = int(colours[i].red() | colours[i].green() << 8 | colours[i].blue() << 16);
        f.grid.setColumn(i, column);
    }
    f.grid.resize(600, 200);
    f.grid.show();
    const auto titleColourAt = [](QHeaderView* titles, int x) {
        return QColor(titles->grab().toImage().pixel(x, titles->height() / 2));
    };
    QHeaderView* titles = f.grid.horizontalHeader();
    // At 140 of 150 pixels the sample lies near the title's right end, away from its text.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(titleColourAt(titles, titles->sectionViewportPosition(i) + 140), colours[i]) << i;

    // Two frozen columns of 150 make a header of 300, so 140 lies over the first and 290 over the
    // second. Both must show the second title's colour.
    f.grid.setFixedCols(2);
    QHeaderView* frozen = f.grid.findChild<QTableView*>(QStringLiteral("FrozenColumns"))->horizontalHeader();
    EXPECT_EQ(titleColourAt(frozen, 140), colours[1]) << "the second title spans the first column";
    EXPECT_EQ(titleColourAt(frozen, 290), colours[1]);
    // Only the first column's area is painted here. The spanning title has to be drawn then too,
    // although its own column lies outside that area.
    const QImage first = frozen->grab(QRect(0, 0, 150, frozen->height())).toImage();
    EXPECT_EQ(QColor(first.pixel(140, frozen->height() / 2)), colours[1]) << "also when repainted alone";
    f.grid.setFixedCols(1);
    EXPECT_EQ(titleColourAt(frozen, 140), colours[0]);
}

} // namespace

namespace {

// A screen draws cells itself: both handlers see each cell on the screen with its field, record and state,
// the column handler after the data cell handler; without default drawing the grid leaves the cell to them.
TEST(TbvDBGrid, ScreensDrawCellsThemselves) {
    BvFixture f;
    f.grid.setFixedCols(1);
    f.grid.setOnGetCellParams([](const QString&, core::GridFont&, int& background, bool highlight) {
        if (!highlight)
            background = 0x0000FF; // red
    });
    QStringList order;
    QMap<QString, TGridDrawState> states;
    f.grid.setOnDrawDataCell([&](QPainter& canvas, const QRect&, const QString& field,
                                 const QModelIndex& cell, TGridDrawState state) {
        // The brush already carries the cell's background when the handler is called: the
        // highlight for a selected cell, otherwise the red set by the handler above.
        EXPECT_EQ(canvas.brush().color(),
                  state & gdSelected ? QColor(core::colourOf(core::colour::clHighlight)) : QColor(Qt::red));
        order << QStringLiteral("data %1 %2").arg(field, cell.data().toString());
        // The key is the field name followed by the row, such as Nazev2. A repaint overwrites the
        // entry with the latest state.
        states[field + QString::number(cell.row())] = state;
    });
    f.grid.setOnDrawColumnCell([&](QPainter& canvas, const QRect& rect, const core::GridColumn& column,
                                   const QModelIndex& cell, TGridDrawState) {
        order << QStringLiteral("column %1 %2").arg(column.fieldName, cell.data().toString());
        if (column.fieldName == QLatin1String("Nazev") && cell.row() == 2)
            canvas.fillRect(rect, Qt::magenta);
    });
    f.grid.resize(600, 300);
    f.grid.show();
    const QRect nazev = f.grid.visualRect(f.grid.model()->index(2, 1));
    const QRect umisteni = f.grid.visualRect(f.grid.model()->index(2, 2));
    QImage image = f.grid.viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(nazev.center())), QColor(Qt::magenta));
    EXPECT_EQ(QColor(image.pixel(umisteni.left() + 3, umisteni.top() + 3)), QColor(Qt::red));
    // Rows count from 0 and the names from 1, so row 2 holds Stroj 3. The very next entry must be
    // the column handler's for the same cell.
    const qsizetype data = order.indexOf(QStringLiteral("data Nazev Stroj 3"));
    ASSERT_GE(data, 0);
    EXPECT_EQ(order.value(data + 1), QStringLiteral("column Nazev Stroj 3"));
    // A frozen cell has the fixed flag and nothing else, an ordinary one no flag at all. The
    // current cell is in column 1 because column 0 is frozen.
    EXPECT_EQ(states.value(QStringLiteral("EvidCislo2")), TGridDrawState(gdFixed));
    EXPECT_EQ(states.value(QStringLiteral("Nazev2")), TGridDrawState());
    EXPECT_TRUE(states.value(QStringLiteral("Nazev0")) & gdSelected) << "the current cell";

    // The handlers still run, so magenta remains in the cell they fill. The neighbour loses its
    // red, because that fill was the grid's own work.
    f.grid.setDefaultDrawing(false);
    image = f.grid.viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(nazev.center())), QColor(Qt::magenta));
    EXPECT_NE(QColor(image.pixel(umisteni.left() + 3, umisteni.top() + 3)), QColor(Qt::red))
        << "the grid fills no cell itself";
}

} // namespace
