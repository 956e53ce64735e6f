#include "NoDetectionDialog.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/fieldclient/FieldClient.h"
#include "vtx/fieldclient/NastaveniSpojeni.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TabStroje.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/gridkit/TColEditForm.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

// The wired program as main builds it, on a working copy of its own; a central server name is stored, so the
// start does not look for the central database. Never shown: the first show would ask for a login.
struct Program {
    QTemporaryDir data;
    RegistryKey program{kKlicKivoVTX};
    RegistryKey databases{QStringLiteral("\\Software\\Qorv\\Databases")};
    test::ScriptedMessageBoxes boxes;
    test::NoDetectionDialog chooser;
    StartupOptions options;
    std::unique_ptr<FieldClient> client;

    Program() {
        databases.writeString(QStringLiteral("DataDir"), data.path());
        program.writeString(QStringLiteral("ServerName2"), QStringLiteral("127.0.0.1"));
    }
    ~Program() {
        client.reset();
        program.remove(QStringLiteral("ServerName2"));
        databases.remove(QStringLiteral("DataDir"));
    }
    TfrmMain& start() {
        client = std::make_unique<FieldClient>();
        // The first start lists the tables it made; the user closes the listing.
        QTimer listing;
        listing.setInterval(5);
        QObject::connect(&listing, &QTimer::timeout, [] {
            if (auto* shown = qobject_cast<TfrmVypis*>(QApplication::activeModalWidget()))
                shown->accept();
        });
        listing.start();
        client->create(options, chooser);
        return *client->mainForm();
    }
    // The program ends: the form goes with every screen.
    void close() { client.reset(); }
    // Boxes apart from the note of the first start that it made the working copy's tables.
    QStringList boxesShown() const {
        QStringList texts;
        for (const auto& shown : boxes.shown())
            if (shown.title != QLatin1String("KivoVTX - upgrade"))
                texts << shown.title + QStringLiteral(": ") + shown.text;
        return texts;
    }
    void menu(const char* button) {
        TfrmMain& form = *client->mainForm();
        form.showMenuPanel();
        QTest::mouseClick(form.Panel->button(QLatin1String(button)), Qt::LeftButton);
        QCoreApplication::processEvents(); // the screen's turn of the event loop ends
    }
    core::DatasetGrid& grid(const char* name) {
        auto* grid = client->mainForm()->findChild<core::DatasetGrid*>(QLatin1String(name));
        if (!grid)
            throw std::runtime_error(name);
        return *grid;
    }
    // "Grid editor" from the grid's menu; edit runs in the open editor, which is then confirmed.
    void editLayout(const char* gridName, const std::function<void(gridkit::TColEditForm&)>& edit) {
        QTimer::singleShot(0, [edit] {
            auto* editor = qobject_cast<gridkit::TColEditForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            edit(*editor);
            QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
        });
        QMenu* menu = grid(gridName).popupMenu();
        ASSERT_TRUE(menu);
        menu->actions().constLast()->trigger();
    }
};

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void setCell(gridkit::TColEditForm& editor, int row, int column, const QString& text) {
    editor.SGFields->item(row, column)->setText(text);
}

