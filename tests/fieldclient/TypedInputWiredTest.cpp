/*
 * Drives the whole field client with simulated clicks and key strokes to see how its lookup fields
 * treat an empty list and typed text. Each test builds its own WiredTerminal, opens the movement
 * screen from the menu and takes it from the current page. Saved movements are read back from the
 * database rather than from the screen, and message boxes get their answers before the click that
 * raises them.
 */
#include "WiredTerminal.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/OznaceniVstupu.h"
#include "vtx/fieldclient/TabZapisPoh.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;
using test::WiredTerminal;

namespace {

// Joins the three columns of a movement into one text such as NAS-101|NS|Na stroji, in PorPoh
// order, so one comparison covers the whole table.
QStringList savedMovements(const WiredTerminal& t) {
    QSqlQuery q = t.form().connections().NxDbMain()->exec(
        QStringLiteral("SELECT EvidCislo, KodStav, Stav FROM m_PohNastr ORDER BY PorPoh"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
    return rows;
}

// Clears the field first because key clicks add to the text already there; Return then ends the
// entry.
void typeInto(LookupCombo* combo, const QString& text) {
    combo->edit()->clear();
    QTest::keyClicks(combo->edit(), text);
    QTest::keyClick(combo->edit(), Qt::Key_Return);
}

// Before the first synchronisation the machine list is empty and says so; Escape closes it.
TEST(TypedInputWired, AnEmptyMachineListAsksForTheSynchronisation) {
    WiredTerminal t;
    t.clickMenu("btnZapisPoh");
    auto* screen = qobject_cast<TabZapisPoh*>(t.form().PageControl1->currentWidget());
    ASSERT_TRUE(screen);
    QTest::mouseClick(screen->dbEvidCisloPoh->findChild<QToolButton*>(), Qt::LeftButton);
    ASSERT_TRUE(screen->dbEvidCisloPoh->dropDownVisible());
    auto* note = screen->dbEvidCisloPoh->dropDownView()->parentWidget()->findChild<QLabel*>();
    EXPECT_EQ(note->text(), QStringLiteral("Seznam strojů je prázdný: nejdříve spusťte synchronizaci."));
    QTest::keyClick(screen->dbEvidCisloPoh->dropDownView(), Qt::Key_Escape);
    EXPECT_FALSE(screen->dbEvidCisloPoh->dropDownVisible());
    EXPECT_TRUE(t.form().isEnabled()) << "the client still answers";
}

// A state code typed that is not listed is marked and nothing is saved; typed as listed (any case), the
// movement is saved with the state it names.
TEST(TypedInputWired, AMovementKeepsOnlyAListedStateCode) {
    WiredTerminal t;
    t.synchroniseAll();
    // synchroniseAll comes back after its last click, so the panel has to be enabled again before
    // the menu can be used.
    ASSERT_TRUE(test::waitUntil([&] { return t.form().Panel->isEnabled(); }));
    // ZZ has to come first: it expects an empty table, which no longer holds once ns has saved its
    // row.
    const struct {
        const char* kod;
        bool saved;
    } cases[] = {{"ZZ", false}, {"ns", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kod);
        t.form().showMenuPanel();
        t.clickMenu("btnZapisPoh");
        auto* screen = qobject_cast<TabZapisPoh*>(t.form().PageControl1->currentWidget());
        ASSERT_TRUE(screen);
        typeInto(screen->dbEvidCisloPoh, QStringLiteral("NAS-101"));
        typeInto(screen->dbPohyb, QLatin1String(c.kod));
        EXPECT_EQ(oznaceno(screen->dbPohyb->edit()), !c.saved);
        t.boxes.answer({MessageButton::Yes, MessageButton::No});
        QTest::mouseClick(screen->LMDButton18, Qt::LeftButton);
        EXPECT_EQ(savedMovements(t),
                  c.saved ? QStringList{QStringLiteral("NAS-101|NS|Na stroji")} : QStringList{});
        if (!c.saved) {
            t.boxes.answer({MessageButton::Yes});
            QTest::mouseClick(screen->LMDButton17, Qt::LeftButton); // cancelled after the question
        }
    }
}

} // namespace
