/*
 * Drives the movement entry screen through its widgets and checks what reaches m_PohNastr, then
 * pushes one stored movement to the central database. The screen tests build a new
 * MovementTerminal for each scenario; its constructor seeds the tables, binds, creates the screens
 * and opens the entry sheet, so no rows carry over. Answers to message boxes are queued in t.boxes
 * before the click that raises them and are used up in order. The push test works without the form
 * and calls UlozitPohyb and SynchPohyb directly.
 */
#include "EntryTerminal.h"
#include "PushFixture.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/DiagnosticsPush.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/ObrazovkyDiagPoh.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TabUlozenePoh.h"
#include "vtx/fieldclient/TabZapisPoh.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// Decodes UTF-8 because the expected texts carry Czech letters; QLatin1String, used for plain
// codes, would garble "Forma víka".
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A mould FO-11 (moved last on 1 December) and a press LIS-01; two kinds of movement. Pushes never happen
// ("nikdy").
struct MovementTerminal : test::EntryTerminal {
    // Null until the constructor has inserted the rows and called bind(); entry() must not be
    // called earlier.
    ObrazovkyDiagPoh* screens = nullptr;

    // The click comes last because it needs the screens to exist; after it the entry sheet is
    // open, which is the state the tests start from.
    MovementTerminal() {
        // Typ1 to Typ4 and DatCasPoh are the values a saved movement of this tool has to copy, so
        // they are distinct enough to show a swapped column.
        insert("m_Stroje", {{"EvidCislo", "FO-11"},
                            {"Nazev", S("Forma víka")},
                            {"Typ1", "FO"},
                            {"Typ2", "V"},
                            {"Typ3", "A"},
                            {"Typ4", "Z"},
                            {"DatCasPoh", QDateTime(QDate(2026, 12, 1), QTime(6, 0))}});
        insert("m_Stroje", {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}});
        // The user types KodStav; Stav is what the screen fills in from the same row.
        insert("m_CisDrPnastr", {{"KodStav", "N"}, {"Stav", "NASAZENO"}, {"Nazev", S("Nasazení")}});
        insert("m_CisDrPnastr", {{"KodStav", "S"}, {"Stav", "SKLAD"}, {"Nazev", S("Do skladu")}});
        bind();
        screens = new ObrazovkyDiagPoh(*form, dm);
        // A pushed movement leaves m_PohNastr, as the push test shows with its count of 0, so with
        // pushing on, the row checks after a save could find nothing.
        form->TabParametry->rgOnlineSynch->setItemIndex(1);
        form->Panel->button(QStringLiteral("btnZapisPoh"))->click();
    }
    TabZapisPoh& entry() { return *screens->zapisPoh(); }
};

// All steps run on one terminal, so each starts from the state the previous one left: "" has to
// remove the SKLAD that "s" filled in. The lower-case "s" finds the kind S, and the unlisted "X"
// fills nothing.
TEST(MovementEntry, TheKindFillsTheStateAndClearingItEmptiesIt) {
    MovementTerminal t;
    const struct {
        const char* kod;
        const char* stav;
    } steps[] = {{"N", "NASAZENO"}, {"s", "SKLAD"}, {"", ""}, {"X", ""}};
    for (const auto& s : steps) {
        t.entry().dbPohyb->setText(QLatin1String(s.kod));
        EXPECT_EQ(t.entry().dbStav->text(), QLatin1String(s.stav)) << s.kod;
    }
    // The state follows from the kind, so the user cannot type one that contradicts it.
    EXPECT_FALSE(t.entry().dbStav->isEnabled());
}

TEST(MovementEntry, MissingInputsAreMarkedAndNothingIsSaved) {
    const struct {
        const char* name;
        const char* stroj;
        const char* kod;
        QStringList marked;
    } cases[] = {
        {"no kind", "FO-11", "", {S("dbPohyb")}},
        {"nothing", "", "", {S("dbDatPoh"), S("dbCasPoh"), S("dbPohyb"), S("dbEvidCisloPoh")}},
    };
    // With a tool given, only the kind is missing, because choosing the tool also fills the date
    // and time. Without a tool those two stay empty, so four fields are marked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovementTerminal t;
        t.entry().dbEvidCisloPoh->setText(QLatin1String(c.stroj));
        t.entry().dbPohyb->setText(QLatin1String(c.kod));
        // Consent is queued on purpose: an empty m_PohNastr then comes from the missing inputs and
        // not from a refused question.
        t.boxes.answer({MessageButton::Yes});
        t.entry().LMDButton18->click();
        QStringList marked;
        for (QWidget* w :
             {static_cast<QWidget*>(t.entry().dbDatPoh), static_cast<QWidget*>(t.entry().dbCasPoh)})
            if (oznaceno(w))
                marked << w->objectName();
        // The mark of a lookup sits on its inner edit, not on the combo, so its name is added by
        // hand. The order date, time, kind, tool must match the expected lists, as QStringList
        // compares by position.
        if (oznaceno(t.entry().dbPohyb->edit()))
            marked << S("dbPohyb");
        if (oznaceno(t.entry().dbEvidCisloPoh->edit()))
            marked << S("dbEvidCisloPoh");
        EXPECT_EQ(marked, c.marked);
        EXPECT_TRUE(t.rows("m_PohNastr", {S("PorPoh")}).isEmpty());
    }
}