// A grid whose screen was not opened holds nothing of its layout: the file stays as it is, byte for byte,
// and no file is made for a grid that has none. A list that its screen fills at the start writes what it
// shows, and from then on the same bytes at every close.
TEST(ListLayouts, AScreenNotOpenedLeavesItsLayoutFileAsItIs) {
    const QByteArray stored = "FixedCols=1\r\nColumn000= Field=Nazev, ID=0, Column=Jméno, Width=90, "
                              "Visible=1, AlignMent=0, ReadOnly=0, Title_AlignMent=0\r\n";
    const QLatin1String withoutFile("SMDBGridInvRd");
    for (const ListGrid& g : kListGrids)
        QFile::remove(layoutFile(g.grid));
    QDir().mkpath(gridFolder());
    for (const ListGrid& g : kListGrids) {
        if (QLatin1String(g.grid) == withoutFile)
            continue;
        QFile file(layoutFile(g.grid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    Program p;
    TfrmMain& form = p.start();
    QStringList made; // the grids whose screens made their columns at the start
    for (const ListGrid& g : kListGrids)
        if (auto* grid = form.findChild<core::DatasetGrid*>(QLatin1String(g.grid));
            grid && !grid->columns().isEmpty())
            made << QLatin1String(g.grid);
    p.close();
    QMap<QString, QByteArray> first;
    for (const ListGrid& g : kListGrids) {
        SCOPED_TRACE(g.grid);
        first[QLatin1String(g.grid)] = fileBytes(layoutFile(g.grid));
        if (made.contains(QLatin1String(g.grid)))
            EXPECT_TRUE(fileBytes(layoutFile(g.grid)).startsWith("FixedCols=1\r\nColumn000= Field="));
        else if (QLatin1String(g.grid) == withoutFile)
            EXPECT_FALSE(QFile::exists(layoutFile(g.grid)));
        else
            EXPECT_EQ(fileBytes(layoutFile(g.grid)), stored);
    }
    EXPECT_LT(made.size(), 9) << "most lists are made when their screens are first shown";
    p.start();
    p.close();
    for (const ListGrid& g : kListGrids)
        EXPECT_EQ(fileBytes(layoutFile(g.grid)), first[QLatin1String(g.grid)]) << g.grid;
    EXPECT_EQ(p.boxesShown(), QStringList());
}

// The layouts made in the grid editor come back at the next start whether the screen is opened then or
// not, and a close writes what the user last saw.
TEST(ListLayouts, EditorChangesSurviveRestartsWithTheScreenOpenedOrNot) {
    const struct {
        const char* grid;
        const char* button;
    } screens[] = {{"SMDBGridPlan", "btnPlan"}, {"SMDBGridStroje", "btnStroje"}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.grid);
        QFile::remove(layoutFile(s.grid));
        Program p;
        p.start();
        p.menu(s.button);
        const QString field = p.grid(s.grid).column(0).fieldName;
        const QString hidden = p.grid(s.grid).column(2).fieldName;
        p.editLayout(s.grid, [](gridkit::TColEditForm& editor) {
            setCell(editor, 0, gridkit::TColEditForm::colTitle, QStringLiteral("Stroj č."));
            setCell(editor, 0, gridkit::TColEditForm::colWidth, QStringLiteral("80"));
            setCell(editor, 2, gridkit::TColEditForm::colVisible, QStringLiteral("No"));
        });
        p.close();
        const QByteArray edited = fileBytes(layoutFile(s.grid));
        EXPECT_TRUE(
            edited.contains(toCp1250(QStringLiteral("Column000= Field=%1, ID=0, Column=Stroj č., Width=80, "
                                                    "Visible=1, AlignMent=0")
                                         .arg(field))))
            << edited.toStdString();
        EXPECT_TRUE(edited.contains(toCp1250(QStringLiteral("Column002= Field=%1, ID=2, ").arg(hidden))));

        p.start();
        p.close();
        EXPECT_EQ(fileBytes(layoutFile(s.grid)), edited) << "not opened";

        TfrmMain& form = p.start();
        p.menu(s.button);
        const core::DatasetGrid& grid = p.grid(s.grid);
        EXPECT_EQ(grid.column(0).caption, QStringLiteral("Stroj č."));
        EXPECT_EQ(grid.column(0).width, 80);
        EXPECT_FALSE(grid.column(2).visible);
        EXPECT_EQ(&form, p.client->mainForm());
        p.close();
        EXPECT_EQ(fileBytes(layoutFile(s.grid)), edited) << "opened, nothing changed";
        EXPECT_EQ(p.boxesShown(), QStringList());
    }
}

// The inventory-only installation shows the machines as a tree titled by the list's columns: the titles
// changed through "Změnit názvy hlaviček sloupců" are the tree's after a restart too.
TEST(ListLayouts, TheInventoryOnlyTreeKeepsTheTitlesGivenThroughTheListsEditor) {
    QFile::remove(layoutFile("SMDBGridStroje"));
    QFile::remove(gridFolder() + QStringLiteral("/StrojeHier.grd"));
    Program p;
    const auto start = [&p] {
        TfrmMain& form = p.start();
        form.Instalace.JenInventura = true;
        form.Instalace.AdrKod = QStringLiteral("200027");
        p.menu("btnStroje");
        return form.findChild<TabStroje*>();
    };
    TabStroje* stroje = start();
    ASSERT_TRUE(stroje);
    const int nazev = [&] {
        const QList<core::GridColumn>& columns = stroje->SMDBGridStroje->columns();
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].fieldName == QLatin1String("Nazev"))
                return i;
        return -1;
    }();
    ASSERT_GE(nazev, 0);
    QTimer::singleShot(0, [nazev] {
        auto* editor = qobject_cast<gridkit::TColEditForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        setCell(*editor, nazev, gridkit::TColEditForm::colTitle, QStringLiteral("Majetek"));
        QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
    });
    emit stroje->SMDBGridStrojeHier->pmHier->aboutToShow();
    ASSERT_TRUE(stroje->SMDBGridStrojeHier->Zmnitnzvy1->isVisible());
    stroje->SMDBGridStrojeHier->Zmnitnzvy1->trigger();
    const auto treeTitle = [](TabStroje& s) {
        for (const SloupecStromu& c : s.SMDBGridStrojeHier->sloupce())
            if (c.pole == QLatin1String("Nazev"))
                return c.titulek;
        return QString();
    };
    EXPECT_EQ(treeTitle(*stroje), QStringLiteral("Majetek"));
    p.close();
    stroje = start();
    EXPECT_EQ(treeTitle(*stroje), QStringLiteral("Majetek"));
    EXPECT_EQ(stroje->SMDBGridStroje->column(nazev).caption, QStringLiteral("Majetek"));
}

// A "Gridy" folder that cannot be written fails every saver that writes at the close alike: one box names
// them all.
TEST(ListLayouts, AnUnwritableFolderGivesOneBoxAtTheClose) {
    Program p;
    p.start();
    p.menu("btnPlan");
    p.menu("btnStroje");
    const QString folder = gridFolder();
    const QString aside = folder + QStringLiteral(".aside");
    QDir(aside).removeRecursively();
    ASSERT_TRUE(QDir().rename(folder, aside));
    {
        QFile blocker(folder); // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    p.close();
    QFile::remove(folder);
    QDir().rename(aside, folder);
    ASSERT_EQ(p.boxesShown().size(), 1) << p.boxesShown().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.boxesShown()[0].startsWith(QStringLiteral("Error: ")));
    EXPECT_TRUE(p.boxesShown()[0].contains(QStringLiteral("SMDBGridPlan")));
    EXPECT_TRUE(p.boxesShown()[0].contains(QStringLiteral("SMDBGridStroje")));
}

} // namespace
