/*
 * Drives the terminal's stock screens (receipt, issue slip, transfer and the list of saved
 * documents) through their own buttons and fields, and checks the sheets, message boxes and table
 * rows that result. StockTerminal builds the working copy, the login and the screens; a test then
 * sets login defaults, queues answers, clicks a menu button, adds material and saves or cancels.
 * The entry screens share one line dataset, dm.memSklDokR, and saving moves its content into
 * m_SklDokH and m_SklDokR. Store answers and box answers must be queued before the click that
 * raises the question. The last tests also post into a central database.
 */
#include "../core/StockPostingFixture.h"
#include "SynchFixture.h"
#include "SynchTerminal.h"
#include "vtx/core/ClientNames.h"
#include "vtx/core/MessagingClient.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/CodeListDownload.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkySklad.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TabMatCis.h"
#include "vtx/fieldclient/TabSkladDoklad.h"
#include "vtx/fieldclient/TabUlozSklDok.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// A terminal with its stock screens on a working copy that knows two stores with a location each, two
// materials (M1 usually at A1) and a movement kind of each document kind; SKLAD, who may use every store, is
// logged in. The store questions are recorded and answered from `answers` (nothing left: cancelled).
struct StockTerminal : test::SynchTerminal {
    TDMsklad dm{prihlaseni};
    ObrazovkySklad* screens = nullptr;
    // Keeps growing over the whole test, even when answerStores is called again, so size checks
    // count all questions recorded so far.
    QList<VolbaSkladu> asked;
    QStringList answers;

    // S1 is the main store with location A1, and any other store gets B1. The tables come first
    // because the inserts need them, and the data module is bound before the screens are built on
    // it.
    explicit StockTerminal(const QStringList& stores = {"S1", "S2"}) {
        // Creates just the tables that the base terminal has not made already, so the base's own
        // set-up stays as it is.
        for (const db::TableDef& table : db::Catalogue::local().tables())
            if (!local().tableExists(table.name))
                db::createTable(local(), table);
        for (const QString& store : stores) {
            insert("m_CisSklad",
                   {{"Cislo", store}, {"Nazev", "Sklad " + store}, {"JeHlavni", store == "S1"}});
            insert("m_CisSklUmist", {{"Sklad", store}, {"Kod", store == "S1" ? "A1" : "B1"}});
        }
        // M1 has a usual location and M2 has none, which lets tests tell a location copied from
        // the catalogue (A1) from a missing one (null).
        insert("m_MatCis",
               {{"KodMat", "M1"}, {"NazevMat", "Ložisko"}, {"Jednotka", "ks"}, {"Umisteni", "A1"}});
        insert("m_MatCis", {{"KodMat", "M2"}, {"NazevMat", "Těsnění"}, {"Jednotka", "ks"}});
        // Gives the kinds DP, DV and DM, the same codes that the login gets as its defaults below.
        for (const char* zn : {"P", "V", "M"})
            insert("m_DruhyPoh", {{"Zn", zn}, {"DrP", QStringLiteral("D") + zn}, {"NazevDrP", zn}});
        prihlaseni.JmenoUIS = QStringLiteral("SKLAD");
        prihlaseni.TypUIS = 1;
        prihlaseni.DrPprijem = QStringLiteral("DP");
        prihlaseni.DrPvydej = QStringLiteral("DV");
        prihlaseni.DrPprevod = QStringLiteral("DM");
        dm.bind(&local(), form->connections().NxDbMain2());
        screens = new ObrazovkySklad(*form, dm);
        // Item 1 leaves a saved document in the working copy, where the tests can read it. The
        // tests that post at once switch to item 0.
        form->TabParametry->rgOnlineSynch->setItemIndex(1);
    }

