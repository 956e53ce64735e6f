/*
 * Drives the diagnostics entry screen through its own buttons and inputs, then reads back the
 * journal tables, the marked inputs and the visible sheets. Most tests take the same path: build a
 * terminal, open the entry for a machine, fill it, queue the answer to the coming question, click
 * save or cancel. Answers have to be queued before the click, because the question is asked inside
 * it. The saved-list test puts its rows straight into the two journals. The last test works
 * without a screen: it saves two readings and pushes one of them by the number that the save
 * returned.
 */
#include "EntryTerminal.h"
#include "PushFixture.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/DiagnosticsPush.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/NumberEdit.h"
#include "vtx/fieldclient/ObrazovkyDiagPoh.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TabUlozenaDG.h"
#include "vtx/fieldclient/TabZapisDiag.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// Decodes the literal as UTF-8. The Czech texts need it: read as Latin-1, an accented letter would
// turn into two characters and no comparison with a widget's text would hold.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Machines: LIS-01 with a main diagnostic and a point, BOD-02 with points only (one in lower case "stav"),
// HLAV-03 with its main diagnostic only, NIC-04 with none. Pushes never happen ("nikdy").
struct DiagTerminal : test::EntryTerminal {
    // Null until the last steps of the constructor, because the screens need a data module that is
    // already bound.
    ObrazovkyDiagPoh* screens = nullptr;

    // The order matters: the machines and points are stored first, so whatever the data module
    // reads while binding includes them, and the screens are then built on the bound module.
    DiagTerminal() {
        insert("m_Stroje", {{"EvidCislo", "LIS-01"},
                            {"Nazev", S("Lis")},
                            {"JineEvidCislo", "L1"},
                            {"Diagnostika", "KUSY"},
                            {"TypOdectu", "Napocet"}});
        // No Diagnostika and no TypOdectu here, so the entry's list for this machine can come from
        // the points alone.
        insert("m_Stroje", {{"EvidCislo", "BOD-02"}, {"Nazev", S("Bodová svářečka")}});
        insert(
            "m_Stroje",
            {{"EvidCislo", "HLAV-03"}, {"Nazev", "Hlavni"}, {"Diagnostika", "MTH"}, {"TypOdectu", "Stav"}});
        insert("m_Stroje", {{"EvidCislo", "NIC-04"}, {"Nazev", "Nic"}});
        insert("m_DGoStavy", {{"EvidCislo", "LIS-01"}, {"Diagnostika", "TLAK"}, {"TypOdectu", "Stav"}});
        // The lower case shows up unchanged in the item text "AMPERY [stav]", yet the entry must
        // still treat it as the type "Stav".
        insert("m_DGoStavy", {{"EvidCislo", "BOD-02"}, {"Diagnostika", "AMPERY"}, {"TypOdectu", "stav"}});
        insert("m_DGoStavy", {{"EvidCislo", "BOD-02"}, {"Diagnostika", "CYKLY"}, {"TypOdectu", "Napocet"}});
        bind();
        screens = new ObrazovkyDiagPoh(*form, dm);
        // Index 1 keeps a save from pushing, so the saved rows stay in the local journals where
        // the tests look for them.
        form->TabParametry->rgOnlineSynch->setItemIndex(1);
    }
    TabZapisDiag& entry() { return *screens->zapisDiag(); }
    // Opens the entry from the menu and then sets the machine number. The number is what fills the
    // name, the diagnostics list and the type, so this comes before any choice of an item. With an
    // empty number the entry is open but has no machine.
    void open(const char* stroj) {
        form->Panel->button(QStringLiteral("btnZapisDG"))->click();
        entry().dbEvidCisloDG->setText(QLatin1String(stroj));
    }
    // Returns the texts in the order of the list, so comparing them checks the order as well as
    // the content.
    QStringList items() {
        QStringList texts;
        for (int i = 0; i < entry().dbDiagnostika->count(); ++i)
            texts << entry().dbDiagnostika->itemText(i);
        return texts;
    }
};

