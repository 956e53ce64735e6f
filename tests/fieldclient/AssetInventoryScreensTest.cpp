/*
 * Drives the inventory screens of the field terminal as a user would, by buttons, scans, double
 * clicks and cell editors, and checks boxes, captions, pages and stored rows. A terminal built for
 * each case holds a small plant; starting an inventory goes from the menu button through the
 * machine tree to the rows page, and later steps interrupt, finish, reopen, delete or push it.
 * Answers to message boxes are queued before the click that raises them. Pushes to the server are
 * recorded as calls and not carried out. The last test builds the main form itself to check the
 * first count.
 */
#include "EntryTerminal.h"
#include "LocalUsers.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NumberEdit.h"
#include "vtx/fieldclient/ObrazovkyInventury.h"
#include "vtx/fieldclient/ObrazovkyStroje.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TabInventura.h"
#include "vtx/fieldclient/TabInventuraNeukoncena.h"
#include "vtx/fieldclient/TabStroje.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// An inventory-only terminal with a hall of two offices and a store standing alone; every inventory
// screen is on the form.
struct InventoryTerminal : test::EntryTerminal {
    ObrazovkyStroje* stroje = nullptr;
    ObrazovkyInventury* inventury = nullptr;
    QList<bool> pushes; // SynchInventury's calls

    // The server setting, the plant and the inventory-only flag are all in place before bind and
    // before the screens are built.
    explicit InventoryTerminal(bool centralReachable = true) {
        if (!centralReachable)
            program.writeString(QStringLiteral("ServerName2"), QStringLiteral("NX@0.0.0.0"));
        const struct {
            int id, parent;
            const char *evidCislo, *nazev, *naklStredisko, *umisteni;
            int zarucniDoba;
        } plant[] = {
            {1, -1, "HALA", "Hala", "NS1", "U-HALA", 1},     {2, 1, "KANC-A", "Kancelář A", "NS2", "U-A", 1},
            {3, 1, "KANC-B", "Kancelář B", "NS3", "U-B", 1}, {4, 2, "PC-01", "Počítač 1", "NS4", "U-A", 3},
            {5, 2, "PC-02", "Počítač 2", "NS4", "U-A", 1},   {6, 3, "TISK-1", "Tiskárna", "NS3", "U-B", 2},
            {7, -1, "SKLAD", "Sklad", "NS7", "U-S", 4},
        };
        for (const auto& s : plant)
            insert("m_Stroje", {{"ID", s.id},
                                {"ParentID", s.parent},
                                {"EvidCislo", s.evidCislo},
                                {"Nazev", QString::fromUtf8(s.nazev)},
                                {"NaklStredisko", s.naklStredisko},
                                {"Umisteni", s.umisteni},
                                {"ZarucniDoba", s.zarucniDoba}});
        // Three locations have a record, U-HALA has none; the location cell's editor offers this
        // list.
        for (const char* kod : {"U-A", "U-B", "U-S"})
            insert("m_Umisteni", {{"Kod", kod}, {"Nazev", QStringLiteral("Místnost %1").arg(kod)}});
        form->Instalace.JenInventura = true;
        bind();
        stroje = new ObrazovkyStroje(*form, dm, {});
        // The inventory screens take the machines screen, so that one has to exist first.
        inventury = new ObrazovkyInventury(*form, dm, *stroje->stroje());
        // Replaces the push with a recorder of its argument, so an empty list means that no push
        // was asked for.
        inventury->SynchInventury = [this](bool zprava) { pushes << zprava; };
        form->resize(1280, 800);
    }
    ~InventoryTerminal() { QFile::remove(TabStroje::souborRozvrzeni()); }

    QPushButton* button(const char* name) { return form->Panel->button(QLatin1String(name)); }
    TabInventura& screen() { return *inventury->inventura(); }
    TabInventuraNeukoncena& list() { return *inventury->seznam(); }
    QString front() { return form->PageControl1->currentWidget()->objectName(); }