    // Puts a stub in place of the store question. It records the question and hands out the next
    // answer without applying the filter, so a test can return a store the filter excludes, such
    // as S1 twice for a transfer. A second call replaces any answers left over. The stub captures
    // this, so the terminal must stay at its address.
    void answerStores(const QStringList& stores) {
        answers = stores;
        screens->vybratSklad = [this](const VolbaSkladu& volba) {
            asked << volba;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(local(), db::Catalogue::local().require(QLatin1String(table)), values);
    }
    // Works on the buttons of the main menu panel only; the buttons of an entry screen are clicked
    // through the screen's own members.
    void click(const char* button) { form->Panel->button(QLatin1String(button))->click(); }
    // Renders the stored rows as text: fields are joined with |, rows with a line break, a null
    // reads "null" and an empty table gives an empty string.
    std::string rows(const char* table, const QStringList& fields) {
        return test::rowsText(test::tableRows(local(), db::Catalogue::local().require(table), fields));
    }
    // Tells whether the sheet is shown among the tabs, not whether it is the current one: beside
    // an open entry TabMatCis is visible while the entry is current.
    bool visible(const char* sheet) { return form->PageControl1->isSheetVisible(QLatin1String(sheet)); }
};

// The four answers are used up as S1 for the receipt, S1 for the issue slip, then S2 as target and
// S1 as source of the transfer. The saved list asks for no store.
TEST(StockScreens, EachOpensFromTheMainMenu) {
    StockTerminal t;
    t.answerStores({"S1", "S1", "S2", "S1"});
    const struct {
        const char* button;
        const char* sheet;
        // The name kept for recovery starts with a capital T even where the sheet's object name
        // does not, as in tabVydejka and TabVydejka, so both spellings are listed and compared
        // exactly.
        const char* aktualni;
        // True for the three entries, which show the catalogue beside them and hide the menu; the
        // saved list does neither, so one flag serves both checks.
        bool catalogue;
    } cases[] = {
        {"btnPrijemka", "TabPrijemka", "TabPrijemka", true},
        {"btnVydejka", "tabVydejka", "TabVydejka", true},
        {"btnPrevodka", "tabPrevodka", "TabPrevodka", true},
        {"btnUlozeneSklDok", "tabUlozSklDok", "TabUlozSklDok", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        t.form->showMenuPanel();
        t.click(c.button);
        EXPECT_EQ(t.form->PageControl1->currentWidget()->objectName(), QLatin1String(c.sheet));
        EXPECT_EQ(t.form->recovery().AktualniZalozka, QLatin1String(c.aktualni));
        EXPECT_EQ(t.visible("TabMatCis"), c.catalogue);
        EXPECT_EQ(t.form->Panel->isHidden(), c.catalogue) << "an entry takes the menu's place";
        // Hides this case's sheets, so that the next case sees only what its own button opens.
        t.form->SkrytZalozky();
    }
    // The transfer's fields are read after its sheet was hidden and the saved list was opened, so
    // they must keep their values through both.
    EXPECT_EQ(t.screens->prevodka()->eSklad->text(), QStringLiteral("S1"));
    EXPECT_EQ(t.screens->prevodka()->eSkladKam->text(), QStringLiteral("S2"));
    // The saved list was opened last, yet the heading is still the transfer's: opening the list
    // leaves it alone.
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Převodka"));
    for (SynchKrok krok : {SynchKrok::Prijemky, SynchKrok::Prevodky, SynchKrok::Vydejky})
        EXPECT_NE(t.form->synchSteps().find(krok), nullptr) << "the run posts the saved documents";
}

// With one store of the user's the receipt and the issue slip take it without asking.
TEST(StockScreens, OneStoreOpensWithoutTheStoreDialog) {
    // answerStores is not called here, so a question would not show up in asked; the test relies
    // on the store being filled in and on no message box appearing.
    StockTerminal t({"S1"});
    t.click("btnPrijemka");
    EXPECT_TRUE(t.visible("TabPrijemka"));
    EXPECT_EQ(t.screens->prijemka()->eSklad->text(), QStringLiteral("S1"));
    EXPECT_EQ(t.screens->prijemka()->dbDruhPohybu->text(), QStringLiteral("DP"));
    // The receipt is still open at this point; the menu is brought back over it and the issue slip
    // must open all the same.
    t.form->showMenuPanel();
    t.click("btnVydejka");
    EXPECT_TRUE(t.visible("tabVydejka"));
    EXPECT_EQ(t.screens->vydejka()->eSklad->text(), QStringLiteral("S1"));
    EXPECT_TRUE(t.boxes.shown().isEmpty());
}

// Takes the receipt's store by three routes: a question that is cancelled, the user's default, and
// a click into the store field of the open screen.
TEST(StockScreens, ReceiptStoreIsTheUsersDefaultOrAsked) {
    StockTerminal t;
    // An empty list makes the stub return an empty store, which counts as a cancelled question.
    t.answerStores({});
    t.click("btnPrijemka");
    EXPECT_FALSE(t.visible("TabPrijemka")) << "no store chosen";
    EXPECT_EQ(t.asked.size(), 1);
    // The default is set long after the screens were built, so it has to be read at the click. The
    // number of questions stays at 1.
    t.prihlaseni.SkladKamPrijem = QStringLiteral("S2");
    t.click("btnPrijemka");
    EXPECT_TRUE(t.visible("TabPrijemka"));
    EXPECT_EQ(t.screens->prijemka()->eSklad->text(), QStringLiteral("S2"));
    EXPECT_EQ(t.asked.size(), 1);

    // Assigned directly, as the stub is still in place and only needs a new answer.
    t.answers = {QStringLiteral("S1")};
    // Only the release is sent, without a press before it, because the release is what the store
    // field reacts to.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.screens->prijemka()->eSklad, &release);
    EXPECT_EQ(t.screens->prijemka()->eSklad->text(), QStringLiteral("S1")) << "a click changes the store";
    // Stops the test here if the click asked nothing, since the next check reads the last
    // question.
    ASSERT_EQ(t.asked.size(), 2);
    EXPECT_TRUE(t.asked.last().vzdyUkazat);
}

// Each case lists the login's defaults, the answers and the filters the questions must carry. A
// filter leaves out the store already known for the other side: with no defaults the first is <>
// '' and, once S2 is chosen as target, the second is <> 'S2'.
TEST(StockScreens, TransferAsksTargetThenSource) {
    const struct {
        const char* name;
        // When both stores have defaults but the movement kind is empty, both questions are still
        // asked. The first leaves out the default source S1, the stub answers S1 anyway, the
        // second leaves out that target, and the transfer ends up from S2 to S1.
        QString odkud, kam, drP;
        // With this set, the source is asked for even though it has a default, and among the main
        // stores only. The default target S3 is taken without a question, although the fixture has
        // no such store.
        bool vice;
        QStringList answers;
        QStringList filters; // of the questions, in order
        bool opens;
        QString source, target;
    } cases[] = {
        {"no defaults",
         "",
         "",
         "DM",
         false,
         {"S2", "S1"},
         {"[Cislo] <> ''", "[Cislo] <> 'S2'"},
         true,
         "S1",
         "S2"},
        {"no target chosen", "", "", "DM", false, {}, {"[Cislo] <> ''"}, false, "", ""},
        {"no source chosen",
         "",
         "",
         "DM",
         false,
         {"S2"},
         {"[Cislo] <> ''", "[Cislo] <> 'S2'"},
         false,
         "",
         ""},
        {"defaults", "S1", "S2", "DM", false, {}, {}, true, "S1", "S2"},
        {"defaults without a kind",
         "S1",
         "S2",
         "",
         false,
         {"S1", "S2"},
         {"[Cislo] <> 'S1'", "[Cislo] <> 'S1'"},
         true,
         "S2",
         "S1"},
        {"main stores",
         "S2",
         "S3",
         "DM",
         true,
         {"S1"},
         {"[JeHlavni] = true AND [Cislo] <> 'S3'"},
         true,
         "S1",
         "S3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new terminal for each case, so that recorded questions and boxes from the case before
        // cannot be counted.
        StockTerminal t;
        t.prihlaseni.SkladOdPrevod = c.odkud;
        t.prihlaseni.SkladKamPrevod = c.kam;
        t.prihlaseni.DrPprevod = c.drP;
        t.prihlaseni.VyberViceHlavnichSkladu = c.vice;
        t.answerStores(c.answers);
        t.click("btnPrevodka");
        QStringList filters;
        for (const VolbaSkladu& v : t.asked)
            filters << v.filtr;
        EXPECT_EQ(filters, c.filters);
        // The title belongs to the question for the target. The main-store case is left out
        // because its first question is already the one for the source.
        if (!c.filters.isEmpty() && !c.vice) {
            EXPECT_EQ(t.asked.first().titulek, QStringLiteral("Výběr skladu KAM se převádí"));
        }
        EXPECT_EQ(t.visible("tabPrevodka"), c.opens);
        // A missing target and a missing source give the same message; the cases differ in how
        // many filters were recorded.
        EXPECT_EQ(t.boxTexts(), c.opens ? QStringList{} : QStringList{"KivoVTX: Sklad musí být vybrán!"});
        if (c.opens) {
            EXPECT_EQ(t.screens->prevodka()->eSklad->text(), c.source);
            EXPECT_EQ(t.screens->prevodka()->eSkladKam->text(), c.target);
        }
    }
}

// The issue slip and the receipt use up one store answer each.
TEST(StockScreens, ThreeScansMakeOneLineOfThree) {
    StockTerminal t;
    t.answerStores({"S1", "S1"});
    t.click("btnVydejka");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(t.screens->pridatMaterial(QStringLiteral("M1")));
    // The same dataset object serves both documents, so the reference stays valid after the switch
    // to the receipt. The quantity sits in another field for each kind: Vydej, Prijem or Prevod.
    db::Dataset& lines = *t.dm.memSklDokR;
    // Each scan of a material already on the slip adds 1 to its line, so three scans give 3 in one
    // row.
    EXPECT_EQ(test::rowsText(test::datasetRows(lines, {"KodPol", "Vydej", "Umisteni"})), "M1|3|null")
        << "issue lines carry no location";

    // Leaves the issue slip without saving it. The receipt's lines below start from nothing: M1
    // has quantity 1, not 4.
    t.form->SkrytZalozky();
    t.form->showMenuPanel();
    t.click("btnPrijemka");
    t.screens->pridatMaterial(QStringLiteral("M1"));
    // The double click takes the current catalogue row, so the row must be found first.
    t.screens->matCis()->materialy()->findKey({QStringLiteral("M2")});
    t.screens->SMDBGridMatCisDblClick();
    EXPECT_EQ(test::rowsText(test::datasetRows(lines, {"KodPol", "Prijem", "Umisteni"})),
              "M1|1|A1\nM2|1|null")
        << "receipt lines take the catalogue's location";
    EXPECT_EQ(t.form->PageControl1->currentWidget(), t.screens->prijemka());
}

// The location boxes lie over the focused cell of their column and go when it is left or Tab is pressed.
TEST(StockScreens, LocationBoxLiesOverItsCell) {
    StockTerminal t;
    // The target is asked for first, so S2 becomes the target and S1 the source.
    t.answerStores({"S2", "S1"});
    t.click("btnPrevodka");
    t.screens->pridatMaterial(QStringLiteral("M1"));
    TabSkladDoklad& screen = *t.screens->prevodka();
    core::DatasetGrid* grid = screen.grid;
    // Finds a column by its field name, so the test does not depend on the order of the grid's
    // columns; gives -1 if the grid has no such field.
    const auto column = [grid](const char* field) {
        for (int i = 0; i < grid->columns().size(); ++i)
            if (grid->column(i).fieldName == QLatin1String(field))
                return i;
        return -1;
    };
    // The list starts with an empty entry, so that a location can be taken back, and holds B1 but
    // not A1, which belongs to the source store.
    QStringList offered;
    for (int i = 0; i < screen.eUmisteniKam->count(); ++i)
        offered << screen.eUmisteniKam->itemText(i);
    EXPECT_EQ(offered, QStringList({"", "B1"})) << "the target store's locations";

    const QModelIndex kam = grid->model()->index(0, column("UmisteniKam"));
    grid->setCurrentIndex(kam);
    // isVisibleTo asks whether the box would show once the grid does. A plain isVisible is false
    // whenever a parent window is not on the screen.
    EXPECT_TRUE(screen.eUmisteniKam->isVisibleTo(grid));
    EXPECT_FALSE(screen.eUmisteni->isVisibleTo(grid));
    EXPECT_EQ(screen.eUmisteniKam->geometry(), grid->visualRect(kam));
    // The key goes to the grid, not to the box, so the grid has to pass it on. The text B is not
    // among the offered locations and is still written to the line at once.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("B"));
    QApplication::sendEvent(grid, &key);
    EXPECT_EQ(screen.eUmisteniKam->currentText(), QStringLiteral("B"));
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memSklDokR, {"UmisteniKam"})), "B");