// Looks at the entry right after the machine number is set, with nothing else typed. A first item
// of type "Stav" leaves the state input showing, "Napocet" the batch input: LIS-01 starts with
// "KUSY [Napocet]", so the state is hidden and the batch shown. NIC-04 has no item, hence no type,
// and both inputs stay.
TEST(DiagnosticsEntry, TheListHoldsTheMainDiagnosticFirstThenThePointsAndTheFirstItemSetsTheType) {
    const struct {
        const char* stroj;
        QStringList items;
        QString typ;
        bool stavShown, davkaShown;
    } cases[] = {
        {"HLAV-03", {S("MTH [Stav]")}, S("Stav"), true, false},
        {"BOD-02", {S("AMPERY [stav]"), S("CYKLY [Napocet]")}, S("Stav"), true, false},
        {"LIS-01", {S("KUSY [Napocet]"), S("TLAK [Stav]")}, S("Napocet"), false, true},
        {"NIC-04", {}, QString(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stroj);
        DiagTerminal t;
        t.open(c.stroj);
        EXPECT_EQ(t.items(), c.items);
        // The name belongs to the machine and not to its diagnostics, so it is filled for NIC-04
        // too.
        EXPECT_EQ(t.entry().dbNazevDG->text().isEmpty(), false);
        EXPECT_EQ(t.entry().dbTypOdectu->currentText(), c.typ);
        EXPECT_FALSE(t.entry().dbTypOdectu->isEnabled());
        // The form is never shown, so isVisible() would be false for both inputs. isVisibleTo()
        // tells whether the input would show once the entry does.
        EXPECT_EQ(t.entry().dbStavDG->isVisibleTo(&t.entry()), c.stavShown);
        EXPECT_EQ(t.entry().dbDavkaDG->isVisibleTo(&t.entry()), c.davkaShown);
        // Two truth values are compared: the date must be the terminal's day when a type was
        // found, and must not be that day when none was.
        EXPECT_EQ(t.entry().dbDatOdectu->date() == QDate(2026, 12, 17), !c.typ.isEmpty())
            << "a type dates the reading now";
    }
}

// The save's question is answered Yes in all cases, so what stops the save is its own check of the
// inputs. Which of state and batch is required follows from the type: HLAV-03 reads a state and 0
// does not count as one, LIS-01 counts a batch. Without a machine or a diagnostic neither of the
// two is marked, as there is no type to require it.
TEST(DiagnosticsEntry, MissingInputsAreMarkedAndNothingIsSaved) {
    const struct {
        const char* name;
        const char* stroj;
        const char* stav;
        const char* davka;
        bool clearDate;
        QStringList marked; // object names
    } cases[] = {
        {"state 0", "HLAV-03", "0", "", false, {S("dbStavDG")}},
        {"batch missing", "LIS-01", "", "", false, {S("dbDavkaDG")}},
        {"no diagnostics",
         "NIC-04",
         "",
         "",
         false,
         {S("dbDatOdectu"), S("dbCasOdectu"), S("dbTypOdectu"), S("dbDiagnostika")}},
        {"no date", "HLAV-03", "5", "", true, {S("dbDatOdectu"), S("dbCasOdectu")}},
        {"no machine",
         "",
         "",
         "",
         false,
         {S("dbDatOdectu"), S("dbCasOdectu"), S("dbTypOdectu"), S("dbDiagnostika"), S("dbEvidCisloDG")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagTerminal t;
        t.open(c.stroj);
        t.entry().dbStavDG->setText(QLatin1String(c.stav));
        t.entry().dbDavkaDG->setText(QLatin1String(c.davka));
        // The minimum date stands for an empty date. The time is then expected to be marked along
        // with it.
        if (c.clearDate)
            t.entry().dbDatOdectu->setDate(t.entry().dbDatOdectu->minimumDate());
        t.boxes.answer({MessageButton::Yes});
        t.entry().LMDButton9->click();
        QStringList marked;
        // The expected lists follow the order of this loop. The machine number is checked after
        // it, because its mark sits on the inner line edit and its name has to be added by hand.
        for (QWidget* w :
             {static_cast<QWidget*>(t.entry().dbDatOdectu), static_cast<QWidget*>(t.entry().dbCasOdectu),
              static_cast<QWidget*>(t.entry().dbStavDG), static_cast<QWidget*>(t.entry().dbDavkaDG),
              static_cast<QWidget*>(t.entry().dbTypOdectu), static_cast<QWidget*>(t.entry().dbDiagnostika)})
            if (oznaceno(w))
                marked << w->objectName();
        if (oznaceno(t.entry().dbEvidCisloDG->edit()))
            marked << S("dbEvidCisloDG");
        EXPECT_EQ(marked, c.marked);
        // Both journals are checked, since a reading could land in either.
        EXPECT_TRUE(t.rows("m_DenikDg", {S("PorOdectu")}).isEmpty());
        EXPECT_TRUE(t.rows("m_DGoOdecty", {S("PorOdectu")}).isEmpty());
        EXPECT_TRUE(t.form->PageControl1->isSheetVisible(S("TabZapisDiag")));
    }
}

// A reading of a point goes to the points' journal even when the machine has no main diagnostic and the
// point is the first item; the main diagnostic's reading goes to the machine's journal.
TEST(DiagnosticsEntry, APointsReadingAlwaysGoesToThePointsJournal) {
    const struct {
        const char* stroj;
        int item;
        const char* hodnota;
        QList<QVariantList> denik, body;
    } cases[] = {
        {"BOD-02", 0, "250", {}, {{S("BOD-02"), S("AMPERY"), S("Stav"), 250.0, 0.0}}},
        {"LIS-01", 1, "70", {}, {{S("LIS-01"), S("TLAK"), S("Stav"), 70.0, 0.0}}},
        {"LIS-01", 0, "5", {{S("LIS-01"), S("L1"), S("Napocet"), 0.0, 5.0}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stroj) + " item " + std::to_string(c.item));
        DiagTerminal t;
        t.open(c.stroj);
        // The item decides the type, so it is chosen before the input is picked below. For LIS-01,
        // item 1 changes the type from "Napocet" to "Stav", and the 70 then goes to the state
        // input.
        t.entry().dbDiagnostika->setCurrentIndex(c.item);
        (t.entry().dbTypOdectu->currentText() == S("Stav") ? t.entry().dbStavDG : t.entry().dbDavkaDG)
            ->setText(QLatin1String(c.hodnota));
        t.boxes.answer({MessageButton::Yes});
        t.entry().LMDButton9->click();
        EXPECT_EQ(
            t.rows("m_DenikDg", {S("EvidCislo"), S("JineEvCis"), S("TypOdectu"), S("StavDg"), S("DavkaDg")}),
            c.denik);
        EXPECT_EQ(t.rows("m_DGoOdecty",
                         {S("EvidCislo"), S("Diagnostika"), S("TypOdectu"), S("StavDg"), S("DavkaDg")}),
                  c.body);
        EXPECT_FALSE(t.form->PageControl1->isSheetVisible(S("TabZapisDiag")));
        EXPECT_TRUE(t.form->Panel->isVisible() || !t.form->isVisible());
    }
}

TEST(DiagnosticsEntry, CancelAsksAndGivesTheMarkedInputsTheirColourBack) {
    DiagTerminal t;
    t.open("HLAV-03");
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton9->click();
    // Without a mark at this point, the check after the cancel would pass without proving
    // anything.
    ASSERT_TRUE(oznaceno(t.entry().dbStavDG));
    // No must leave the entry open; the second click, answered Yes, closes it and clears the mark.
    t.boxes.answer({MessageButton::No});
    t.entry().LMDButton8->click();
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(S("TabZapisDiag")));
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton8->click();
    EXPECT_EQ(t.boxTexts().last(), S("KivoVTX: Chcete opravdu zrušit zápis diagnostiky?"));
    EXPECT_FALSE(t.form->PageControl1->isSheetVisible(S("TabZapisDiag")));
    EXPECT_FALSE(oznaceno(t.entry().dbStavDG));
    t.form->Panel->button(QStringLiteral("btnUlozenaDG"))->click();
    EXPECT_EQ(t.entry().dbEvidCisloDG->listSource(), nullptr) << "a hidden entry follows no machine list";
}

TEST(DiagnosticsEntry, SavedListShowsBothJournalsAndTheBarFollowsTheInnerTab) {
    DiagTerminal t;
    t.insert("m_DenikDg", {{"EvidCislo", "LIS-01"},
                           {"TypOdectu", "Napocet"},
                           {"DavkaDg", 5.0},
                           {"StavDg", 0.0},
                           {"DatOdectu", QDate(2026, 12, 17)}});
    // Two readings of one point against a single row in the machine's journal: the different
    // totals, "1 / 1" and "1 / 2", show which list the bar is following.
    t.insert("m_DGoOdecty", {{"EvidCislo", "LIS-01"},
                             {"Diagnostika", "TLAK"},
                             {"TypOdectu", "Stav"},
                             {"DavkaDg", 0.0},
                             {"StavDg", 7.0},
                             {"DatOdectu", QDate(2026, 12, 17)},
                             {"CasOdectu", QTime(8, 0)}});
    t.insert("m_DGoOdecty", {{"EvidCislo", "LIS-01"},
                             {"Diagnostika", "TLAK"},
                             {"TypOdectu", "Stav"},
                             {"DavkaDg", 0.0},
                             {"StavDg", 8.0},
                             {"DatOdectu", QDate(2026, 12, 17)},
                             {"CasOdectu", QTime(9, 0)}});
    t.form->Panel->button(QStringLiteral("btnUlozenaDG"))->click();
    TabUlozenaDG& list = *t.screens->ulozenaDG();
    EXPECT_EQ(list.PageControlDG->currentWidget(), list.TabDGHlavni);
    EXPECT_EQ(list.navigace->pocitadlo->text(), S("1 / 1"));
    EXPECT_EQ(list.SMDBGridUlozenaDGostatni->column(2).caption, S("Diagnostika"));
    list.PageControlDG->setCurrentWidget(list.TabDGostatni);
    EXPECT_EQ(list.navigace->pocitadlo->text(), S("1 / 2"));
    EXPECT_EQ(list.navigace->navigator()->objectName(), S("DBNavigator7"));

    t.bind(); // the data module builds its lists anew when a database connects
    EXPECT_EQ(list.SMDBGridUlozenaDG->columns().size(), 8) << "the columns stay as they were";
    // Compared with the module's present pointer, so a grid that held on to the dataset of the
    // first bind would fail here.
    EXPECT_EQ(list.SMDBGridUlozenaDGostatni->dataset(), t.dm.tblDGoOdectyGrid);
}

class DiagnosticsEntryPush : public test::PushTest {};

// The push after a save sends the reading just saved, not an older one that waits: a "Napocet" of 5 on the
// machine's 100 gives 105, and the older reading stays for the synchronisation.
TEST_F(DiagnosticsEntryPush, ThePushAfterASaveSendsTheReadingJustSaved) {
    insert(*local, localDef("m_Stroje"),
           {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}, {"Diagnostika", "KUSY"}, {"TypOdectu", "Napocet"}});
    db::Dataset stroje(*local, localDef("m_Stroje"));
    ZapisOdectu zapis;
    zapis.EvidCislo = S("LIS-01");
    zapis.diagnostika = DiagnostikaStroje{S("KUSY"), S("Napocet"), true};
    zapis.TypOdectu = S("Napocet");
    zapis.DatOdectu = QDate(2026, 12, 17);
    zapis.CasOdectu = QTime(10, 0);
    zapis.Davka = 40;
    // The same record is saved twice with a different batch, 40 and then 5, so the batch alone
    // tells the two rows apart later.
    ASSERT_TRUE(UlozitOdecet(*local, stroje, zapis)); // waits for the synchronisation
    zapis.Davka = 5;
    const std::optional<UlozenyOdecet> novy = UlozitOdecet(*local, stroje, zapis);
    ASSERT_TRUE(novy);
    // False means the reading went to the machine's journal, so its number is one of m_DenikDg and
    // SynchDenikDg is the push that fits it.
    EXPECT_FALSE(novy->bod);

    EXPECT_TRUE(SynchDenikDg(*local, *central, novy->PorOdectu));
    const QList<QVariantMap> journal = rows(*central, centralDef("DenikDg"));
    ASSERT_EQ(journal.size(), 1);
    EXPECT_DOUBLE_EQ(journal[0].value(S("DavkaDg")).toDouble(), 5.0);
    // 100 + 5 = 105. Had the waiting reading been sent instead, the journal would show a batch of
    // 40 and a state of 140.
    EXPECT_DOUBLE_EQ(journal[0].value(S("StavDg")).toDouble(), 105.0);
    EXPECT_DOUBLE_EQ(rows(*central, centralDef("Stroje"))[0].value(S("StavDg")).toDouble(), 105.0);
    const QList<QVariantMap> left = rows(*local, localDef("m_DenikDg"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_DOUBLE_EQ(left[0].value(S("DavkaDg")).toDouble(), 40.0);
}

} // namespace