    // "Nová", the office focused in the tree, "start inventury" answered Yes.
    void start(const char* office) {
        button("btnInventuraNova")->click();
        // The tree's dataset is moved directly; its current record is the office the select button
        // will use.
        ASSERT_TRUE(dm.tblStrojeHier->locate({QStringLiteral("EvidCislo")}, {QLatin1String(office)}));
        // The answer is queued first because the click below doesn't return until the question has
        // been answered.
        boxes.answer({MessageButton::Yes});
        stroje->stroje()->btnVybratStroj->click();
    }
    // EvidCislo|JeInv|NaklStred|Umisteni|Pocet of the open inventory's rows.
    std::string rowsOf() {
        return test::rowsText(
            test::datasetRows(*dm.tblInvRd, {"EvidCislo", "JeInv", "NaklStred", "Umisteni", "Pocet"}));
    }
    // Reads the two menu captions, unfinished first, whose bracketed numbers are the counts under
    // test.
    QStringList captions() {
        return {button("btnInventuraNeukoncena")->text(), button("btnInventuraUkoncena")->text()};
    }
    // The colour comes back as a Windows number with red in the lowest byte: 33023 is 255 + 128 *
    // 256, red 255 and green 128, an orange.
    int labelColour() { return core::windowsColourOf(screen().lblPorInv->palette().color(QPalette::Window)); }
    QStringList visibleButtons() {
        // Lists the buttons in the fixed order of the loop. It asks isHidden because isVisible
        // would also be false whenever a parent widget isn't shown.
        QStringList v;
        for (QPushButton* b : {screen().btnPreruseniInventury, screen().btnKonecInventury,
                               screen().LMDButton27, screen().LMDButton28, screen().btnFindStrojInventura})
            if (!b->isHidden())
                v << b->objectName();
        return v;
    }
};

// An office brings its subtree along, a leaf brings itself alone; both pass through the same
// question and the same closing message.
TEST(AssetInventoryScreens, StartingOnAnOfficeOrALeafOpensTheRowsAndCountsThem) {
    const struct {
        const char* office;
        int count;
        std::string rows;
    } cases[] = {
        {"KANC-A", 3, "KANC-A|false|NS2|U-A|1\nPC-01|false|NS4|U-A|3\nPC-02|false|NS4|U-A|1"},
        {"SKLAD", 1, "SKLAD|false|NS7|U-S|4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.office);
        InventoryTerminal t;
        t.start(c.office);
        // The number in the question and the one in the report must agree: 3 for KANC-A, 1 for
        // SKLAD.
        ASSERT_EQ(
            t.boxTexts(),
            (QStringList{QStringLiteral("KivoVTX: Opravdu odstartovat inventuru pro vybranou kancelář a "
                                        "jí podřízené položky [celkem:%1]?")
                             .arg(c.count),
                         QStringLiteral("KivoVTX: Odstartována inventura celkem pro inventurních "
                                        "položek :%1")
                             .arg(c.count)}));
        EXPECT_EQ(t.front(), QStringLiteral("TabInventura"));
        EXPECT_EQ(t.rowsOf(), c.rows);
        // The new inventory is counted at once, without leaving the page.
        EXPECT_EQ(t.captions(), (QStringList{"Neukončená (1)", "Ukončená (0)"}));
        EXPECT_EQ(t.labelColour(), 33023) << "orange while unfinished";
        // LMDButton27 is absent here: it belongs to the finished state.
        EXPECT_EQ(t.visibleButtons(), (QStringList{"btnPreruseniInventury", "btnKonecInventury",
                                                   "LMDButton28", "btnFindStrojInventura"}));
        EXPECT_TRUE(t.inventury->PanelProgress->isHidden());
    }
}

// The first half checks that the machines page is turned into a chooser, the second that refusing
// leaves page and counts as they were.
TEST(AssetInventoryScreens, TheNewButtonCaptionsTheSelectButtonAndNoAnswerStartsNothing) {
    InventoryTerminal t;
    t.button("btnInventuraNova")->click();
    EXPECT_EQ(t.stroje->stroje()->btnVybratStroj->text(), QStringLiteral("start inventury"));
    EXPECT_FALSE(t.stroje->stroje()->btnVybratStroj->isHidden());
    ASSERT_TRUE(t.dm.tblStrojeHier->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("HALA")}));
    t.boxes.answer({MessageButton::No});
    t.stroje->stroje()->btnVybratStroj->click();
    EXPECT_EQ(t.boxTexts().size(), 1);
    // HALA stands above all but SKLAD, so the question counts 6 of the 7 machines.
    EXPECT_TRUE(t.boxTexts()[0].contains(QStringLiteral("[celkem:6]?")));
    EXPECT_EQ(t.front(), QStringLiteral("TabStroje"));
    EXPECT_EQ(t.captions(), (QStringList{"Neukončená (0)", "Ukončená (0)"}));
}