    // Moving to the source location's cell swaps the boxes: the one for the target goes and the
    // one for the source appears.
    grid->setCurrentIndex(grid->model()->index(0, column("Umisteni")));
    EXPECT_FALSE(screen.eUmisteniKam->isVisibleTo(grid));
    EXPECT_TRUE(screen.eUmisteni->isVisibleTo(grid));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(grid, &tab);
    EXPECT_FALSE(screen.eUmisteni->isVisibleTo(grid));
}

TEST(StockScreens, MaterialIsNeverTyped) {
    StockTerminal t;
    t.answerStores({"S1"});
    t.click("btnVydejka");
    t.screens->pridatMaterial(QStringLiteral("M1"));
    core::DatasetGrid* grid = t.screens->vydejka()->grid;
    // The key check depends on the cell that has the focus, so the material cell of the first line
    // is made current.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(grid, &key);
    EXPECT_EQ(t.boxTexts(), QStringList{"KivoVTX: Materiál nelze zadat ručně!"});
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memSklDokR, {"KodPol"})), "M1");
}

// What a save does with the lines: refuses them with the first failing check (or silently), or writes them.
TEST(StockScreens, SaveRefusals) {
    // A case enters one line, or none, and saves it. An empty boxes list with saved false is the
    // silent refusal. The texts also fix the order of the checks, since a failed check ends the
    // save before the final question.
    const struct {
        const char* name;
        const char* button;
        QStringList stores;
        // The price is entered only on a screen that has a price field, so it has no effect in the
        // issue and transfer cases.
        double quantity, price;
        // For a zero price, lzeNulCeny false refuses it outright; true with upozornit asks first,
        // and true without it goes straight to the final question. A negative price is refused
        // even with lzeNulCeny set.
        bool lzeNulCeny, upozornit, noLines, noKind;
        // One answer for each question expected: accepting a zero price takes two, the first for
        // the price and the second for the save itself.
        QList<MessageButton> answers;
        QStringList boxes;
        bool saved;
    } cases[] = {
        {"no lines", "btnVydejka", {"S1"}, 1, 0, false, false, true, false, {}, {}, false},
        {"no movement kind", "btnVydejka", {"S1"}, 1, 0, false, false, false, true, {}, {}, false},
        {"same stores",
         "btnPrevodka",
         {"S1", "S1"},
         1,
         0,
         false,
         false,
         false,
         false,
         {},
         {"KivoVTX: Kam = Odkud !!!"},
         false},
        {"issue of 0",
         "btnVydejka",
         {"S1"},
         0,
         0,
         false,
         false,
         false,
         false,
         {},
         {"KivoVTX: <=0 !!!"},
         false},
        {"transfer of -1",
         "btnPrevodka",
         {"S2", "S1"},
         -1,
         0,
         false,
         false,
         false,
         false,
         {},
         {"KivoVTX: <=0 !!!"},
         false},
        {"negative price",
         "btnPrijemka",
         {"S1"},
         1,
         -1,
         true,
         false,
         false,
         false,
         {},
         {"KivoVTX: <=0 !!!"},
         false},
        {"zero price refused",
         "btnPrijemka",
         {"S1"},
         1,
         0,
         false,
         false,
         false,
         false,
         {},
         {"VORTANEX: Nulová cena!"},
         false},
        {"zero price, not taken",
         "btnPrijemka",
         {"S1"},
         1,
         0,
         true,
         true,
         false,
         false,
         {MessageButton::No},
         {"VORTANEX: Nulová cena! Přesto zafixovat?"},
         false},
        {"zero price taken",
         "btnPrijemka",
         {"S1"},
         1,
         0,
         true,
         true,
         false,
         false,
         {MessageButton::Yes, MessageButton::Yes},
         {"VORTANEX: Nulová cena! Přesto zafixovat?", "KivoVTX: Chcete opravdu uložit?"},
         true},
        {"zero price allowed",
         "btnPrijemka",
         {"S1"},
         1,
         0,
         true,
         false,
         false,
         false,
         {MessageButton::Yes},
         {"KivoVTX: Chcete opravdu uložit?"},
         true},
        {"not confirmed",
         "btnVydejka",
         {"S1"},
         2,
         0,
         false,
         false,
         false,
         false,
         {MessageButton::No},
         {"KivoVTX: Chcete opravdu uložit?"},
         false},
        {"issue",
         "btnVydejka",
         {"S1"},
         2,
         0,
         false,
         false,
         false,
         false,
         {MessageButton::Yes},
         {"KivoVTX: Chcete opravdu uložit?"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StockTerminal t;
        t.prihlaseni.LzeNulCenyPrij = c.lzeNulCeny;
        t.prihlaseni.JeUpozorNulCenyPrij = c.upozornit;
        t.answerStores(c.stores);
        t.click(c.button);
        // The cast covers all three entries, since they share this class. The screen must have
        // opened, so a case has to supply enough stores: one for a receipt or an issue slip, two
        // for a transfer.
        TabSkladDoklad& screen = *qobject_cast<TabSkladDoklad*>(t.form->PageControl1->currentWidget());
        if (!c.noLines) {
            t.screens->pridatMaterial(QStringLiteral("M1"));
            // The quantity field edits the current line, so the material has to be added first.
            screen.eMnozstvi->setValue(c.quantity);
            // The price field is null on screens that take no price.
            if (screen.eFakCena)
                screen.eFakCena->setValue(c.price);
        }
        if (c.noKind)
            screen.dbDruhPohybu->clear();
        t.boxes.answer(c.answers);
        screen.btnUlozit->click();

        EXPECT_EQ(t.boxTexts(), c.boxes);
        // The table starts empty, so the one saved document gets number 1.
        EXPECT_EQ(t.rows("m_SklDokH", {"CDokl"}), c.saved ? "1" : "");
        EXPECT_EQ(screen.jeOtevren(), !c.saved) << "the lines stay on a refusal";
        // The menu comes back only after a save; a refused entry keeps its place.
        EXPECT_EQ(t.form->Panel->isHidden(), !c.saved);
    }
}

// Missing input shows as the Base colour of the widget's palette, which works for the grid and for
// single fields alike.
bool marked(QWidget* w) {
    return core::windowsColourOf(w->palette().color(QPalette::Base)) == 6979071;
}

// A save without lines or movement kind says nothing but marks what is missing, until it is given.
TEST(StockScreens, MissingInputsAreMarked) {
    StockTerminal t;
    t.answerStores({"S1"});
    t.click("btnVydejka");
    TabSkladDoklad& screen = *t.screens->vydejka();
    // The kind was filled from the login when the slip opened, so it has to be emptied to be
    // missing.
    screen.dbDruhPohybu->clear();
    screen.btnUlozit->click();
    EXPECT_TRUE(t.boxes.shown().isEmpty());
    EXPECT_TRUE(marked(screen.grid));
    // The colour is set on the editor inside the combo, not on the combo itself.
    EXPECT_TRUE(marked(screen.dbDruhPohybu->edit()));
    EXPECT_FALSE(marked(screen.eSklad));

    // The mark goes as soon as the missing input is given, without another save.
    t.screens->pridatMaterial(QStringLiteral("M1"));
    EXPECT_FALSE(marked(screen.grid));
    screen.dbDruhPohybu->setText(QStringLiteral("DV"));
    EXPECT_FALSE(marked(screen.dbDruhPohybu->edit()));
    // Marks the field once more, now with a line present, so that cancelling has a mark to remove.
    screen.dbDruhPohybu->clear();
    screen.btnUlozit->click();
    // Queued after the silent save, for the question that cancelling asks.
    t.boxes.answer({MessageButton::Yes});
    screen.btnZrusit->click();
    EXPECT_FALSE(marked(screen.dbDruhPohybu->edit())) << "cancelling sets the colour back";
}

// Saves a transfer and then a receipt on the same terminal, so that numbering and fields are
// checked across two kinds of document.
TEST(StockScreens, SavedDocumentsAsEntered) {
    StockTerminal t;
    t.answerStores({"S2", "S1"});
    t.click("btnPrevodka");
    TabSkladDoklad& screen = *t.screens->prevodka();
    t.screens->pridatMaterial(QStringLiteral("M1"));
    // Must come before M2 is added, because the fields edit the current line: M1 ends with 2.5 and
    // B1, while M2 keeps the quantity 1 and has no target location.
    screen.eMnozstvi->setValue(2.5);
    screen.eUmisteniKam->setEditText(QStringLiteral("B1"));
    t.screens->pridatMaterial(QStringLiteral("M2"));
    t.boxes.answer({MessageButton::Yes});
    screen.btnUlozit->click();

    EXPECT_EQ(
        t.rows("m_SklDokH", {"CDokl", "Zn", "DrP", "Sklad", "SklKam", "DatumPoh", "Zapsal", "NaklStred"}),
        "1|M|DM|S1|S2|2026-12-17T00:00:00.000|SKLAD|null");
    // Por counts the lines from 1 in the order they were added. The source location comes from the
    // catalogue, so it is A1 for M1 and null for M2.
    EXPECT_EQ(t.rows("m_SklDokR", {"CDokl", "Zn", "Sklad", "SklKam", "DrP", "KodPol", "Prevod", "Umisteni",
                                   "UmisteniKam", "Por"}),
              "1|M|S1|S2|DM|M1|2.5|A1|B1|1\n1|M|S1|S2|DM|M2|1|null|null|2");
    EXPECT_FALSE(t.visible("tabPrevodka"));
    EXPECT_FALSE(t.visible("TabMatCis"));
    EXPECT_FALSE(t.dm.memSklDokR->isActive());

    t.form->showMenuPanel();
    t.answerStores({"S1"});
    t.click("btnPrijemka");
    t.screens->pridatMaterial(QStringLiteral("M1"));
    t.screens->prijemka()->eFakCena->setValue(12.5);
    t.screens->prijemka()->dbNaklStred->setText(QStringLiteral("NS1"));
    t.screens->prijemka()->dbVarSymbol->setText(QStringLiteral("2026001"));
    t.boxes.answer({MessageButton::Yes});
    t.screens->prijemka()->btnUlozit->click();
    // The number runs on across the kinds: the transfer is 1 and the receipt is 2.
    EXPECT_EQ(t.rows("m_SklDokH", {"CDokl", "Zn", "NaklStred", "VS"}), "1|M|null|null\n2|P|NS1|2026001");
    // The transfer's lines hold 0 in Prijem because their quantity is in Prevod. The receipt's
    // line repeats the NaklStred given once for the whole document.
    EXPECT_EQ(t.rows("m_SklDokR", {"CDokl", "KodPol", "Prijem", "FakCena", "NaklStred", "Umisteni"}),
              "1|M1|0|0.0000|null|A1\n1|M2|0|0.0000|null|null\n2|M1|1|12.5000|NS1|A1");
}

TEST(StockScreens, CancelAsksAndDropsTheLines) {
    StockTerminal t;
    t.answerStores({"S1"});
    t.click("btnVydejka");
    t.screens->pridatMaterial(QStringLiteral("M1"));
    TabSkladDoklad& screen = *t.screens->vydejka();
    // The first question is answered No and must change nothing; only the second click, answered
    // Yes, closes the entry.
    t.boxes.answer({MessageButton::No});
    screen.btnZrusit->click();
    EXPECT_TRUE(screen.jeOtevren());
    EXPECT_EQ(t.dm.memSklDokR->recordCount(), 1);
    t.boxes.answer({MessageButton::Yes});
    screen.btnZrusit->click();
    EXPECT_EQ(t.boxTexts(), QStringList(2, QStringLiteral("KivoVTX: Chcete opravdu zrušit zápis?")));
    EXPECT_FALSE(screen.jeOtevren());
    EXPECT_FALSE(t.visible("TabMatCis"));
    EXPECT_FALSE(t.form->Panel->isHidden());
    EXPECT_FALSE(t.dm.memSklDokR->isActive());
    EXPECT_EQ(t.rows("m_SklDokH", {"CDokl"}), "");
}

// The work-record screen opens the transfer over itself and gets it back after the save.
TEST(StockScreens, TransferFromWorkRecordReturnsToIt) {
    StockTerminal t;
    // With both stores and a movement kind set in the login, the transfer opens without asking, so
    // no store answers are needed.
    t.prihlaseni.SkladOdPrevod = QStringLiteral("S1");
    t.prihlaseni.SkladKamPrevod = QStringLiteral("S2");
    t.form->PageControl1->showSheet(QStringLiteral("TabZapisPrace"));
    // The heading is set here so that the check after the save can tell it was put back.
    t.form->showInactivePanel(QStringLiteral("Zápis práce"));
    t.screens->btnPrevodkaZeZapisuClick();
    EXPECT_TRUE(t.visible("tabPrevodka"));
    EXPECT_TRUE(t.visible("TabZapisPrace"));
    // Unlike a transfer opened from the menu, this one does not bring up the catalogue.
    EXPECT_FALSE(t.visible("TabMatCis"));
    t.screens->pridatMaterial(QStringLiteral("M1"));
    t.boxes.answer({MessageButton::Yes});
    t.screens->prevodka()->btnUlozit->click();
    EXPECT_EQ(t.form->PageControl1->currentWidget()->objectName(), QStringLiteral("TabZapisPrace"));
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Zápis práce"));
    // The menu stays hidden because the save leads back to the work record, not to the main menu.
    EXPECT_TRUE(t.form->Panel->isHidden());
}

// The catalogue beside the work entry reads its rows when looked at; a double click gives the material to the
// work entry first, unless a transfer is open.
TEST(StockScreens, CatalogueDoubleClickServesTheWorkEntryFirst) {
    StockTerminal t;
    QStringList toWork;
    bool workShown = true;
    // Returns true when the work entry took the material. Both locals are captured by reference,
    // so changing workShown later changes what the next double click gets.
    t.screens->pridatDoPrace = [&](const QString& kod) {
        toWork << kod;
        return workShown;
    };
    t.form->PageControl1->showSheet(QStringLiteral("TabMatCis"));
    // Making the sheet current is what loads its rows, so the material dataset is checked and used
    // only after this.
    t.form->PageControl1->setCurrentWidget(t.screens->matCis());
    ASSERT_TRUE(t.screens->matCis()->materialy());
    t.screens->matCis()->materialy()->first();

    t.screens->SMDBGridMatCisDblClick();
    EXPECT_EQ(toWork, QStringList{"M1"});

    workShown = false; // the work entry is not shown: the open issue slip takes it
    t.answerStores({"S1", "S1"});
    t.click("btnVydejka");
    t.screens->matCis()->materialy()->findKey({QStringLiteral("M1")});
    t.screens->SMDBGridMatCisDblClick();
    // The work entry was asked again and refused, and only then did the line go to the issue slip.
    EXPECT_EQ(toWork.size(), 2);
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memSklDokR, {"KodPol", "Vydej"})), "M1|1");
}

