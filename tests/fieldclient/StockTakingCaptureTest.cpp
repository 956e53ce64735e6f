// The stock-taking capture screen: opening, scanning, the grid's editors, closing and its push through the
// main form (central database on the test cluster).

#include "SynchTerminal.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkySklad.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TabInvPoriz.h"
#include "vtx/fieldclient/ZapisObrazovky.h"
#include "vtx/testsupport/TableRows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// A terminal of the storekeeper SKLAD with two stores: S1 with locations A1 and A2, S2 with B1; materials M1
// and M2. The store question is answered from `stores` (nothing left: cancelled).
struct CaptureTerminal : test::SynchTerminal {
    TDMsklad dm{prihlaseni};
    // Both pointers stay null until the constructor has bound the data module; tab is taken from
    // screens, so it can only be set after it.
    ObrazovkySklad* screens = nullptr;
    TabInvPoriz* tab = nullptr;
    QStringList stores;
    // Counts each question, cancelled ones included, so a test can show that an opening took its
    // store without asking.
    int storeQuestions = 0;

    CaptureTerminal() {
        // The base terminal may have created some of the local tables already, so only those still
        // absent are added here.
        for (const db::TableDef& table : db::Catalogue::local().tables())
            if (!local().tableExists(table.name))
                db::createTable(local(), table);
        // One pass per location, each tied to its store; the tests later count on two locations in
        // the box for S1 and one for S2.
        for (const auto& [store, location] :
             {std::pair{"S1", "A1"}, std::pair{"S1", "A2"}, std::pair{"S2", "B1"}}) {
            insert("m_CisSklad", {{"Cislo", store}, {"Nazev", QStringLiteral("Sklad ") + store}});
            insert("m_CisSklUmist", {{"Sklad", store}, {"Kod", location}, {"Nazev", location}});
        }
        insert("m_MatCis", {{"KodMat", "M1"}, {"NazevMat", "Ložisko"}, {"Jednotka", "ks"}});
        insert("m_MatCis", {{"KodMat", "M2"}, {"NazevMat", "Těsnění"}, {"Jednotka", "ks"}});
        // This login name is what the captured rows carry in ZmenaKdo, and from there the central
        // rows after a push.
        prihlaseni.JmenoUIS = QStringLiteral("SKLAD");
        prihlaseni.TypUIS = 1;
        // As the program does: a database that connects makes the data module's datasets anew.
        form->connections().databasesChanged = [this] {
            dm.bind(form->connections().NxDbMain(), form->connections().NxDbMain2());
        };
        // The first binding is done by hand, because the handler above runs only when the
        // connections report a change.
        dm.bind(&local(), form->connections().NxDbMain2());
        screens = new ObrazovkySklad(*form, dm);
        tab = screens->invPoriz();
        // Stands in for the store dialog. Each question uses up one queued store, so a second
        // question without a refill comes back empty and counts as cancelled.
        screens->vybratSklad = [this](const VolbaSkladu&) {
            ++storeQuestions;
            return stores.isEmpty() ? QString() : stores.takeFirst();
        };
    }
    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(local(), db::Catalogue::local().require(QLatin1String(table)), values);
    }
    // Gives one line per captured row, such as "M1|S1|A1|3" for three pieces of M1 at A1, and an
    // empty string for an empty table. The lines do not follow the order of the scans: M2 scanned
    // before M1 still comes second.
    std::string captured() {
        return test::rowsText(test::tableRows(local(),
                                              db::Catalogue::local().require(QStringLiteral("m_InvPoriz")),
                                              {QStringLiteral("KodMat"), QStringLiteral("Sklad"),
                                               QStringLiteral("Umisteni"), QStringLiteral("InvStav")}));
    }
    // Replaces the queued answers instead of adding to them, so a store left over from an earlier
    // opening cannot answer this one. The store is only an offer: once rows are captured, the
    // screen takes theirs and the queue stays unused.
    void open(const QString& store = QStringLiteral("S1")) {
        stores = {store};
        screens->Pozeninventury1->trigger();
    }
    bool visible() { return form->PageControl1->isSheetVisible(QStringLiteral("TabInvPoriz")); }
};