// The scans share one inventory and build on each other: each expected text is the state left by
// all scans so far.
TEST(AssetInventoryScreens, ScansMarkFoundRowsOfferMachinesAndReportUnknownNumbers) {
    InventoryTerminal t;
    t.start("KANC-A");
    const struct {
        const char* code;
        QList<MessageButton> answers;
        const char* box; // empty: none
        std::string rows;
    } scans[] = {
        {"pc-01", {}, "", "KANC-A|false|NS2|U-A|1\nPC-01|true|NS4|U-A|3\nPC-02|false|NS4|U-A|1"},
        {"PC-01", {}, "", "KANC-A|false|NS2|U-A|1\nPC-01|true|NS4|U-A|3\nPC-02|false|NS4|U-A|1"},
        {"TISK-1",
         {MessageButton::No},
         "Chcete přidat tuto položku do inventurního soupisu?\n\rTISK-1 - Tiskárna",
         "KANC-A|false|NS2|U-A|1\nPC-01|true|NS4|U-A|3\nPC-02|false|NS4|U-A|1"},
        {"TISK-1",
         {MessageButton::Yes},
         "Chcete přidat tuto položku do inventurního soupisu?\n\rTISK-1 - Tiskárna",
         "KANC-A|false|NS2|U-A|1\nPC-01|true|NS4|U-A|3\nPC-02|false|NS4|U-A|1\nTISK-1|true|NS3|U-B|2"},
        {"NIC",
         {},
         "Evid.č. 'NIC' nenalezeno!",
         "KANC-A|false|NS2|U-A|1\nPC-01|true|NS4|U-A|3\nPC-02|false|NS4|U-A|1\nTISK-1|true|NS3|U-B|2"},
    };
    for (const auto& s : scans) {
        SCOPED_TRACE(s.code);
        // Starting the inventory already showed boxes, so each scan looks only at those added
        // after this mark.
        const qsizetype before = t.boxes.shown().size();
        t.boxes.answer(s.answers);
        // The scan is fed straight into the page's handler. Lower case finds the row too, and
        // scanning a found row again changes nothing and asks nothing.
        t.screen().NaskenovanyKod(QString::fromUtf8(s.code));
        const QList<test::ScriptedMessageBoxes::Shown> shown = t.boxes.shown().mid(before);
        ASSERT_EQ(shown.size(), *s.box ? 1 : 0);
        if (*s.box) {
            EXPECT_EQ(shown[0].text, QString::fromUtf8(s.box));
        }
        // A machine known to the plant but outside the inventory is added only after Yes, and then
        // as already found; an unknown number leaves the rows alone.
        EXPECT_EQ(t.rowsOf(), s.rows);
        EXPECT_EQ(t.form->PageControl1->currentWidget(), &t.screen());
    }
    ASSERT_TRUE(t.dm.tblInvRd->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("PC-01")}));
    // The found row is stamped with the terminal's clock and the signed-in user, so the exact time
    // can be compared.
    EXPECT_EQ(t.dm.tblInvRd->value(QStringLiteral("DatumInv")).toDateTime(), t.clock.now());
    EXPECT_EQ(t.dm.tblInvRd->value(QStringLiteral("KdoInv")).toString(), QStringLiteral("Jan Novák"));
}