// After the local link came back the entry opens again with its lines, on the new connection.
TEST(StockScreens, EntryComesBackWithItsLinesAfterTheLocalLink) {
    StockTerminal t;
    DatabaseConnections& connections = t.form->connections();
    // Recovery replaces the database connections, so the data module has to be bound to the new
    // ones, or it would go on using those it was first given.
    connections.databasesChanged = [&] { t.dm.bind(connections.NxDbMain(), connections.NxDbMain2()); };
    t.answerStores({"S1"});
    t.click("btnVydejka");
    // Scanned twice, so that the quantity 2 at the end shows that the line itself came back and
    // not just the material.
    t.screens->pridatMaterial(QStringLiteral("M1"));
    t.screens->pridatMaterial(QStringLiteral("M1"));

    t.form->recovery().recover();

    TabSkladDoklad& screen = *t.screens->vydejka();
    EXPECT_TRUE(screen.jeOtevren());
    EXPECT_TRUE(t.visible("TabMatCis"));
    EXPECT_TRUE(t.form->Panel->isHidden());
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Výdejka"));
    EXPECT_EQ(screen.dbDruhPohybu->text(), QStringLiteral("DV"));
    t.boxes.answer({MessageButton::Yes});
    // Saving shows that the reopened entry can still write, not only display its lines.
    screen.btnUlozit->click();
    EXPECT_EQ(t.rows("m_SklDokR", {"KodPol", "Vydej"}), "M1|2");
}

