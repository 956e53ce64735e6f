#include "NoDetectionDialog.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

struct ListGrid {
    const char* saver;
    const char* grid;
    const char* sheet;
};
const ListGrid kListGrids[] = {
    {"DBGridSaver1", "SMDBGridStroje", "TabStroje"},
    {"DBGridSaver2", "SMDBGridUlozeneHlas", "TabUlozeneHlas"},
    {"DBGridSaver3", "SMDBGridNevyrHlas", "TabNevyrizeneHlas"},
    {"DBGridSaver4", "SMDBGridMatCis", "TabMatCis"},
    {"DBGridSaver5", "SMDBGridPlan", "TabPlan"},
    {"DBGridSaver6", "SMDBGridInvRd", "TabInventura"},
    {"DBGridSaver7", "SMDBGridInvHl", "TabInventuraNeukoncena"},
    {"DBGridSaver8", "SMDBGridPrevodka", "tabPrevodka"},
    {"DBGridSaver9", "SMDBGridInvPoriz", "TabInvPoriz"},
};

QString layoutFile(const char* grid) {
    return gridFolder() + QStringLiteral("/TfrmMain.") + QLatin1String(grid) + QStringLiteral(".grd");
}

// The screens that hold the list grids put their pages on the main form; each saver binds to its grid,
// offers "Grid editor" in its menu, and writes its layout while the form goes, before anything of it is gone.
TEST(MainFormGridSavers, BindToTheirGridsAddTheEditorItemAndWriteBeforeTheFormGoes) {
    for (const ListGrid& g : kListGrids)
        QFile::remove(layoutFile(g.grid));
    test::NoDetectionDialog chooser;
    test::ScriptedMessageBoxes boxes;
    TPrihlaseni prihlaseni;
    auto form = std::make_unique<TfrmMain>(StartupOptions{}, chooser, prihlaseni);
    QMenu pmDelInv;
    pmDelInv.addAction(QStringLiteral("Smazat inventuru"));
    for (const ListGrid& g : kListGrids) {
        EXPECT_EQ(form->DBGridSavers.saver(QLatin1String(g.saver))->ThisGrid(), nullptr) << "no screen yet";
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(g.sheet));
        auto* grid = new core::DatasetGrid(page);
        grid->setObjectName(QLatin1String(g.grid));
        grid->addColumn(QStringLiteral("Kod"));
        grid->addColumn(QStringLiteral("Nazev"));
        if (QLatin1String(g.grid) == QLatin1String("SMDBGridInvHl"))
            grid->setPopupMenu(&pmDelInv);
        (new QVBoxLayout(page))->addWidget(grid);
        form->PageControl1->replaceSheet(QLatin1String(g.sheet), page);
    }
    for (const ListGrid& g : kListGrids) {
        SCOPED_TRACE(g.grid);
        auto* grid = form->findChild<core::DatasetGrid*>(QLatin1String(g.grid));
        EXPECT_EQ(form->DBGridSavers.saver(QLatin1String(g.saver))->ThisGrid(), grid);
        ASSERT_TRUE(grid->popupMenu());
        EXPECT_EQ(grid->popupMenu()->actions().last()->text(), QStringLiteral("Grid editor"));
    }
    const QList<QAction*> invHl = pmDelInv.actions();
    ASSERT_EQ(invHl.size(), 3);
    EXPECT_EQ(invHl[0]->text(), QStringLiteral("Smazat inventuru"));
    EXPECT_TRUE(invHl[1]->isSeparator());

    auto* stroje = form->findChild<core::DatasetGrid*>(QStringLiteral("SMDBGridStroje"));
    core::GridColumn column = stroje->column(1);
    column.caption = QStringLiteral("Název stroje");
    stroje->setColumn(1, column);
    form.reset();
    for (const ListGrid& g : kListGrids)
        EXPECT_TRUE(QFile::exists(layoutFile(g.grid))) << g.grid;
    QFile file(layoutFile("SMDBGridStroje"));
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(file.readAll().contains("Column001= Field=Nazev, ID=1, Column=N\xe1zev stroje, Width="));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A layout changed once is there again at the next start.
TEST(MainFormGridSavers, LayoutSurvivesARestart) {
    test::NoDetectionDialog chooser;
    TPrihlaseni prihlaseni;
    const auto start = [&](const std::function<void(core::DatasetGrid&)>& use) {
        TfrmMain form(StartupOptions{}, chooser, prihlaseni);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabPlan"));
        auto* grid = new core::DatasetGrid(page);
        grid->setObjectName(QStringLiteral("SMDBGridPlan"));
        grid->addColumn(QStringLiteral("Datum"));
        grid->addColumn(QStringLiteral("Stroj"));
        form.PageControl1->replaceSheet(QStringLiteral("TabPlan"), page);
        use(*grid);
    };
    QFile::remove(layoutFile("SMDBGridPlan"));
    start([](core::DatasetGrid& grid) { grid.moveColumn(1, 0); });
    start([](core::DatasetGrid& grid) { EXPECT_EQ(grid.column(0).fieldName, QStringLiteral("Stroj")); });
}

} // namespace