// Adding by hand asks twice, first whether to add and then for the number; the cases stop at
// different points of that path.
TEST(AssetInventoryScreens, PlusAddsAMachineByItsNumberOnce) {
    const struct {
        const char* name;
        QList<MessageButton> answers;
        const char* input;
        QStringList boxes; // after the question
        const char* added; // the row's number, or empty
    } cases[] = {
        {"no", {MessageButton::No}, "SKLAD", {}, ""},
        {"empty", {MessageButton::Yes}, "", {}, ""},
        {"new", {MessageButton::Yes}, "sklad", {}, "SKLAD|true|NS7|U-S|4"},
        {"already a row", {MessageButton::Yes}, "PC-02", {"Evid.č. 'PC-02' již v seznamu existuje!"}, ""},
        {"unknown", {MessageButton::Yes}, "XX-9", {"Evid.č. 'XX-9' nenalezeno!"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own terminal, so an added row can't leak into the next.
        InventoryTerminal t;
        t.start("KANC-A");
        QStringList asked;
        // Takes the place of the input dialog: it notes title and prompt and returns the case's
        // number.
        t.screen().zadatText = [&](const QString& title, const QString& prompt) {
            asked << title + QStringLiteral(": ") + prompt;
            return QString::fromUtf8(c.input);
        };
        const qsizetype before = t.boxes.shown().size();
        t.boxes.answer(c.answers);
        t.screen().LMDButton28->click();
        QStringList shown;
        for (const auto& s : t.boxes.shown().mid(before))
            shown << s.text;
        // The question comes first in each case; a refused, empty or accepted input adds no
        // further box.
        EXPECT_EQ(shown, QStringList{QStringLiteral("Chcete přidat novou položku do inventury?")} + c.boxes);
        // After No the number must not be asked for at all.
        EXPECT_EQ(asked, c.answers.first() == MessageButton::Yes
                             ? QStringList{QStringLiteral("Inventura: Zadejte evid.č. položky")}
                             : QStringList{});
        // The three rows of the start are the base text. The one successful case adds a fourth
        // row, already found, although its number was typed in lower case.
        std::string expected = "KANC-A|false|NS2|U-A|1\nPC-01|false|NS4|U-A|3\nPC-02|false|NS4|U-A|1";
        if (*c.added)
            expected = "KANC-A|false|NS2|U-A|1\nPC-01|false|NS4|U-A|3\nPC-02|false|NS4|U-A|1\n" +
                       std::string(c.added);
        EXPECT_EQ(t.rowsOf(), expected);
    }
}

// The setting decides about the push after finishing: 0 pushes at once, 1 doesn't push, 2 asks. An
// unreachable server suppresses the push without a box.
TEST(AssetInventoryScreens, FinishingCountsTheUnfoundRowsAndPushesAsTheOnlineSettingSays) {
    const QString ask =
        QStringLiteral("WIFI spojení je ONLINE.\n\rChcete inventuru okamžitě sesynchronizovat?");
    const struct {
        const char* name;
        int rgOnlineSynch;
        bool reachable;
        QList<MessageButton> answers; // the first to "finish?"
        QStringList laterBoxes;
        QList<bool> pushes;
    } cases[] = {
        {"not finished", 0, true, {MessageButton::No}, {}, {}},
        {"always", 0, true, {MessageButton::Yes}, {}, {true}},
        {"never", 1, true, {MessageButton::Yes}, {}, {}},
        {"ask, yes", 2, true, {MessageButton::Yes, MessageButton::Yes}, {ask}, {true}},
        {"ask, no", 2, true, {MessageButton::Yes, MessageButton::No}, {ask}, {}},
        {"always, server away", 0, false, {MessageButton::Yes}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryTerminal t(c.reachable);
        // The setting has to be chosen before the finish button is clicked, as it is the finish
        // that acts on it.
        t.form->TabParametry->rgOnlineSynch->setItemIndex(c.rgOnlineSynch);
        t.start("KANC-A");
        // One of the three rows is marked as found, so the question below must speak of 2 unfound
        // ones.
        t.screen().NaskenovanyKod(QStringLiteral("PC-02"));
        const qsizetype before = t.boxes.shown().size();
        // The queue holds the answer to the finishing question and, in the asking cases, the one
        // about the push.
        t.boxes.answer(c.answers);
        t.screen().btnKonecInventury->click();
        QStringList shown;
        for (const auto& box : t.boxes.shown().mid(before))
            shown << box.text;
        EXPECT_EQ(shown, QStringList{QStringLiteral(
                             "Chcete opravdu ukončit inventuru?\n\rPoložek bez provedené inventury:2")} +
                             c.laterBoxes);
        EXPECT_EQ(t.pushes, c.pushes);
        // The first answer alone decides whether the inventory is finished; the push has no
        // influence on its state.
        const bool finished = c.answers.first() == MessageButton::Yes;
        const QStringList finishedCaptions{"Neukončená (0)", "Ukončená (1)"};
        const QStringList openCaptions{"Neukončená (1)", "Ukončená (0)"};
        EXPECT_EQ(t.captions(), finished ? finishedCaptions : openCaptions);
        const QList<QVariantList> header = t.rows("m_InvHl", {"DatumKonce", "KdoKon"});
        ASSERT_EQ(header.size(), 1);
        // While the inventory is open the end date is null, which reads as an invalid date-time
        // equal to a default one.
        EXPECT_EQ(header[0][0].toDateTime(), finished ? t.clock.now() : QDateTime());
        EXPECT_EQ(header[0][1].toString(), finished ? QStringLiteral("Jan Novák") : QString());
        // Finishing closes the rows page, refusing keeps it open.
        EXPECT_EQ(t.form->PageControl1->isSheetVisible(QStringLiteral("TabInventura")), !finished);
    }
}

// One inventory is finished and one interrupted, then each list is opened in turn. The same page
// serves both lists and has to switch its caption, actions and columns every time.
TEST(AssetInventoryScreens, ListsShowTheirStateAndAFinishedInventoryIsReadOnly) {
    InventoryTerminal t;
    // With the setting 1 the finished inventory stays on the terminal and no question about a push
    // uses up the queued answer.
    t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
    t.start("KANC-A");
    t.boxes.answer({MessageButton::Yes});
    t.screen().btnKonecInventury->click();
    t.start("SKLAD");
    t.screen().btnPreruseniInventury->click();
    EXPECT_EQ(t.captions(), (QStringList{"Neukončená (1)", "Ukončená (1)"}));

    const struct {
        const char* button;
        const char* caption;
        bool finished;
        const char* office;
    } lists[] = {
        {"btnInventuraNeukoncena", "Inventura neukončená", false, "SKLAD"},
        {"btnInventuraUkoncena", "Inventura ukončená (dosud nesynchronizovaná)", true, "KANC-A"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.button);
        t.button(l.button)->click();
        MainPages& pages = *t.form->PageControl1;
        ASSERT_EQ(t.front(), QStringLiteral("TabInventuraNeukoncena"));
        EXPECT_EQ(pages.tabText(pages.currentIndex()), QString::fromUtf8(l.caption));
        // Continuing and deleting go with unfinished inventories, synchronising with finished
        // ones.
        EXPECT_EQ(t.list().btnDokoncitInventuru->isHidden(), l.finished);
        EXPECT_EQ(t.list().DelInv->isVisible(), !l.finished);
        EXPECT_EQ(t.list().btnSynchronizovatInventuru->isHidden(), !l.finished);
        QStringList columns;
        for (const core::GridColumn& c : t.list().SMDBGridInvHl->columns())
            if (c.visible)
                columns << c.fieldName;
        // The end date and the finisher are empty in an unfinished inventory, so those columns
        // show in the finished list alone.
        EXPECT_EQ(columns.contains("DatumKonce"), l.finished);
        EXPECT_EQ(columns.contains("KdoKon"), l.finished);
        // Two inventories are stored, so a count of 1 shows that the list is filtered by its
        // state.
        EXPECT_EQ(t.dm.tblInvHl->recordCount(), 1);
        EXPECT_EQ(t.dm.tblInvHl->value(QStringLiteral("EvidCislo")).toString(), QLatin1String(l.office));

        // The signal is emitted by hand; the first row is the list's single record and opens the
        // inventory in the rows page.
        emit t.list().SMDBGridInvHl->doubleClicked(t.list().SMDBGridInvHl->model()->index(0, 0));
        ASSERT_EQ(t.front(), QStringLiteral("TabInventura"));
        // 32768 is 128 * 256, a pure green for finished; 33023 is the orange of an unfinished one.
        EXPECT_EQ(t.labelColour(), l.finished ? 32768 : 33023);
        const QStringList unfinishedButtons{"btnPreruseniInventury", "btnKonecInventury", "LMDButton28",
                                            "btnFindStrojInventura"};
        // A finished inventory offers nothing but the closing button; what would change it is
        // hidden.
        EXPECT_EQ(t.visibleButtons(), l.finished ? QStringList{"LMDButton27"} : unfinishedButtons);
        core::DatasetGrid& grid = *t.screen().SMDBGridInvRd;
        QStringList editable;
        // The columns are asked one by one, as the read-only state of a finished inventory has to
        // reach all of them.
        for (int i = 0; i < grid.columns().size(); ++i)
            if (grid.isCellEditable(i))
                editable << grid.column(i).fieldName;
        const QStringList unfinishedEditable{"Umisteni", "Pocet", "Vyrazeno", "Pozn"};
        EXPECT_EQ(editable, l.finished ? QStringList{} : unfinishedEditable);
        (l.finished ? t.screen().LMDButton27 : t.screen().btnPreruseniInventury)->click();
        // Both ways out close the rows page, each through the button its state offers.
        EXPECT_FALSE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabInventura")));
        EXPECT_EQ(t.dm.tblInvHl->isFiltered(), !l.finished) << "\"Zavřít\" lets the list's filter go";
    }
}

// One row of each state is prepared: untouched, found by a scan and discarded by an edit.
TEST(AssetInventoryScreens, FoundRowsAreGreenAndDiscardedOnesRedAndStruckOut) {
    InventoryTerminal t;
    t.start("KANC-A");
    t.screen().NaskenovanyKod(QStringLiteral("PC-01"));
    db::Dataset& rows = *t.dm.tblInvRd;
    ASSERT_TRUE(rows.locate({QStringLiteral("EvidCislo")}, {QStringLiteral("PC-02")}));
    // The discarded flag is set through the dataset the grid shows, so the row has to be put into
    // edit and posted.
    rows.edit();
    rows.setValue(QStringLiteral("Vyrazeno"), true);
    rows.post();
    const struct {
        const char* row;
        int background;
        // With red in the lowest byte, 65280 is 255 * 256, full green, and 255 is full red.
        bool struck;
    } cases[] = {
        {"KANC-A", core::colour::clWindow, false},
        {"PC-01", 65280, false},
        {"PC-02", 255, true},
    };
    core::DatasetGrid& grid = *t.screen().SMDBGridInvRd;
    for (const auto& c : cases) {
        ASSERT_TRUE(rows.locate({QStringLiteral("EvidCislo")}, {QLatin1String(c.row)}));
        // The grid works out a cell's look from a record number, so the record is located first
        // and no painting is needed.
        const core::CellParams p = grid.cellParams(rows.recNo(), 1);
        EXPECT_EQ(p.background, c.background) << c.row;
        EXPECT_EQ(p.font.strikeOut, c.struck) << c.row;
    }
}

// Refusing must leave everything in place, accepting must remove the header and its rows.
TEST(AssetInventoryScreens, DeletingAnUnfinishedInventoryAsksWithItsRowCount) {
    const struct {
        MessageButton answer;
        int left;
    } cases[] = {{MessageButton::No, 1}, {MessageButton::Yes, 0}};
    for (const auto& c : cases) {
        InventoryTerminal t;
        t.start("KANC-A");
        // The inventory is interrupted first because deleting is offered from the list and not
        // from the rows page.
        t.screen().btnPreruseniInventury->click();
        t.button("btnInventuraNeukoncena")->click();
        const qsizetype before = t.boxes.shown().size();
        t.boxes.answer({c.answer});
        t.list().DelInv->trigger();
        ASSERT_EQ(t.boxes.shown().size(), before + 1);
        // A fresh terminal gives its first inventory the number 1, and KANC-A brings 3 rows; the
        // question names both.
        EXPECT_EQ(t.boxes.shown()[before].text,
                  QStringLiteral(
                      "Chcete opravdu vymazat nedokončenou inventuru č.1?\n\rPočet položek inventury:3"));
        EXPECT_EQ(t.rows("m_InvHl", {"PorInv"}).size(), c.left);
        // With the header kept 1 * 3 rows remain, with it deleted none.
        EXPECT_EQ(t.rows("m_InvRd", {"EvidCislo"}).size(), c.left * 3);
        EXPECT_EQ(t.captions()[0], QStringLiteral("Neukončená (%1)").arg(c.left));
    }
}

// The question comes before the check of the connection, so the unreachable case shows two boxes
// and pushes nothing.
TEST(AssetInventoryScreens, PushingAllFinishedInventoriesNeedsTheServer) {
    const struct {
        bool reachable;
        QList<bool> pushes;
        QStringList boxes;
    } cases[] = {
        {true, {true}, {"Chcete opravdu sesynchronizovat všechny ukončené inventury?"}},
        {false,
         {},
         {"Chcete opravdu sesynchronizovat všechny ukončené inventury?",
          "WIFI spojení není ONLINE!\n\rNelze sesynchronizovat."}},
    };
    for (const auto& c : cases) {
        InventoryTerminal t(c.reachable);
        // The setting 1 keeps the finish from pushing, so a recorded push can come from the list's
        // button alone.
        t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
        t.start("SKLAD");
        t.boxes.answer({MessageButton::Yes});
        t.screen().btnKonecInventury->click();
        t.button("btnInventuraUkoncena")->click();
        const qsizetype before = t.boxes.shown().size();
        // One answer is queued for both cases, as the message about the missing connection has no
        // choice to make here.
        t.boxes.answer({MessageButton::Yes});
        t.list().btnSynchronizovatInventuru->click();
        QStringList shown;
        for (const auto& s : t.boxes.shown().mid(before))
            shown << s.text;
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(t.pushes, c.pushes);
        // The list's filter is gone afterwards whether or not the push took place.
        EXPECT_FALSE(t.dm.tblInvHl->isFiltered());
    }
}

// The captions are worked out when told to, so a change made by the synchronisation must be
// announced to the screens.
TEST(AssetInventoryScreens, TheCountsFollowWhatTheRunsInventoryStepLeft) {
    InventoryTerminal t;
    t.start("SKLAD");
    t.boxes.answer({MessageButton::Yes});
    t.screen().btnKonecInventury->click();
    ASSERT_EQ(t.captions(), (QStringList{"Neukončená (0)", "Ukončená (1)"}));
    // The run pushed the finished inventory away.
    for (const char* table : {"m_InvRd", "m_InvHl"})
        t.local().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // The rows were deleted directly in the database, past the screens; this signal is what makes
    // them count again, from 1 finished to 0.
    emit t.form->localTableReplaced(QStringLiteral("m_InvHl"));
    EXPECT_EQ(t.captions(), (QStringList{"Neukončená (0)", "Ukončená (0)"}));
}

// The start is broken by the missing rows table, after the question has been answered with Yes.
TEST(AssetInventoryScreens, AStartThatFailsShowsTheErrorAndLeavesNoInventory) {
    InventoryTerminal t;
    // finish releases the statement at once, so it isn't left open on the connection when the
    // inventory starts.
    t.local().exec(QStringLiteral("DROP TABLE \"m_InvRd\"")).finish();
    t.start("KANC-A");
    const QStringList texts = t.boxTexts();
    // The first box is the usual question, the second the error with its cause after the fixed
    // opening.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("KivoVTX: Chyba startu inventury!\n\r")))
        << texts[1].toStdString();
    EXPECT_TRUE(t.rows("m_InvHl", {"PorInv"}).isEmpty()) << "the header went with the failed rows";
    EXPECT_FALSE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabInventura")));
    // The progress panel has to disappear on the failing path as well, or it would stay over the
    // form.
    EXPECT_TRUE(t.inventury->PanelProgress->isHidden());
    EXPECT_EQ(t.captions(), (QStringList{"Neukončená (0)", "Ukončená (0)"}));
}

// The editors are created through the grid's delegates directly, which tests them without opening
// a cell by mouse or key.
TEST(AssetInventoryScreens, TheLocationAndCountCellsEditThroughTheirBoxes) {
    InventoryTerminal t;
    t.start("KANC-A");
    core::DatasetGrid& grid = *t.screen().SMDBGridInvRd;
    // Finds a column by its field name, so the test doesn't depend on the order of the columns; -1
    // means there is none.
    auto column = [&](const char* field) {
        for (int i = 0; i < grid.columns().size(); ++i)
            if (grid.column(i).fieldName == QLatin1String(field))
                return i;
        return -1;
    };
    // Row 1 is the second one, PC-01, whose values U-A and 3 are checked as the editors load them.
    const QModelIndex location = grid.model()->index(1, column("Umisteni"));
    grid.setCurrentIndex(location);
    QAbstractItemDelegate* locations = grid.itemDelegateForColumn(location.column());
    ASSERT_TRUE(locations);
    // The test owns the editor it asked for, so the unique_ptr deletes it.
    std::unique_ptr<QWidget> editor(locations->createEditor(grid.viewport(), {}, location));
    auto* box = qobject_cast<LookupCombo*>(editor.get());
    ASSERT_TRUE(box);
    locations->setEditorData(box, location);
    EXPECT_EQ(box->listSource(), t.dm.tblUmisteni);
    EXPECT_TRUE(t.dm.tblUmisteni->isActive()) << "the locations open with the screen";
    EXPECT_EQ(box->text(), QStringLiteral("U-A"));
    // Typed in lower case, the location is stored as the list's own code, U-B.
    box->setText(QStringLiteral("u-b"));
    locations->setModelData(box, grid.model(), location);

    const QModelIndex count = grid.model()->index(1, column("Pocet"));
    grid.setCurrentIndex(count);
    QAbstractItemDelegate* counts = grid.itemDelegateForColumn(count.column());
    ASSERT_TRUE(counts);
    std::unique_ptr<QWidget> countEditor(counts->createEditor(grid.viewport(), {}, count));
    auto* number = qobject_cast<NumberEdit*>(countEditor.get());
    ASSERT_TRUE(number);
    counts->setEditorData(number, count);
    EXPECT_EQ(number->text(), QStringLiteral("3"));
    // A fraction leaves the editor without a value; the 7 entered next is what gets stored.
    number->setText(QStringLiteral("5,5"));
    EXPECT_FALSE(number->value()) << "whole pieces only";
    number->setText(QStringLiteral("7"));
    counts->setModelData(number, grid.model(), count);
    // Posting writes the record, and the text below shows both edits in PC-01 and the other rows
    // unchanged.
    t.dm.tblInvRd->post();
    EXPECT_EQ(t.rowsOf(), "KANC-A|false|NS2|U-A|1\nPC-01|false|NS4|U-B|7\nPC-02|false|NS4|U-A|1");

    t.screen().btnPreruseniInventury->click();
    EXPECT_FALSE(t.dm.tblUmisteni->isActive()) << "and close when it goes";
}

// Builds the main form itself instead of the shared terminal, since the counting under test
// belongs to the form's first show.
TEST(AssetInventoryScreens, TheFirstShowOfAnInventoryTerminalCountsItsInventories) {
    const struct {
        const char* adrKod;
        QStringList captions;
    } cases[] = {
        {"200027", {"Neukončená (1)", "Ukončená (2)"}},
        {"100001", {"Neukončená", "Ukončená"}}, // a plain terminal has no inventory menu to count for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adrKod);
        QTemporaryDir data;
        // The form finds its local database through this setting, so it is written before the form
        // is built and removed at the end of each case.
        RegistryKey databases(QStringLiteral("\\Software\\Qorv\\Databases"));
        databases.writeString(QStringLiteral("DataDir"), data.path());
        test::ScriptedMessageBoxes boxes;
        test::NoDetectionDialog chooser;
        TPrihlaseni prihlaseni;
        StartupOptions startup;
        startup.parameter2 = QStringLiteral("NOVAK");
        startup.parameter3 = QStringLiteral("novak");
        // Declared before the form and so destroyed after it, which lets the guard remove the file
        // the form's end has just written.
        struct TreeLayoutRemoved {
            ~TreeLayoutRemoved() { QFile::remove(TabStroje::souborRozvrzeni()); }
        } treeLayoutRemoved; // written when the form goes
        TDM dm;
        TfrmMain form(startup, chooser, prihlaseni);
        ASSERT_TRUE(form.connections().OtevritLokalniDB());
        db::Database& local = *form.connections().NxDbMain();
        // The users bring some tables along, so the loop below creates those that don't exist yet.
        test::LocalUsers::fill(local);
        for (const db::TableDef& table : db::Catalogue::local().tables())
            if (!local.tableExists(table.name))
                db::createTable(local, table);
        const db::Catalogue& catalogue = db::Catalogue::local();
        // This code decides which kind of terminal the form becomes, and so whether the captions
        // carry counts.
        db::insertRecord(local, catalogue.require(QStringLiteral("m_Param")),
                         {{QStringLiteral("AdrKod"), QLatin1String(c.adrKod)}});
        const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
        // A null end date makes one unfinished inventory and the two dates make two finished ones,
        // hence the captions (1) and (2).
        for (const QVariant& konec : {QVariant(), QVariant(start.addDays(1)), QVariant(start.addDays(2))})
            db::insertRecord(local, catalogue.require(QStringLiteral("m_InvHl")),
                             {{QStringLiteral("DatumInv"), start},
                              {QStringLiteral("KdoInv"), QStringLiteral("Petr Novák")},
                              {QStringLiteral("DatumKonce"), konec}});
        dm.setEnvironment({&prihlaseni, &form.Instalace, {}, &Clock::system(), QLocale(QLocale::Czech)});
        dm.bind(&local, nullptr);
        // The screens must stand on the form before it is shown, as the count goes into captions
        // at that moment.
        auto* stroje = new ObrazovkyStroje(form, dm, {});
        new ObrazovkyInventury(form, dm, *stroje->stroje());

        form.FormShow();

        // A start that ended early would leave the captions meaningless, so the test stops here in
        // that case.
        ASSERT_FALSE(form.terminated());
        EXPECT_EQ((QStringList{form.Panel->button(QStringLiteral("btnInventuraNeukoncena"))->text(),
                               form.Panel->button(QStringLiteral("btnInventuraUkoncena"))->text()}),
                  c.captions);
        databases.remove(QStringLiteral("DataDir"));
    }
}

} // namespace