TEST(StockScreens, SaveIsRefusedWhileASynchronisationRuns) {
    StockTerminal t;
    t.answerStores({"S1"});
    t.click("btnVydejka");
    t.screens->pridatMaterial(QStringLiteral("M1"));
    // The run is held by this object, which therefore has to live until after the click.
    std::optional<SynchBusy::Hold> run = t.form->synchBusy().zacitBeh();
    ASSERT_TRUE(run);
    t.screens->vydejka()->btnUlozit->click();
    // No answer was queued and no box appeared, so the save stops before the question whether to
    // save.
    EXPECT_TRUE(t.boxes.shown().isEmpty());
    EXPECT_TRUE(t.screens->vydejka()->jeOtevren());
}

TEST(StockScreens, SavedListFiltersByKindAndKeepsOtherUsersDocuments) {
    StockTerminal t;
    // The documents get the numbers 1 to 4 in this order: receipt 1, issue slip 2, transfer 3 and
    // issue slip 4.
    test::saveLocalDocument(t.local(), "P", "S1", {}, {{"M1", 1, 10}});
    test::saveLocalDocument(t.local(), "V", "S1", {}, {{"M1", 1}, {"M2", 2}});
    test::saveLocalDocument(t.local(), "M", "S1", "S2", {{"M1", 1}});
    test::saveLocalDocument(t.local(), "V", "S2", {}, {{"M2", 1}});
    // Gives document 4 another writer than the user who is logged in, so that it counts as someone
    // else's.
    t.local()
        .exec(QStringLiteral("UPDATE \"m_SklDokH\" SET \"Zapsal\" = 'DVORAK' WHERE \"CDokl\" = 4"))
        .finish();
    t.click("btnUlozeneSklDok");
    TabUlozSklDok& list = *t.screens->ulozene();
    db::Dataset& headers = *t.dm.tblSklDokHgrid;
    EXPECT_EQ(test::rowsText(test::datasetRows(headers, {"Zn", "CDokl"})), "P|1");
    // Changing the page filters the one header dataset again; the reference taken above goes on
    // showing whatever page is current.
    list.PageControl->setCurrentWidget(list.TabVydejky);
    EXPECT_EQ(test::rowsText(test::datasetRows(headers, {"Zn", "CDokl", "Zapsal"})), "V|2|SKLAD\nV|4|DVORAK");
    list.PageControl->setCurrentWidget(list.TabPrevodky);
    EXPECT_EQ(test::rowsText(test::datasetRows(headers, {"Zn", "CDokl"})), "M|3");
    EXPECT_EQ(list.SMDBGridSklDokH->model()->index(0, 0).data(Qt::DisplayRole).toString(),
              QStringLiteral("M"));

    list.PageControl->setCurrentWidget(list.TabVydejky);
    // The document must be among the rows of the current page to be found, so the issue slips'
    // page is chosen first.
    headers.locate({QStringLiteral("CDokl")}, {4});
    list.btnSmazatDoklad->click();
    list.eMnozstvi->setValue(5);
    list.btnUlozitRadek->click();
    // One box for the attempt to delete the document and one for the attempt to change its line.
    EXPECT_EQ(t.boxes.shown().size(), 2) << t.boxTexts().join('\n').toStdString();
    EXPECT_EQ(t.rows("m_SklDokR", {"CDokl", "KodPol", "Vydej"}), "1|M1|0\n2|M1|1\n2|M2|2\n3|M1|0\n4|M2|1")
        << "another user's document stays as it is";

    headers.locate({QStringLiteral("CDokl")}, {2});
    // The new quantity goes to M1, the first line, which is then deleted. What is left of document
    // 2 is M2 with its quantity 2 untouched.
    list.eMnozstvi->setValue(4);
    list.btnUlozitRadek->click();
    list.btnSmazatRadek->click();
    EXPECT_EQ(t.rows("m_SklDokR", {"CDokl", "KodPol", "Vydej"}), "1|M1|0\n2|M2|2\n3|M1|0\n4|M2|1");
    list.btnSmazatDoklad->click();
    EXPECT_EQ(t.rows("m_SklDokH", {"CDokl"}), "1\n3\n4");
}