// The row carries the tool's types and the time of its previous movement; without an attached-to machine
// its PripojenK is empty. Saved with "nikdy", it stays on the list of saved movements.
TEST(MovementEntry, TheRowCarriesTheToolsTypesAndItsPreviousMovement) {
    // The second pass leaves the attached-to machine empty; the row must be saved all the same,
    // with an empty text in PripojenK.
    for (const char* pripojenK : {"LIS-01", ""}) {
        SCOPED_TRACE(pripojenK);
        MovementTerminal t;
        t.entry().dbEvidCisloPoh->setText(QStringLiteral("fo-11"));
        EXPECT_EQ(t.entry().dbNazevPoh->text(), S("Forma víka"));
        // Nothing here types a date or time: setting the tool fills them. The same moment, 17
        // December 9:30, comes back below as DatPoh, CasPoh and Kdy.
        EXPECT_EQ(t.entry().dbDatPoh->date(), QDate(2026, 12, 17));
        EXPECT_EQ(t.entry().dbCasPoh->time(), QTime(9, 30));
        t.entry().dbPohyb->setText(QStringLiteral("N"));
        t.entry().dbPripojenK->setText(QLatin1String(pripojenK));
        t.entry().MemoPoh->setPlainText(S("Výměna"));
        t.boxes.answer({MessageButton::Yes});
        t.entry().LMDButton18->click();
        // The tool typed as "fo-11" is stored as FO-11, and TypStroje1 to TypStroje4 are its FO,
        // V, A and Z. MinDatCasPoh is the tool's movement time from before this save, 1 December
        // 6:00, not the new 17 December 9:30.
        EXPECT_EQ(
            t.rows("m_PohNastr",
                   {S("EvidCislo"), S("KodStav"), S("Stav"), S("DatPoh"), S("CasPoh"), S("KdoPoh"), S("Kdo"),
                    S("Kdy"), S("TypStroje1"), S("TypStroje2"), S("TypStroje3"), S("TypStroje4"),
                    S("MinDatCasPoh"), S("Popis"), S("PripojenK")}),
            (QList<QVariantList>{{S("FO-11"), S("N"), S("NASAZENO"), QDate(2026, 12, 17), QTime(9, 30),
                                  S("NOVAK"), S("NOVAK"), QDateTime(QDate(2026, 12, 17), QTime(9, 30)),
                                  S("FO"), S("V"), S("A"), S("Z"), QDateTime(QDate(2026, 12, 1), QTime(6, 0)),
                                  S("Výměna"), QLatin1String(pripojenK)}}));
        // A successful save closes the entry sheet; a refused one leaves it open, as the lookup
        // test checks.
        EXPECT_FALSE(t.form->PageControl1->isSheetVisible(S("TabZapisPoh")));
        t.form->Panel->button(QStringLiteral("btnUlozenePoh"))->click();
        NavigaceSeznamu& navigace = *t.screens->ulozenePoh()->navigace;
        EXPECT_EQ(navigace.pocitadlo->text(), S("1 / 1"));
        // A waiting row is deleted only after the question.
        t.boxes.answer({MessageButton::No, MessageButton::Yes});
        navigace.btnSmazat->click();
        // The first click took the No, so the row is still there; the second takes the Yes and
        // deletes it.
        EXPECT_EQ(t.rows("m_PohNastr", {S("PorPoh")}).size(), 1);
        navigace.btnSmazat->click();
        EXPECT_TRUE(t.rows("m_PohNastr", {S("PorPoh")}).isEmpty());
        EXPECT_EQ(t.boxTexts().last(), S("KivoVTX: Smazat záznam?"));
    }
}

TEST(MovementEntry, CancelAsksFirst) {
    MovementTerminal t;
    // The No must leave the sheet open, so that a mistaken click on cancel loses no input; only
    // the later Yes closes it.
    t.boxes.answer({MessageButton::No});
    t.entry().LMDButton17->click();
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(S("TabZapisPoh")));
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton17->click();
    EXPECT_EQ(t.boxTexts().last(), S("KivoVTX: Chcete opravdu zrušit zápis pohybu?"));
    EXPECT_FALSE(t.form->PageControl1->isSheetVisible(S("TabZapisPoh")));
}