// One terminal goes through the menu, a cancelled opening, an opening for S2, a close with a
// captured row and a reopening. The steps build on each other: the reopening is only a test of the
// fixed store because the row captured for S2 is still there.
TEST(StockTakingCapture, OpensFromTheStoreGroupsMenuWithTheStoreOfItsRows) {
    CaptureTerminal t;
    QGroupBox* group = t.form->Panel->GroupSklad;
    EXPECT_EQ(group->contextMenuPolicy(), Qt::CustomContextMenu);
    // Under the custom policy Qt turns this event into the customContextMenuRequested signal, so
    // sending it to the group takes the same path as a right click.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), group->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(group, &click);
    EXPECT_TRUE(t.screens->pmInvPoriz->isVisible());
    // An open popup takes the mouse and keyboard input in Qt, so it is closed before the test goes
    // on; its actions can be triggered while it is hidden.
    t.screens->pmInvPoriz->hide();
    QStringList items;
    for (QAction* a : t.screens->pmInvPoriz->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Pořízení inventury", "Materiál"}));

    t.stores = {};
    t.screens->Pozeninventury1->trigger();
    EXPECT_FALSE(t.visible()) << "no store chosen";
    EXPECT_EQ(t.storeQuestions, 1);

    t.open(QStringLiteral("S2"));
    EXPECT_TRUE(t.visible());
    EXPECT_EQ(t.form->recovery().AktualniZalozka, QStringLiteral("TabInvPoriz"));
    EXPECT_EQ(t.tab->eSkladInvPoriz->text(), QStringLiteral("S2"));
    EXPECT_TRUE(t.form->Panel->isHidden());
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Pořízení inventury"));
    // The time comes from the fixture's clock, which stands at 09:30 until a test advances it.
    EXPECT_EQ(t.form->lPopisPanel2->text(), QStringLiteral("od 09:30"));
    t.tab->eUmisteniInvPoriz->showDropDown();
    EXPECT_EQ(t.tab->eUmisteniInvPoriz->listSource()->recordCount(), 1) << "only the store's locations";

    // The first row fixes the store: the next opening takes it without asking.
    t.tab->nacistUmisteni(QStringLiteral("B1"));
    t.tab->nacistMaterial(QStringLiteral("M1"));
    // The answer has to be queued before the click, since the closing question is asked and
    // answered inside click().
    t.boxes.answer({MessageButton::Yes});
    t.tab->LMDButton11->click();
    EXPECT_FALSE(t.visible());
    EXPECT_FALSE(t.form->Panel->isHidden());
    t.open(QStringLiteral("S1"));
    // S1 was on offer, but the captured row belongs to S2 and wins. The counter stays at 2: one
    // question for the cancelled opening, one for S2, none for this one.
    EXPECT_EQ(t.tab->eSkladInvPoriz->text(), QStringLiteral("S2"));
    EXPECT_EQ(t.storeQuestions, 2);

    t.screens->Materil1->trigger();
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabMatCis")));
}

// A row is stored when its material is scanned, not when the screen closes, so neither No nor Yes
// changes what was captured. The two clicks give exactly two questions.
TEST(StockTakingCapture, ClosingAsksAndKeepsTheRows) {
    CaptureTerminal t;
    t.open();
    t.tab->nacistUmisteni(QStringLiteral("A1"));
    t.tab->nacistMaterial(QStringLiteral("M1"));
    t.boxes.answer({MessageButton::No});
    t.tab->LMDButton11->click();
    EXPECT_TRUE(t.visible());
    t.boxes.answer({MessageButton::Yes});
    t.tab->LMDButton11->click();
    EXPECT_FALSE(t.visible());
    ASSERT_EQ(t.boxes.shown().size(), 2);
    EXPECT_EQ(t.boxes.shown()[0].text, QStringLiteral("Chcete opravdu zavří zápis pořízení inventury?"));
    EXPECT_EQ(t.captured(), "M1|S1|A1|1");
}

// A repeated scan adds one to the material's existing row whatever the letter case, so M1, M1 and
// m1 give a single row with 3. Only a material already counted at another location raises a
// question; unknown codes raise a message and leave the rows as they are.
TEST(StockTakingCapture, ScannedLocationsAndMaterials) {
    const struct {
        const char* name;
        QStringList scans; // "@code" a location, else a material
        QList<MessageButton> answers;
        std::string rows;
        QStringList texts;
        const char* location; // the location box afterwards
    } cases[] = {
        {"one material three times at one location", {"@A1", "M1", "M1", "m1"}, {}, "M1|S1|A1|3", {}, "A1"},
        {"two materials", {"@a2", "M2", "M1"}, {}, "M1|S1|A2|1\nM2|S1|A2|1", {}, "A2"},
        {"at another location, Yes",
         {"@A1", "M1", "@A2", "M1"},
         {MessageButton::Yes},
         "M1|S1|A1|2",
         {"Materiál již v inventuře existuje na jiném umístění [A1.\n\rChcete přičíst další kus do tohoto "
          "existujícího umístění?"},
         "A2"},
        {"at another location, No",
         {"@A1", "M1", "@A2", "M1"},
         {MessageButton::No},
         "M1|S1|A1|1",
         {"Materiál již v inventuře existuje na jiném umístění [A1.\n\rChcete přičíst další kus do tohoto "
          "existujícího umístění?"},
         "A2"},
        {"unknown material", {"@A1", "X9"}, {}, "", {"Materiál 'X9' nenalezen!"}, "A1"},
        {"unknown location, and one of another store",
         {"@A1", "@Z9", "@B1"},
         {},
         "",
         {"Umístění 'Z9' nenalezeno!", "Umístění 'B1' nenalezeno!"},
         "A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own terminal, so neither rows nor message boxes carry over from the
        // case before.
        CaptureTerminal t;
        t.open();
        t.boxes.answer(c.answers);
        for (const QString& scan : c.scans) {
            // The at sign is only this table's notation and is cut off before the code reaches the
            // screen.
            if (scan.startsWith(QLatin1Char('@')))
                t.tab->nacistUmisteni(scan.mid(1));
            else
                t.tab->nacistMaterial(scan);
        }
        // With Yes the second piece goes to the row at A1, 1 + 1 = 2, and no row is made for A2.
        // With No the piece is dropped and the row keeps 1.
        EXPECT_EQ(t.captured(), c.rows);
        QStringList texts;
        for (const auto& shown : t.boxes.shown()) {
            EXPECT_EQ(shown.title, QStringLiteral("KivoVTX"));
            texts << shown.text;
        }
        EXPECT_EQ(texts, c.texts);
        // The box holds the last location that was found, in the spelling of the store's list:
        // "a2" shows as A2, and after the failed Z9 and B1 it still shows A1. Answering the
        // question about another location does not move it either.
        EXPECT_EQ(t.tab->eUmisteniInvPoriz->text(), QLatin1String(c.location));
    }
}

// The location is a required field of a captured row: before one is read, a material only marks the box.
TEST(StockTakingCapture, MaterialBeforeAnyLocationMarksTheLocationBox) {
    CaptureTerminal t;
    t.open();
    t.tab->nacistMaterial(QStringLiteral("M1"));
    // The refusal is silent: no row and no message box, only the mark on the box's inner line
    // edit.
    EXPECT_EQ(t.captured(), "");
    EXPECT_TRUE(t.boxes.shown().isEmpty());
    EXPECT_TRUE(oznaceno(t.tab->eUmisteniInvPoriz->edit()));
    t.tab->nacistUmisteni(QStringLiteral("A1"));
    EXPECT_FALSE(oznaceno(t.tab->eUmisteniInvPoriz->edit()));
    t.tab->nacistMaterial(QStringLiteral("M1"));
    // The refused scan is not kept for later, so the count is 1 and not 2 once the location has
    // been read.
    EXPECT_EQ(t.captured(), "M1|S1|A1|1");
}

TEST(StockTakingCapture, ANewRowSaysWhoAndWhenAndACountAddedSaysTheLastChange) {
    CaptureTerminal t;
    t.open();
    t.tab->nacistUmisteni(QStringLiteral("A1"));
    t.tab->nacistMaterial(QStringLiteral("M1"));
    // The clock moves by 600 seconds, from 09:30 to 09:40. The second scan renews ZmenaKdy, while
    // DatCasZapisu keeps the time at which the row was made.
    t.clock.advance(600);
    t.tab->nacistMaterial(QStringLiteral("M1"));
    const QList<QVariantList> row = test::tableRows(
        t.local(), db::Catalogue::local().require(QStringLiteral("m_InvPoriz")),
        {QStringLiteral("ZmenaKdo"), QStringLiteral("ZmenaKdy"), QStringLiteral("DatCasZapisu")});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toString(), QStringLiteral("SKLAD"));
    EXPECT_EQ(row[0][1].toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(9, 40)));
    EXPECT_EQ(row[0][2].toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
}

// Looks a column up by its field, so the tests do not depend on the grid's column order. Gives -1
// for an absent field, which the caller must catch before building a model index from it.
int columnOf(core::DatasetGrid& grid, const char* field) {
    for (int i = 0; i < grid.columns().size(); ++i)
        if (grid.column(i).fieldName == QLatin1String(field))
            return i;
    return -1;
}

// The terminal's fields take no key; the location gets the store's location box, the count a spin editor
// whose click starts the on-screen keyboard.
TEST(StockTakingCapture, GridEditsOnlyLocationCountAndNote) {
    CaptureTerminal t;
    QTemporaryDir folder;
    const QString started = folder.filePath(QStringLiteral("tabtip"));
    // The keyboard command is replaced by one that creates a file in the temporary folder, so the
    // test can tell that it was started without any keyboard being installed. The quotes keep a
    // path with spaces in one piece.
    t.form->TabParametry->TabTipCommand->setText(QStringLiteral("touch \"%1\"").arg(started));
    t.form->TabParametry->ParamTabTip->setChecked(true);
    t.open();
    t.tab->nacistUmisteni(QStringLiteral("A1"));
    t.tab->nacistMaterial(QStringLiteral("M1"));
    core::DatasetGrid& grid = *t.tab->SMDBGridInvPoriz;
    QAbstractItemModel& model = *grid.model();
    // The key goes to the current cell, so the index is set first. The event carries only text and
    // no known key code, which is enough for the grid to treat it as a typed character.
    const auto type = [&](int column, const QString& text) {
        grid.setCurrentIndex(model.index(0, column));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&grid, &key);
    };

    // Both ways into an editor are tried on each field, typing and a direct edit() call, since
    // closing one would not close the other.
    for (const char* field : {"KodMat", "ZmenaKdy", "ZmenaKdo", "DatCasZapisu"}) {
        SCOPED_TRACE(field);
        const int column = columnOf(grid, field);
        ASSERT_GE(column, 0);
        const QVariant before = model.data(model.index(0, column));
        type(column, QStringLiteral("7"));
        grid.edit(model.index(0, column));
        EXPECT_EQ(grid.findChildren<QLineEdit*>().size(), 0) << "no editor";
        EXPECT_EQ(model.data(model.index(0, column)), before);
    }

    const int umisteni = columnOf(grid, "Umisteni");
    type(umisteni, QStringLiteral("a"));
    auto* box = grid.findChild<LookupCombo*>(QStringLiteral("dbUmisteniInvPoriz"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("a")) << "the typed character went on to the box";
    EXPECT_EQ(box->listSource()->recordCount(), 2) << "the locations of S1";
    // The box matches a whole code regardless of case and takes over the list's spelling. The lone
    // "a" above matched no code and so stayed as typed.
    box->setText(QStringLiteral("a2"));
    EXPECT_EQ(box->text(), QStringLiteral("A2"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(box->edit(), &tab);
    // A closed editor is deleted with deleteLater, and no event loop runs here to carry that out.
    // Without this call findChild would still find the box after Tab.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.findChild<LookupCombo*>(QStringLiteral("dbUmisteniInvPoriz")), nullptr)
        << "Tab closed the box";
    EXPECT_EQ(model.data(model.index(0, umisteni)).toString(), QStringLiteral("A2"));

    const int invStav = columnOf(grid, "InvStav");
    grid.setCurrentIndex(model.index(0, invStav));
    grid.edit(model.index(0, invStav));
    auto* spin = grid.findChild<QDoubleSpinBox*>(QStringLiteral("dbInvStav"));
    ASSERT_NE(spin, nullptr);
    spin->setValue(12.5);
    // The click is sent to the line edit inside the spin box, because that is the widget which
    // receives a real click on the number.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(spin->findChild<QLineEdit*>(), &press);
    // Leaving the cell hands the spin box's 12.5 to the model; the row itself reaches the table
    // only with the close below.
    grid.setCurrentIndex(model.index(0, columnOf(grid, "Pozn")));
    t.boxes.answer({MessageButton::Yes});
    t.tab->LMDButton11->click(); // stores the row being edited first
    EXPECT_EQ(t.captured(), "M1|S1|A2|12.5");
    // The command runs in a process of its own, so the file may appear late. The loop waits at
    // most 50 times 20 ms, one second, and ends as soon as the file is there.
    for (int i = 0; i < 50 && !QFile::exists(started); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(started)) << "the click started the on-screen keyboard";
}

// The push from the screen: the check before it, the central stock-taking, the rows gone, and a second push
// that finds nothing.
TEST(StockTakingCapture, SynchronizeFromTheScreen) {
    CaptureTerminal t;
    // A connection of the test's own, used to prepare the central tables and to read them after
    // the push.
    std::unique_ptr<db::Database> central = t.central.connect();
    for (const char* table : {"InvHl", "InvRd", "PushKeys", "PushKeyFiles"})
        db::createTable(*central, db::Catalogue::central().require(QLatin1String(table)));
    // Neither a closer nor an end date is set, which is what makes this stock-taking open for the
    // push.
    db::insertRecord(*central, db::Catalogue::central().require(QStringLiteral("InvHl")),
                     {{QStringLiteral("PorInv"), 4}, {QStringLiteral("KdoInv"), QStringLiteral("SKLAD")}});
    db::insertRecord(*central, db::Catalogue::central().require(QStringLiteral("InvRd")),
                     {{QStringLiteral("PorInv"), 4},
                      {QStringLiteral("Sklad"), QStringLiteral("S1")},
                      {QStringLiteral("KodMat"), QStringLiteral("M1")},
                      {QStringLiteral("InvStav"), 10.0}});
    t.open();
    t.tab->nacistUmisteni(QStringLiteral("A2"));
    // Two scans make one row with a count of 2. The question below therefore speaks of 1 item, as
    // it counts rows and not pieces.
    for (int i = 0; i < 2; ++i)
        t.tab->nacistMaterial(QStringLiteral("M1"));

    t.program.writeString(QStringLiteral("ServerName2"), QStringLiteral("NX@0.0.0.0")); // resolves to nothing
    t.tab->btnInvPorizSYNCHRONIZOVAT->click();
    EXPECT_EQ(t.boxTexts(), QStringList{"KivoVTX: Nelze synchronizovat!"});
    // The name is put back before the next click, which succeeds on the same open screen: the
    // failed check leaves nothing behind that blocks a later push.
    t.program.writeString(QStringLiteral("ServerName2"), t.central.settings().serverName);

    t.boxes.answer({MessageButton::Yes});
    t.tab->btnInvPorizSYNCHRONIZOVAT->click();
    // The first text, the refusal from the click before, is skipped.
    EXPECT_EQ(
        t.boxTexts().mid(1),
        (QStringList{"KivoVTX: Chcete opravdu synchronizovat pořízenou inventuru do otevřené inventury v VTX "
                     "č.4 ?\n\rPočet položek: 1",
                     "KivoVTX: Inventura v pořádku synchronizována."}));
    // The counted 2 replaces the central 10 and is not added to it. The location and the name come
    // over from the captured row.
    EXPECT_EQ(
        test::rowsText(test::tableRows(*central, db::Catalogue::central().require(QStringLiteral("InvRd")),
                                       {QStringLiteral("KodMat"), QStringLiteral("Umisteni"),
                                        QStringLiteral("InvStav"), QStringLiteral("ZmenaKdo")})),
        "M1|A2|2|SKLAD");
    EXPECT_EQ(t.captured(), "");
    EXPECT_EQ(t.tab->SMDBGridInvPoriz->model()->rowCount(), 0) << "the grid shows what is left";
    t.tab->btnInvPorizSYNCHRONIZOVAT->click();
    // The three boxes are the refusal, the question and the success message; with no rows left the
    // last click does not even ask.
    EXPECT_EQ(t.boxes.shown().size(), 3) << "nothing left to push";
}

} // namespace