// The list was read before a posting took its slip away and a repair's issue slip was written under the freed
// row id: "Smazat doklad" deletes nothing it does not show, and the list shows what is stored again.
TEST(StockScreens, SavedListDeletesOnlyTheDocumentItShows) {
    StockTerminal t;
    test::saveLocalDocument(t.local(), "V", "S1", {}, {{"M1", 1}});
    t.click("btnUlozeneSklDok");
    TabUlozSklDok& list = *t.screens->ulozene();
    list.PageControl->setCurrentWidget(list.TabVydejky);
    db::Dataset& headers = *t.dm.tblSklDokHgrid;
    EXPECT_EQ(test::rowsText(test::datasetRows(headers, {"Zn", "Sklad"})), "V|S1");

    // Empties the tables directly, so the open list still shows the old slip.
    for (const char* table : {"m_SklDokR", "m_SklDokH"})
        t.local().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table))).finish();
    test::saveLocalDocument(t.local(), "V", {}, {}, {{"M2", 2}},
                            {{"IDstroje", "LIS-01"}, {"IDprof", "Oprava"}, {"ProfPC", 1}});
    // The row shown no longer matches what is stored, so this click deletes nothing and only reads
    // the list again.
    list.btnSmazatDoklad->click();
    EXPECT_EQ(t.rows("m_SklDokH", {"Zn", "IDstroje", "IDprof", "ProfPC"}), "V|LIS-01|Oprava|1");
    EXPECT_EQ(t.rows("m_SklDokR", {"KodPol", "Vydej"}), "M2|2");
    EXPECT_EQ(test::rowsText(test::datasetRows(headers, {"IDstroje"})), "LIS-01");

    // The list now shows the stored slip, so the same button removes its header and its lines.
    list.btnSmazatDoklad->click();
    EXPECT_EQ(t.rows("m_SklDokH", {"CDokl"}), "");
    EXPECT_EQ(t.rows("m_SklDokR", {"CDokl"}), "");
}