// What the user types is what is saved: a kind or a tool that is not listed is marked and nothing is saved;
// a listed one in any letter case is saved in the list's spelling with what it fills.
TEST(MovementEntry, OnlyListedValuesTypedIntoTheLookupsAreSaved) {
    const struct {
        const char* stroj;
        const char* kod;
        const char* pripojenK;
        QStringList marked;
        const char* saved; // EvidCislo|KodStav|Stav|PripojenK, or nothing
    } cases[] = {
        {"fo-11", "n", "lis-01", {}, "FO-11|N|NASAZENO|LIS-01"},
        {"FO-11", "ZZ", "", {S("dbPohyb")}, nullptr},
        {"FO-1", "N", "", {S("dbEvidCisloPoh")}, nullptr},
        {"FO-11", "S", "LIS-0", {S("dbPripojenK")}, nullptr},
    };
    // FO-1 and LIS-0 are beginnings of listed values and are still refused, so a partial entry is
    // never completed silently. In the first case all three values are typed in lower case and
    // come back as listed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kod);
        MovementTerminal t;
        for (auto [combo, typed] :
             {std::pair{t.entry().dbEvidCisloPoh, c.stroj}, std::pair{t.entry().dbPohyb, c.kod},
              std::pair{t.entry().dbPripojenK, c.pripojenK}}) {
            // Real key strokes go to the inner edit, so the typed text takes the path a user's
            // typing takes instead of a setText() call. An empty text types nothing and only
            // Return follows.
            QTest::keyClicks(combo->edit(), QLatin1String(typed));
            QTest::keyClick(combo->edit(), Qt::Key_Return);
        }
        QStringList marked;
        for (LookupCombo* combo : {t.entry().dbEvidCisloPoh, t.entry().dbPohyb, t.entry().dbPripojenK})
            if (oznaceno(combo->edit()))
                marked << combo->objectName();
        // Checked before the save button is clicked: the marks come from leaving the field, not
        // from the attempt to save.
        EXPECT_EQ(marked, c.marked) << "marked as the input is left";
        t.boxes.answer({MessageButton::Yes});
        QTest::mouseClick(t.entry().LMDButton18, Qt::LeftButton);
        const QList<QVariantList> saved =
            t.rows("m_PohNastr", {S("EvidCislo"), S("KodStav"), S("Stav"), S("PripojenK")});
        // A null saved means the save must be refused: no row is written and the sheet stays open
        // for correction.
        if (!c.saved) {
            EXPECT_TRUE(saved.isEmpty());
            EXPECT_TRUE(t.form->PageControl1->isSheetVisible(S("TabZapisPoh")));
            continue;
        }
        // Stops the test here on a wrong count, since saved[0] below needs a row.
        ASSERT_EQ(saved.size(), 1);
        QStringList values;
        for (const QVariant& v : saved[0])
            values << v.toString();
        EXPECT_EQ(values.join(QLatin1Char('|')), QLatin1String(c.saved));
    }
}

// Supplies the local and the central database that the push runs between.
class MovementEntryPush : public test::PushTest {};

// A saved movement pushed by its number sets the tool's state and state code centrally.
TEST_F(MovementEntryPush, APushedMovementSetsTheMachinesState) {
    insert(*local, localDef("m_Stroje"), {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}});
    db::Dataset stroje(*local, localDef("m_Stroje"));
    ZapisPohybu zapis;
    // The record is filled without the screen's lookup, so the code O and the state OPRAVA are
    // both given here.
    zapis.EvidCislo = S("LIS-01");
    zapis.KodStav = S("O");
    zapis.Stav = S("OPRAVA");
    zapis.DatPoh = QDate(2026, 12, 17);
    zapis.CasPoh = QTime(11, 0);
    const std::optional<qint64> porPoh = UlozitPohyb(*local, stroje, zapis);
    // UlozitPohyb returns no number when it fails, and the next line dereferences it.
    ASSERT_TRUE(porPoh);
    EXPECT_TRUE(SynchPohyb(*local, *central, *porPoh));
    const QVariantMap stroj = rows(*central, centralDef("Stroje"))[0];
    EXPECT_EQ(stroj.value(S("Stav")).toString(), S("OPRAVA"));
    EXPECT_EQ(stroj.value(S("KodStav")).toString(), S("O"));
    // A movement that was pushed is removed from the local table, so it cannot be sent twice.
    EXPECT_EQ(count(*local, localDef("m_PohNastr")), 0);
}

} // namespace