// "vždy synchronizovat": the saved receipt is posted at once into the central database and leaves the
// working copy.
TEST(StockScreens, ReceiptIsPostedAtOnceWhenOnline) {
    StockTerminal t;
    {
        // The block ends these connections once the tables are there. The posting site also wants
        // a local database, and gets a scratch file so that the terminal's working copy stays
        // untouched.
        auto central = t.central.connect();
        auto scratchLocal = db::Database::openSqliteFile(t.data.filePath(QStringLiteral("unused.db")));
        test::StockPostingSite::create(*scratchLocal, *central);
        db::createTable(*central, db::Catalogue::central().require(QStringLiteral("Uis")));
    }
    // Item 0 posts a document as soon as it is saved.
    t.form->TabParametry->rgOnlineSynch->setItemIndex(0);
    t.answerStores({"S1"});
    t.click("btnPrijemka");
    t.screens->pridatMaterial(QStringLiteral("M1"));
    t.screens->prijemka()->eFakCena->setValue(10);
    t.boxes.answer({MessageButton::Yes});
    t.screens->prijemka()->btnUlozit->click();

    EXPECT_EQ(t.boxTexts(), QStringList({"KivoVTX: Chcete opravdu uložit?",
                                         "KivoVTX: Příjemka v VTX byla v pořádku vystavena."}));
    // Reads through a connection of its own, so the document has to be really stored. It bears the
    // central number 100, not the number 1 of an empty working copy.
    auto central = t.central.connect();
    EXPECT_EQ(test::rowsText(test::tableRows(*central, db::Catalogue::central().require("SklDokH"),
                                             {"CDokl", "Zn", "Sklad", "Zapsal"})),
              "100|P|S1|SKLAD");
    EXPECT_EQ(t.rows("m_SklDokH", {"CDokl"}), "");
}

// The demo plant from the storekeeper's terminal: a receipt of two priced materials and a transfer to store
// 02 posted at once, then an issue slip that waits; the run refuses it while locations are kept (issue lines
// carry none) and posts it once they are not.
TEST(StockScreens, DemoPlantFromReceiptToIssueSlip) {
    StockTerminal t;
    auto central = t.central.connect();
    vtxdb::initCentralDatabase(
        *central,
        {true, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate::currentDate(), QStringLiteral("/srv")}});
    test::RecordedLog log;
    SynchSteps downloads;
    addDownloadSteps(downloads);
    SynchContext ctx{t.local(), *central, log, t.prihlaseni, false, {}};
    // Runs the download steps in the order of their numbers, so that the working copy gets the
    // plant's catalogues. find gives null for a number without a step.
    for (int krok = 0; krok <= 30; ++krok)
        if (const SynchStepRun* step = downloads.find(SynchKrok(krok)))
            (*step)(ctx);
    // Starts from an empty login, since the fixture's kinds such as DP are not those used with the
    // demo plant. No default store is set for issues, so the issue slip has to ask.
    t.prihlaseni = TPrihlaseni{};
    t.prihlaseni.KodUIS = 3;
    t.prihlaseni.JmenoUIS = QStringLiteral("SKLAD");
    t.prihlaseni.SkladKamPrijem = QStringLiteral("01");
    t.prihlaseni.SkladOdPrevod = QStringLiteral("01");
    t.prihlaseni.SkladKamPrevod = QStringLiteral("02");
    t.prihlaseni.DrPprijem = QStringLiteral("PRIJ");
    t.prihlaseni.DrPprevod = QStringLiteral("PREV");
    t.prihlaseni.DrPvydej = QStringLiteral("VYDS");
    t.prihlaseni.AliasName2 = t.central.settings().alias;
    // Reads the number that the next central document will get; the first document posted below
    // bears exactly the value read here.
    const auto counter = [&] {
        return test::rowsText(
            test::tableRows(*central, db::Catalogue::central().require("Param"), {"CisSkladDokl"}));
    };
    const qint64 first = std::stoll(counter());
    const QString kod = QStringLiteral("LOZ-6204");

    t.form->TabParametry->rgOnlineSynch->setItemIndex(0);
    t.click("btnPrijemka");
    // Two scans make one line of 2, and the price 90 then applies to that line. LOZ-6205 becomes
    // the current line before its own price of 100 is entered.
    t.screens->pridatMaterial(kod);
    t.screens->pridatMaterial(kod);
    t.screens->prijemka()->eFakCena->setValue(90);
    t.screens->pridatMaterial(QStringLiteral("LOZ-6205"));
    t.screens->prijemka()->eFakCena->setValue(100);
    t.boxes.answer({MessageButton::Yes});
    t.screens->prijemka()->btnUlozit->click();

    // The menu is back after the save, so the next entry can be opened without calling
    // showMenuPanel.
    t.click("btnPrevodka");
    t.screens->pridatMaterial(kod);
    t.screens->prevodka()->eUmisteniKam->setEditText(QStringLiteral("02-R1"));
    t.boxes.answer({MessageButton::Yes});
    t.screens->prevodka()->btnUlozit->click();

    // From here on a saved document waits in the working copy, so the issue slip brings the save
    // question but no message about posting.
    t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
    t.answerStores({QStringLiteral("01")});
    t.click("btnVydejka");
    t.screens->pridatMaterial(kod);
    t.boxes.answer({MessageButton::Yes});
    t.screens->vydejka()->btnUlozit->click();
    EXPECT_EQ(
        t.boxTexts(),
        QStringList({"KivoVTX: Chcete opravdu uložit?", "KivoVTX: Příjemka v VTX byla v pořádku vystavena.",
                     "KivoVTX: Chcete opravdu uložit?", "KivoVTX: Převodka v VTX byla v pořádku vystavena.",
                     "KivoVTX: Chcete opravdu uložit?"}));

    t.click("btnUlozeneSklDok");
    t.screens->ulozene()->PageControl->setCurrentWidget(t.screens->ulozene()->TabVydejky);
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.tblSklDokHgrid, {"Zn", "Sklad", "Zapsal"})),
              "V|01|SKLAD");
    t.form->showMenuPanel();

    const SynchStepRun& vydejky = *t.form->synchSteps().find(SynchKrok::Vydejky);
    // Uses the form's own central connection, and the context serves both runs of the step.
    SynchContext run{t.local(), *t.form->connections().NxDbMain2(), log, t.prihlaseni, false, {}};
    vydejky(run);
    // Five boxes came from the three saves; the sixth reports the refusal. Its brackets are empty
    // because the issue line has no location.
    ASSERT_EQ(t.boxes.shown().size(), 6);
    EXPECT_TRUE(t.boxes.shown().last().text.startsWith(
        QStringLiteral("Výdejka ze skladu se nezdařila!\n\rUmisteni neexistuje. []")))
        << t.boxes.shown().last().text.toStdString();
    // A refused slip stays in the working copy, so the next run can try it again.
    EXPECT_EQ(t.rows("m_SklDokH", {"Zn"}), "V");

    // Stops the central side from keeping locations, after which the same slip can be posted
    // unchanged.
    central->exec(QStringLiteral("UPDATE \"Param\" SET \"SledSkladLokace\" = false")).finish();
    vydejky(run);
    EXPECT_EQ(t.boxes.shown().size(), 6) << "posted without a word";
    EXPECT_EQ(t.rows("m_SklDokH", {"CDokl"}), "");
    EXPECT_EQ(t.rows("m_SklDokR", {"CDokl"}), "");

    // Three documents were posted and the refused attempt used up no number.
    EXPECT_EQ(std::stoll(counter()), first + 3);
    const auto documents = test::tableRows(*central, db::Catalogue::central().require("SklDokH"),
                                           {"CDokl", "Zn", "Sklad", "SklKam", "Zapsal"});
    EXPECT_EQ(test::rowsText(documents),
              QStringLiteral("%1|P|01|null|SKLAD\n%2|M|01|02|SKLAD\n%3|V|01|null|SKLAD")
                  .arg(first)
                  .arg(first + 1)
                  .arg(first + 2)
                  .toStdString());
    // Every row of LOZ-6204 in store 01 starts where the one before it ended.
    const auto rows =
        test::tableRows(*central, db::Catalogue::central().require("SklDokR"),
                        {"CDokl", "KodPol", "Sklad", "StavPred", "StavPo", "Prijem", "Vydej", "Prevod"});
    // A value below zero means that no row of the material has been seen yet, so the first row has
    // nothing to be compared with.
    double stav = -1;
    for (const QVariantList& row : rows) {
        if (row[1].toString() != kod)
            continue;
        if (stav >= 0) {
            EXPECT_EQ(row[3].toDouble(), stav) << row[0].toLongLong();
        }
        // The level after a row is the level before it plus the receipt, less the issue and the
        // transfer. From a level x the three documents give x + 2, x + 1 and x again.
        EXPECT_EQ(row[4].toDouble(),
                  row[3].toDouble() + row[5].toDouble() - row[6].toDouble() - row[7].toDouble());
        stav = row[4].toDouble();
    }
    for (const QVariantList& level : test::tableRows(*central, db::Catalogue::central().require("SkladStav"),
                                                     {"KodMat", "CisSklad", "Mnozstvi"}))
        if (level[0].toString() == kod && level[1].toString() == QLatin1String("01")) {
            // The level kept for store 01 must equal the end of the last movement row.
            EXPECT_EQ(level[2].toDouble(), stav);
        }
    core::RegisteredClientList clients;
    ASSERT_NE(t.form->connections().RemoteMessagingPlugin2(), nullptr);
    t.form->connections().RemoteMessagingPlugin2()->GetRegisteredClients(clients);
    QStringList names;
    for (const core::RegisteredClientItem& client : clients)
        names << client.name;
    // The name is built from the user's code 3 and the alias set above, and must be the only one
    // registered once the postings are done.
    EXPECT_EQ(names, QStringList{core::fieldClientName(3, t.prihlaseni.AliasName2)})
        << "the plain name again";
}

} // namespace
