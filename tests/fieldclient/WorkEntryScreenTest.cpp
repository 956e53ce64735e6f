/*
 * Drives the field client's work entry screen through its own widgets and checks the field
 * contents, the message boxes and the rows left in the local database. A test builds a
 * WorkTerminal, which seeds the plant and wires the screens, then opens the entry from the button
 * panel, fills in the machine first and the rest after it, moves the test clock on and presses the
 * save button. Answers to questions have to be queued in boxes before the click that raises them.
 * Where a test does not set the clock, the expected times count from 09:30 on kDnes.
 */
#include "SynchTerminal.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkyHlaseni.h"
#include "vtx/fieldclient/ObrazovkyPrace.h"
#include "vtx/fieldclient/PanelProstoje.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/SeznamPrace.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabZapisPrace.h"
#include "vtx/fieldclient/TimeEntryPanel.h"
#include "vtx/testsupport/TableRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// The day the terminal's clock stands on. Tests that leave the clock alone still expect this date
// in the start fields, so it has to agree with the starting time of the base terminal.
const QDate kDnes(2026, 12, 17);

// A terminal with the work screens on a working copy of a small plant: two machines, three workers, a
// repair code and a lubrication kind with its plan line, downtime kinds and a pending report. NOVAK (worker
// 5) is logged in.
struct WorkTerminal : test::SynchTerminal {
    TDM dm;
    // Both stay null until the end of the constructor. The work screens are built from the photos
    // and the new-report screen of hlaseni, so hlaseni has to exist before prace.
    ObrazovkyHlaseni* hlaseni = nullptr;
    ObrazovkyPrace* prace = nullptr;

    WorkTerminal() {
        // Creates those catalogue tables that the base terminal has not already made, so the
        // inserts below and in the tests can name any table of the local catalogue.
        for (const db::TableDef& table : db::Catalogue::local().tables())
            if (!local().tableExists(table.name))
                db::createTable(local(), table);
        // LIS-01 gets the plan line and the pending report below, SOUS-07 gets neither. Tests use
        // the second machine to show that lists and lookups follow the machine.
        insert("m_Stroje", {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}, {"NaklStredisko", "NS20"}});
        insert("m_Stroje", {{"EvidCislo", "SOUS-07"}, {"Nazev", "Soustruh"}});
        // The number 5 is repeated in prihlaseni.OsCis below; that is what ties the login to this
        // worker when the work is saved.
        insert("m_Pracovnici",
               {{"OsobniCislo", 5}, {"Prijmeni", "Novák"}, {"Jmeno", "Petr"}, {"KodProfs", "UDR"}});
        insert("m_Pracovnici",
               {{"OsobniCislo", 7}, {"Prijmeni", "Dvořák"}, {"Jmeno", "Jan"}, {"KodProfs", "ZAM"}});
        // ImplOsOpr below names this code. Its TypOpr1, MECH, is what the first classification
        // shows once a machine is chosen, and repairs are saved with OPR-NOV as their DruhUdrzby.
        insert("m_StupneUdrzby", {{"Nazev", "OPR-NOV"}, {"Interval", 0}, {"TypOpr1", "MECH"}});
        insert("m_StupneUdrzby",
               {{"Nazev", "MAZANI"}, {"Interval", 30}, {"TrvaniMin", 30}, {"TypProstoje", "PLN"}});
        // MECH names a downtime kind and SERV names none. The pair separates a classification that
        // sets the downtime kind from one that has to leave the present kind alone.
        insert("m_TypOpr1", {{"Typ1", "MECH"}, {"Nazev", "Mechanická"}, {"TypProstoje", "POR"}});
        insert("m_TypOpr1", {{"Typ1", "SERV"}, {"Nazev", "Servis"}});
        // JePorucha decides the MTBF box of the downtime panel: choosing POR checks it, choosing
        // PLN unchecks it.
        insert("m_CisProstoj", {{"Typ", "POR"}, {"Nazev", "Porucha"}, {"JePorucha", true}});
        insert("m_CisProstoj", {{"Typ", "PLN"}, {"Nazev", "Plánovaná odstávka"}, {"JePorucha", false}});
        // The PC value 12 comes back in dbPlanPC when the line is chosen and in MotoHodiny of
        // m_Udrzby when the work is saved, so a change here must be followed in those
        // expectations.
        insert("m_Plan", {{"EvidCisloStroje", "LIS-01"},
                          {"Nazev", "Lis"},
                          {"DruhUdrzby", "MAZANI"},
                          {"PC", 12},
                          {"TypUdr", "Nestupnovita"},
                          {"DatumP", QDateTime(kDnes, QTime(0, 0))}});
        insert("m_HlaseniVTX", {{"EvidCislo", "LIS-01"},
                                {"PorHlas", 3},
                                {"ZkratkaHlas", "Unikající olej"},
                                {"TypHlas", "POR"},
                                {"Vyrizeno", false}});
        insert("m_MatCis", {{"KodMat", "D-1"}, {"NazevMat", "Těsnění"}});
        prihlaseni.JmenoUIS = QStringLiteral("NOVAK");
        // Compared with the KODUIS rows of m_DrUdrRights when a plan line is chosen; the rights
        // test relies on the user being number 1.
        prihlaseni.KodUIS = 1;
        prihlaseni.OsCis = 5;
        prihlaseni.Domena = QStringLiteral("UDR");
        prihlaseni.ImplOsOpr = QStringLiteral("OPR-NOV");
        // The login, the installation and the clock are handed over as pointers. Tests can
        // therefore still change AdrKod, OsCis or the time after construction and have the screens
        // see it.
        dm.setEnvironment({&prihlaseni, &form->Instalace, {}, &clock, QLocale(QLocale::Czech)});
        dm.bind(&local(), form->connections().NxDbMain2());
        hlaseni = new ObrazovkyHlaseni(*form, dm);
        prace = new ObrazovkyPrace(*form, dm, hlaseni->fotky(), *hlaseni->noveHlaseni());
        // The starting choice for the tests here; the test that writes a report from the entry
        // switches to item 0 before it opens the screen.
        form->TabParametry->rgOnlineSynch->setItemIndex(1);
    }

    // The table has to be in the local catalogue, where its definition is looked up by name. No
    // key is returned: a test that needs a generated one, such as ProfPC, reads it back through
    // rows().
    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(local(), db::Catalogue::local().require(QLatin1String(table)), values);
    }
    TabZapisPrace& entry() { return *prace->zapisPrace(); }
    // Goes through the panel button as a user does, so the checks made on opening apply and the
    // screen may stay closed, as it does for a user without a worker number.
    void open() { form->Panel->button(QStringLiteral("btnZapisPrace"))->click(); }
    // Gives the table as text: fields joined by a bar, rows by a line break, a null field as null
    // and times with milliseconds, for example 5|09:30:00.000|10:30:00.000. An empty table gives
    // an empty string, which is how tests state that nothing was saved.
    std::string rows(const char* table, const QStringList& fields) {
        return test::rowsText(
            test::tableRows(local(), db::Catalogue::local().require(QLatin1String(table)), fields));
    }
};

// Tells whether an input carries the colour of a rejected value, read from the background role of
// its palette. For a lookup pass its inner edit(), since that is the widget the tests find
// coloured.
bool marked(QWidget* w) {
    return core::windowsColourOf(w->palette().color(QPalette::Base)) == 6979071;
}

TEST(WorkEntryScreen, AMachineStartsTheWorkAtTheCurrentMinuteAnd150819LocksTheTimes) {
    WorkTerminal t;
    // The seconds are there to be dropped: 10:17:45 has to appear as 10:17 both in the heading and
    // in the start time.
    t.clock.set(QDateTime(kDnes, QTime(10, 17, 45)));
    t.open();
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Zápis práce"));
    EXPECT_EQ(t.form->lPopisPanel2->text(), QStringLiteral("od 10:17"));
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("lis-01"));
    EXPECT_EQ(t.entry().dbNazevUdr->text(), QStringLiteral("Lis"));
    EXPECT_EQ(t.entry().dbStartUdr->date(), kDnes);
    EXPECT_EQ(t.entry().dbStartCasUdr->time(), QTime(10, 17));
    EXPECT_EQ(t.entry().dbTypOpravy[0]->text(), QStringLiteral("MECH")) << "from the personal repair code";

    // LMDButton3 leaves the entry after a question, so the Yes is queued before the click. The
    // entry has to be closed for the next open() to begin a new one under the changed AdrKod.
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton3->click();
    t.form->Instalace.AdrKod = QStringLiteral("150819");
    t.open();
    // The kind and an end date are set before the machine on purpose: choosing the machine is what
    // locks the fields, and the end has to hold something for the clearing to be seen.
    t.entry().dbTypUdr->setItemIndex(1);
    t.entry().dbKonecUdr->setDate(kDnes);
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{t.entry().dbStartUdr, t.entry().dbKonecUdr, t.entry().dbKonecCasUdr,
                                         t.entry().btnTed, t.entry().dbTypUdr})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(PanelProstoje::datum(t.entry().dbKonecUdr).isValid()) << "the end is cleared";
    // Emptying the machine lifts the lock again, so the state depends on the machine being filled
    // in and not just on AdrKod.
    t.entry().dbEvidCisloUdr->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{t.entry().dbStartUdr, t.entry().dbKonecUdr,
                                                      t.entry().btnTed, t.entry().dbTypUdr})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST(WorkEntryScreen, APlanLineNeedsTheRightToItsKindAndMustNotBeHeldByAnInterruptedRecord) {
    // A kind without rights rows is open to everyone. Once it has rows, the user's own number must
    // be among them: with 99 alone user 1 is refused, with 99 and 1 he is let through. The
    // interrupted case has no rights rows, so its refusal can come from the open record alone.
    const struct {
        const char* name;
        QList<int> rightsFor; // KODUIS rows of MAZANI
        bool interrupted;
        QString warning;
    } cases[] = {
        {"rights for others only", {99}, false, "VORTANEX: Nemáte přiděleno právo na tento druh údržby!"},
        {"rights for the user", {99, 1}, false, {}},
        {"no rights rows", {}, false, {}},
        {"held by an interrupted record",
         {},
         true,
         "KivoVTX: Tato údržba je již zadaná jako přerušená. Nelze vybrat!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkTerminal t;
        for (int kod : c.rightsFor)
            t.insert("m_DrUdrRights", {{"IDprof", "MAZANI"}, {"KODUIS", kod}});
        // This record shares the machine, the kind and the number 12 with the seeded plan line,
        // held here in MotoHodiny and there in PC. JeNP is what makes it an interrupted one.
        if (c.interrupted)
            t.insert("m_Udrzby", {{"EvidCisloStroje", "LIS-01"},
                                  {"NazevStroje", "Lis"},
                                  {"DruhUdrzby", "MAZANI"},
                                  {"MotoHodiny", 12},
                                  {"JeNP", true}});
        t.open();
        t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
        // The kind comes before the plan line because the plan list is filtered by it: under item
        // 0 the preventive line MAZANI would not be listed.
        t.entry().dbTypUdr->setItemIndex(1);
        t.entry().dbPlanJekZapisu->setText(QStringLiteral("MAZANI"));
        const bool refused = !c.warning.isEmpty();
        // The whole list of boxes is compared, so an accepted line must raise no box at all. A
        // refused line must also leave the lookup and the fields it fills empty.
        EXPECT_EQ(t.boxTexts(), refused ? QStringList{c.warning} : QStringList{});
        EXPECT_EQ(t.entry().dbPlanJekZapisu->text(), refused ? QString() : QStringLiteral("MAZANI"));
        EXPECT_EQ(t.entry().dbPlanPC->text(), refused ? QString() : QStringLiteral("12"));
        EXPECT_EQ(t.entry().dbPlanTypUdr->text(), refused ? QString() : QStringLiteral("Nestupnovita"));
        EXPECT_EQ(t.entry().dbDefaultTime->text(),
                  refused ? QString() : QStringLiteral("normovaný čas: 30 min"));
        if (!refused) {
            EXPECT_EQ(t.entry().PanelProstoj->dbTypProstoje->text(), QStringLiteral("PLN"));
        }
    }
}

TEST(WorkEntryScreen, TheListsOfPlanLinesAndReportsHoldTheMachinesOwnOfTheKind) {
    WorkTerminal t;
    // This line belongs to the right machine but is a repair, and the next one is preventive but
    // belongs to the other machine. Each list below would show an extra row if one of the two
    // filters were dropped.
    t.insert("m_Plan", {{"EvidCisloStroje", "LIS-01"},
                        {"Nazev", "Lis"},
                        {"DruhUdrzby", "Plánovaná oprava"},
                        {"PC", 4},
                        {"TypUdr", "Oprava"}});
    t.insert("m_Plan", {{"EvidCisloStroje", "SOUS-07"},
                        {"Nazev", "Soustruh"},
                        {"DruhUdrzby", "MAZANI"},
                        {"PC", 2},
                        {"TypUdr", "Nestupnovita"}});
    // A settled report of this machine and an open one of the other machine; neither may appear
    // beside report 3.
    t.insert("m_HlaseniVTX", {{"EvidCislo", "LIS-01"}, {"PorHlas", 4}, {"Vyrizeno", true}});
    t.insert("m_HlaseniVTX", {{"EvidCislo", "SOUS-07"}, {"PorHlas", 5}, {"Vyrizeno", false}});
    t.open();
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    t.entry().dbPlanJekZapisu->showDropDown();
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.tblPlanVTX, {"DruhUdrzby", "PC"})),
              "Plánovaná oprava|4");
    // The list is filled when it drops down, so after the change of kind it has to be opened again
    // before the dataset is read.
    t.entry().dbTypUdr->setItemIndex(1);
    t.entry().dbPlanJekZapisu->showDropDown();
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.tblPlanVTX, {"DruhUdrzby", "PC"})), "MAZANI|12");
    t.entry().dbPorHlasUdr2->showDropDown();
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.tblHlaseniVTX, {"PorHlas"})), "3");
}

TEST(WorkEntryScreen, MaterialComesFromThePartsListAndIsNotTyped) {
    WorkTerminal t;
    t.open();
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    // The code is found whatever its case, and picking the same part twice raises the quantity of
    // the one row to 2 instead of adding a second row. The name comes from the material catalogue.
    t.entry().SMDBGridStrojeDilyDblClick(QStringLiteral("d-1"));
    t.entry().SMDBGridStrojeDilyDblClick(QStringLiteral("D-1"));
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memUdrzbyMat, {"KodMat", "Mnozstvi", "NazevMatCalc"})),
              "D-1|2|Těsnění");
    EXPECT_EQ(t.entry().PageControl5->currentWidget(), t.entry().TabPraceMat);

    t.entry().SMDBGrid1->setCurrentIndex(t.entry().SMDBGrid1->model()->index(0, 0));
    // The letter is sent to the grid directly and handled before sendEvent returns, so the message
    // and the unchanged row can be checked straight away.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(QApplication::sendEvent(t.entry().SMDBGrid1, &key));
    EXPECT_EQ(t.boxTexts(), QStringList{QStringLiteral("KivoVTX: Materiál nelze zadat ručně!")});
    EXPECT_EQ(t.boxes.shown()[0].icon, core::MessageIcon::Information);
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memUdrzbyMat, {"KodMat"})), "D-1");
}

TEST(WorkEntryScreen, TheEditButtonOfTheMaterialLeadsToTheMachinesPartsOrToTheCatalogue) {
    WorkTerminal t;
    t.insert("m_Soucasti", {{"EvidCisloStroje", "LIS-01"}, {"EvidCislo", "D-1"}, {"Nazev", "Těsnění"}});
    // LIS-01 has a part in m_Soucasti and leads to the machine's parts. SOUS-07 has none there and
    // leads to the material catalogue instead.
    const struct {
        const char* machine;
        const char* sheet;
    } cases[] = {{"LIS-01", "TabStroje"}, {"SOUS-07", "TabMatCis"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        t.open();
        t.entry().dbEvidCisloUdr->setText(QString::fromLatin1(c.machine));
        t.entry().SMDBGrid1EditButton->click();
        EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->PageControl1->sheet(QLatin1String(c.sheet)));
        // Both cases share one terminal, so the entry is closed at the end of a pass; the next one
        // then starts from the button panel with an empty machine.
        t.boxes.answer({MessageButton::Yes});
        t.entry().LMDButton3->click();
    }
}

TEST(WorkEntryScreen, TheUserIsNoFurtherWorkerWhenHeIsRecordedAnyway) {
    // With the option on, the user's own number 5 is emptied again, while worker 7 is accepted.
    // With it off, 5 is a further worker like others. The last case checks that an empty number
    // gives an empty name.
    const struct {
        bool userIsWorker;
        const char* chosen;
        const char* lookup;
        const char* name;
    } cases[] = {
        {true, "5", "", ""},
        {true, "7", "7", "Dvořák Jan"},
        {false, "5", "5", "Novák Petr"},
        {false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + (c.userIsWorker ? " user is worker" : ""));
        WorkTerminal t;
        t.form->TabParametry->ParamUisJePracovnik->setChecked(c.userIsWorker);
        t.open();
        t.entry().dbDalsiPracovnik[2]->setText(QString::fromUtf8(c.chosen));
        EXPECT_EQ(t.entry().dbDalsiPracovnik[2]->text(), QString::fromUtf8(c.lookup));
        EXPECT_EQ(t.entry().dbJmenoDalsiPracovnik[2]->text(), QString::fromUtf8(c.name));
    }
}

TEST(WorkEntryScreen, OpeningNeedsAWorkerNumberWhenTheUserIsTheWorker) {
    WorkTerminal t;
    t.form->TabParametry->ParamUisJePracovnik->setChecked(true);
    // Zero stands for no worker number. With the user set to be the worker there would be nobody
    // to record, so the screen stays hidden after one message.
    t.prihlaseni.OsCis = 0;
    t.open();
    EXPECT_EQ(t.boxTexts(),
              QStringList{QStringLiteral("KivoVTX: Nejste v Dezadurov přiřazen jako pracovník. Nelze!")});
    EXPECT_FALSE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabZapisPrace")));
}

TEST(WorkEntryScreen, ALostLinkReopensTheEntryWithItsEntriesAndMaterial) {
    WorkTerminal t;
    t.open();
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    t.entry().MemoUdr->setPlainText(QStringLiteral("Výměna těsnění"));
    t.entry().dbDalsiPracovnik[0]->setText(QStringLiteral("7"));
    t.entry().SMDBGridStrojeDilyDblClick(QStringLiteral("D-1"));
    // Ten minutes pass, from 09:30 to 09:40, so that times taken at the first opening can be told
    // from those taken at the reopening.
    t.clock.advance(600);
    // Hiding the screen stands in for the lost link; reopening goes by the sheet name that the
    // recovery data has kept.
    t.form->hideScreen(QStringLiteral("TabZapisPrace"));
    t.form->reopenScreen(t.form->recovery().AktualniZalozka);

    EXPECT_EQ(t.form->PageControl1->currentWidget(), &t.entry());
    EXPECT_EQ(t.entry().dbEvidCisloUdr->text(), QStringLiteral("LIS-01"));
    EXPECT_EQ(t.entry().MemoUdr->toPlainText(), QStringLiteral("Výměna těsnění"));
    EXPECT_EQ(t.entry().dbJmenoDalsiPracovnik[0]->text(), QStringLiteral("Dvořák Jan"));
    // The quantity has to be 1 still: restoring must not add the part a second time.
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memUdrzbyMat, {"KodMat", "Mnozstvi"})), "D-1|1");
    // Putting the machine number back runs the same step as choosing it, which takes the current
    // minute, 09:40. The heading keeps the minute of the first opening, 09:30.
    EXPECT_EQ(t.entry().dbStartCasUdr->time(), QTime(9, 40)) << "the machine change ran again";
    EXPECT_EQ(t.form->lPopisPanel2->text(), QStringLiteral("od 09:30"));
}

TEST(WorkEntryScreen, TheMtbfBoxFollowsTheDowntimeKindAndClassificationOne) {
    WorkTerminal t;
    t.open();
    t.entry().Prostoj->linkActivated(QStringLiteral("#"));
    // The form is not shown in these tests, so isVisible() would be false throughout.
    // isVisibleTo() asks whether the panel would be visible if its ancestor were.
    EXPECT_TRUE(t.entry().PanelProstoj->isVisibleTo(&t.entry()));
    // Without a downtime kind there is nothing for the box to follow, so it is disabled.
    EXPECT_FALSE(t.entry().PanelProstoj->cbMTBF->isEnabled());
    t.entry().PanelProstoj->dbTypProstoje->setText(QStringLiteral("POR"));
    EXPECT_TRUE(t.entry().PanelProstoj->cbMTBF->isChecked());
    t.entry().PanelProstoj->dbTypProstoje->setText(QStringLiteral("PLN"));
    EXPECT_FALSE(t.entry().PanelProstoj->cbMTBF->isChecked());
    t.entry().PanelProstoj->LMDButton23->click();
    EXPECT_FALSE(t.entry().PanelProstoj->isVisibleTo(&t.entry()));
    // The panel has just been closed with PLN in it. SERV leaves that kind standing, and MECH then
    // replaces it with POR and checks the box, so the classification acts on the panel even while
    // it is hidden.
    t.entry().dbTypOpravy[0]->setText(QStringLiteral("SERV"));
    EXPECT_EQ(t.entry().PanelProstoj->dbTypProstoje->text(), QStringLiteral("PLN")) << "SERV names no kind";
    t.entry().dbTypOpravy[0]->setText(QStringLiteral("MECH"));
    EXPECT_EQ(t.entry().PanelProstoj->dbTypProstoje->text(), QStringLiteral("POR"));
    EXPECT_TRUE(t.entry().PanelProstoj->cbMTBF->isChecked());

    // "Naplnit" copies what the work has; "Vymazat" empties the downtime.
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    // The machine chosen just before has set the start of the work to 09:30 on kDnes, and that is
    // what gets copied. The work has no end yet, so datum() gives an invalid date for the end of
    // the downtime.
    t.entry().PanelProstoj->btnNaplnProstoj->click();
    EXPECT_EQ(PanelProstoje::datum(t.entry().PanelProstoj->dbStartProstoj), kDnes);
    EXPECT_EQ(t.entry().PanelProstoj->dbStartCasProstoj->time(), QTime(9, 30));
    EXPECT_FALSE(PanelProstoje::datum(t.entry().PanelProstoj->dbKonecProstoj).isValid()) << "no end yet";
    t.entry().PanelProstoj->btnVymazProstoj->click();
    EXPECT_EQ(t.entry().PanelProstoj->dbTypProstoje->text(), QString());
    EXPECT_FALSE(PanelProstoje::datum(t.entry().PanelProstoj->dbStartProstoj).isValid());
}

// Sends a left click to the middle of a widget. The release reports no button as held, because Qt
// gives the state after the event.
void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
}

TEST(WorkEntryScreen, TheDowntimeTimesOpenTheTimePanelBesideThePanelUnlessTypedFromTheKeyboard) {
    WorkTerminal t;
    t.form->resize(1280, 800);
    t.open();
    t.entry().ProstojClick();
    PanelProstoje& p = *t.entry().PanelProstoj;
    p.move(20, 300); // the form is never shown, so its layouts place nothing
    // The time panel's position is compared in the form's coordinates, so the corner of the
    // downtime panel is mapped to the form first. With that corner at (20, 300), the start time
    // would open it at (170, 410) and the end time at (170, 560).
    const QPoint panel = p.mapTo(t.form.get(), QPoint(0, 0));
    const struct {
        QTimeEdit* editor;
        QPoint offset;
    } cases[] = {{p.dbStartCasProstoj, QPoint(150, 110)}, {p.dbKonecCasProstoj, QPoint(150, 260)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor->objectName().toStdString());
        click(c.editor);
        EXPECT_TRUE(t.form->TimePanel->isVisibleTo(t.form.get()));
        EXPECT_EQ(t.form->TimePanel->CilCasovehoPanelu(), c.editor->objectName());
        EXPECT_EQ(t.form->TimePanel->pos(), panel + c.offset);
        // Hidden again so that the next editor has to open the panel itself to pass.
        t.form->TimePanel->hide();
    }
    // With typing from the keyboard chosen, the same click must leave the time panel closed.
    t.form->TabParametry->ParamCasZklavesnice->setChecked(true);
    click(p.dbStartCasProstoj);
    EXPECT_FALSE(t.form->TimePanel->isVisibleTo(t.form.get()));
}

TEST(WorkEntryScreen, AWorkerSavesARepairAndFindsItFinished) {
    WorkTerminal t;
    t.open();
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    // Report 3 is the pending one of this machine; choosing it brings its short text into the
    // entry.
    t.entry().dbPorHlasUdr2->setText(QStringLiteral("3"));
    EXPECT_EQ(t.entry().dbPorHlasZkratka->text(), QStringLiteral("Unikající olej"));
    t.entry().MemoUdr->setPlainText(QStringLiteral("Výměna těsnění"));
    t.entry().dbDalsiPracovnik[0]->setText(QStringLiteral("7"));
    t.entry().SMDBGridStrojeDilyDblClick(QStringLiteral("D-1"));
    t.entry().ProstojClick();
    t.entry().PanelProstoj->dbTypProstoje->setText(QStringLiteral("POR"));
    // The downtime is given a start and no end. Saving has to close it with the time of the save,
    // which the KonecP value of 10:30 below confirms.
    t.entry().PanelProstoj->dbStartProstoj->setDate(kDnes);
    t.entry().PanelProstoj->dbStartCasProstoj->setTime(QTime(9, 30));
    // One hour, from 09:30 to 10:30. It gives the Trvani of 1 for the work and, as the downtime
    // starts at the same minute, the Prostoj of 1 as well.
    t.clock.advance(3600);
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton10->click();

    EXPECT_EQ(t.boxTexts(),
              QStringList{QStringLiteral("KivoVTX: Chcete opravdu uložit jako hotovou práci?")});
    EXPECT_FALSE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabZapisPrace")));
    // The button panel must be usable again after the save; a click on a disabled button does
    // nothing, and the list of finished work is opened from it below.
    EXPECT_TRUE(t.form->Panel->isEnabled());
    EXPECT_EQ(t.rows("m_Udrzby", {"EvidCisloStroje", "DruhUdrzby", "Konec", "Trvani", "PorHlas",
                                  "TypProstoje", "KonecP", "Prostoj", "JeNP"}),
              "LIS-01|OPR-NOV|10:30:00.000|1|3|POR|10:30:00.000|1|false");
    // Worker 7 was entered and 5 was not: the logged-in user is added ahead of the further
    // workers, with the same times.
    EXPECT_EQ(t.rows("m_UdrzbyPrac", {"OsobniCislo", "CasOd", "CasDo"}),
              "5|09:30:00.000|10:30:00.000\n7|09:30:00.000|10:30:00.000")
        << "the user is the first worker";
    EXPECT_EQ(t.rows("m_UdrzbyMat", {"KodMat", "Mnozstvi"}), "D-1|1");

    t.form->Panel->button(QStringLiteral("btnHotovaPrace"))->click();
    EXPECT_EQ(t.form->PageControl1->currentWidget(), t.prace->hotovaPrace());
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.tblUdrzbyHotoveGrid, {"EvidCisloStroje"})), "LIS-01");
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.tblUdrzbyHotoveMatGrid, {"KodMat"})), "D-1");
}

TEST(WorkEntryScreen, ADowntimeEndingBeforeItsStartIsMarkedAndNothingIsSaved) {
    WorkTerminal t;
    t.open();
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    t.entry().MemoUdr->setPlainText(QStringLiteral("Výměna těsnění"));
    t.entry().dbDalsiPracovnik[0]->setText(QStringLiteral("7"));
    // The downtime panel is filled without being opened, so that its being visible after the save
    // shows that the failed check has opened it.
    PanelProstoje& p = *t.entry().PanelProstoj;
    p.dbTypProstoje->setText(QStringLiteral("POR"));
    p.dbStartProstoj->setDate(kDnes);
    // Start 09:45 and end 09:35 on the same day put the end ten minutes before the start. Both lie
    // within the work from 09:30 to 10:30, so the order of the two is what is wrong.
    p.dbStartCasProstoj->setTime(QTime(9, 45));
    p.dbKonecProstoj->setDate(kDnes);
    p.dbKonecCasProstoj->setTime(QTime(9, 35));
    t.clock.advance(3600);
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton10->click();
    EXPECT_EQ(t.rows("m_Udrzby", {"ProfPC"}), "");
    EXPECT_TRUE(p.isVisibleTo(&t.entry()));
    EXPECT_TRUE(marked(p.dbKonecProstoj));
    EXPECT_TRUE(marked(p.dbKonecCasProstoj));
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabZapisPrace")));
    // Moving the end to the next day puts 09:35 after the start again, and the mark on the date
    // goes at once, without another save.
    p.dbKonecProstoj->setDate(kDnes.addDays(1));
    EXPECT_FALSE(marked(p.dbKonecProstoj));
}

TEST(WorkEntryScreen, AFailedSaveKeepsTheEntriesAndSaysTheWorkWasNotSaved) {
    WorkTerminal t;
    // Makes SQLite refuse the material row, so the save breaks off part of the way. The work and
    // worker tables have to be empty afterwards, which means the rows of a save stand or fall
    // together.
    t.local().exec(QStringLiteral("CREATE TRIGGER zadnyMaterial BEFORE INSERT ON m_UdrzbyMat "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    t.open();
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    t.entry().MemoUdr->setPlainText(QStringLiteral("Výměna těsnění"));
    t.entry().SMDBGridStrojeDilyDblClick(QStringLiteral("D-1"));
    t.clock.advance(600);
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton10->click();
    // Stops the test here if a box is missing, since the next lines read the second one. The first
    // is the question before saving, the second the error; its text is compared just up to the
    // line break.
    ASSERT_EQ(t.boxes.shown().size(), 2);
    EXPECT_TRUE(t.boxTexts()[1].startsWith(QStringLiteral("KivoVTX: Práce nebyla uložena!\n\r")));
    EXPECT_EQ(t.boxes.shown()[1].icon, core::MessageIcon::Error);
    EXPECT_EQ(t.rows("m_Udrzby", {"ProfPC"}), "");
    EXPECT_EQ(t.rows("m_UdrzbyPrac", {"ProfPC"}), "");
    EXPECT_EQ(t.form->PageControl1->currentWidget(), &t.entry());
    EXPECT_EQ(t.entry().MemoUdr->toPlainText(), QStringLiteral("Výměna těsnění"));
    EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memUdrzbyMat, {"KodMat"})), "D-1");
}

TEST(WorkEntryScreen, AReportWrittenFromTheEntryIsLinkedAndWaitsForTheSynchronisation) {
    WorkTerminal t;
    t.insert("m_TypHlas", {{"Typ", "POR"}, {"Nazev", "Porucha"}});
    // Item 0 is chosen so that the absence of a push below is not owed to item 1, which the
    // terminal starts with.
    t.form->TabParametry->rgOnlineSynch->setItemIndex(0);
    QList<int> pushed;
    // Takes the place of the synchronisation of one report and notes the numbers it is called
    // with. The list has to stay empty, because a report written during the entry is left for the
    // next synchronisation.
    t.hlaseni->noveHlaseni()->SynchHlaseni = [&pushed](int porHlas) {
        pushed << porHlas;
        return true;
    };
    t.open();
    t.entry().dbEvidCisloUdr->setText(QStringLiteral("LIS-01"));
    t.entry().btnHlasZprace->click();
    TabNoveHlas& report = *t.hlaseni->noveHlaseni();
    EXPECT_EQ(t.form->PageControl1->currentWidget(), &report);
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Zápis hlášení (během zápisu práce)"));
    EXPECT_EQ(report.dbEvidCisloHlas->text(), QStringLiteral("LIS-01"));
    // The machine is carried over from the entry and locked, so the report cannot end up on a
    // different machine than the work it is linked to.
    EXPECT_FALSE(report.dbEvidCisloHlas->isEnabled());
    report.dbTypHlas->setText(QStringLiteral("POR"));
    report.MemoHlas->setPlainText(QStringLiteral("Prasklá hadice"));
    t.boxes.answer({MessageButton::Yes});
    report.LMDButton4->click();

    EXPECT_TRUE(pushed.isEmpty()) << "it goes with the next synchronisation";
    EXPECT_EQ(t.form->PageControl1->currentWidget(), &t.entry());
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Zápis práce"));
    // The number is made on saving, so it is read back instead of being written into the test. The
    // table holds a single row here, which makes the text the bare number.
    const QString porHlas = QString::fromStdString(t.rows("m_Hlaseni", {"PorHlas"}));
    EXPECT_EQ(t.rows("m_Hlaseni", {"IDalarmu"}), porHlas.toStdString());
    // A report written here is shown in the plain field and the lookup of pending reports gives
    // way to it. The two fields take turns, as they do when an interrupted record is continued.
    EXPECT_FALSE(t.entry().dbPorHlas->isHidden());
    EXPECT_TRUE(t.entry().dbPorHlasUdr2->isHidden());
    EXPECT_EQ(t.entry().dbPorHlas->text(), porHlas);
    EXPECT_EQ(t.entry().dbPorHlasZkratka->text(), QStringLiteral("Prasklá hadice"));

    t.entry().MemoUdr->setPlainText(QStringLiteral("Výměna hadice"));
    t.clock.advance(600);
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton10->click();
    // The new report's number goes into both PorHlas and SprazenoSpc. A pending report chosen from
    // the lookup leaves SprazenoSpc at 0, which is how the two kinds of link are told apart later.
    EXPECT_EQ(t.rows("m_Udrzby", {"PorHlas", "SprazenoSpc", "Popis40"}),
              (porHlas + QLatin1Char('|') + porHlas + QStringLiteral("|Prasklá hadice")).toStdString());
}

TEST(WorkEntryScreen, AnInterruptedRecordIsContinuedWithItsReportLink) {
    // With sprazeno 0 the record points to the pending report 3 and the lookup shows it. With 41
    // both number fields hold 41, the plain field shows it, and the short text comes from Popis40
    // of the record, as no report 41 is seeded.
    const struct {
        const char* name;
        qint64 sprazeno;
        bool pendingLookup;
    } cases[] = {{"linked to a pending report", 0, true}, {"linked to a report written here", 41, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkTerminal t;
        t.insert("m_Udrzby", {{"EvidCisloStroje", "LIS-01"},
                              {"NazevStroje", "Lis"},
                              {"DruhUdrzby", "OPR-NOV"},
                              {"TypUdr", "Oprava"},
                              {"Datum", QDateTime(kDnes.addDays(-1), QTime(0, 0))},
                              {"Zacatek", QTime(14, 0)},
                              {"PorHlas", c.sprazeno ? c.sprazeno : 3},
                              {"SprazenoSpc", c.sprazeno},
                              {"Popis40", "Olej"},
                              {"Poznamka", "Rozebráno"},
                              {"TypOpr1", "MECH"},
                              {"JeNP", true},
                              {"DatumZapisu", QDateTime(kDnes.addDays(-1), QTime(16, 0))}});
        // The key is assigned on insertion, and the material row below needs it to belong to this
        // record. With one row in the table the text converts straight to a number.
        const qint64 profPC = QString::fromStdString(t.rows("m_Udrzby", {"ProfPC"})).toLongLong();
        t.insert("m_UdrzbyMat", {{"IDstroje", "LIS-01"},
                                 {"IDprof", "OPR-NOV"},
                                 {"ProfPC", profPC},
                                 {"KodMat", "D-1"},
                                 {"Mnozstvi", 3}});
        t.form->Panel->button(QStringLiteral("btnPrerusenaPrace"))->click();
        t.prace->prerusenaPrace()->LMDButton14->click();

        TabZapisPrace& e = t.entry();
        EXPECT_EQ(t.form->PageControl1->currentWidget(), &e);
        EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Zápis přerušené práce"));
        EXPECT_TRUE(e.pokracovani());
        EXPECT_FALSE(e.dbEvidCisloUdr->isEnabled());
        EXPECT_EQ(e.dbEvidCisloUdr->text(), QStringLiteral("LIS-01"));
        EXPECT_EQ(e.dbOpravaPC->text(), QString::number(profPC));
        EXPECT_EQ(e.MemoUdr->toPlainText(), QStringLiteral("Rozebráno"));
        // The entry shows the start of this sitting, 09:30, and not the 14:00 at which the work
        // was begun the day before.
        EXPECT_EQ(e.dbStartCasUdr->time(), QTime(9, 30));
        EXPECT_EQ(e.dbPorHlasUdr2->isHidden(), !c.pendingLookup);
        EXPECT_EQ(e.dbPorHlas->isHidden(), c.pendingLookup);
        if (c.pendingLookup) {
            EXPECT_EQ(e.dbPorHlasUdr2->text(), QStringLiteral("3"));
        } else {
            EXPECT_EQ(e.dbPorHlas->text(), QStringLiteral("41"));
            EXPECT_EQ(e.dbPorHlasZkratka->text(), QStringLiteral("Olej"));
            EXPECT_FALSE(e.btnHlasZprace->isEnabled());
        }
        EXPECT_EQ(test::rowsText(test::datasetRows(*t.dm.memUdrzbyMat, {"KodMat", "Mnozstvi"})), "D-1|3");

        e.dbDalsiPracovnik[0]->setText(QStringLiteral("7"));
        t.clock.advance(1800);
        t.boxes.answer({MessageButton::Yes});
        e.LMDButton10->click();
        // The same row is completed: it keeps its first start of 14:00, gets the end of today's
        // sitting, 09:30 plus 1800 seconds, and is no longer interrupted. A second row would show
        // up as a further line.
        EXPECT_EQ(t.rows("m_Udrzby", {"Zacatek", "Konec", "JeNP", "PorHlas", "SprazenoSpc"}),
                  c.pendingLookup ? "14:00:00.000|10:00:00.000|false|3|0"
                                  : "14:00:00.000|10:00:00.000|false|41|41");
        // The workers are recorded for today's sitting alone, from 09:30 to 10:00.
        EXPECT_EQ(t.rows("m_UdrzbyPrac", {"OsobniCislo", "CasOd", "CasDo"}),
                  "5|09:30:00.000|10:00:00.000\n7|09:30:00.000|10:00:00.000");
    }
}

// Types into a lookup with key strokes and confirms with Return, so the value takes the path of a
// user's typing and not that of setText(). The old text is cleared first, or the new one would be
// added to it.
void typeInto(LookupCombo* combo, const char* text) {
    combo->edit()->clear();
    QTest::keyClicks(combo->edit(), QString::fromUtf8(text));
    QTest::keyClick(combo->edit(), Qt::Key_Return);
}

// Typed values that are and are not in the lookups' lists: an unlisted one is marked and nothing is saved;
// a listed one, typed in any case, fills what the choice fills. The plan list follows the machine typed
// just before, without being opened.
TEST(WorkEntryScreen, OnlyListedValuesTypedIntoTheLookupsAreSaved) {
    const struct {
        const char* name;
        int kind; // 0 repair, 1 preventive
        const char* plan;
        const char* worker;
        const char* classification;
        const char* marked;
        const char* saved; // DruhUdrzby|TypUdr|MotoHodiny of m_Udrzby, or nothing
    } cases[] = {
        {"listed plan line", 1, "mazani", "", "", "", "MAZANI|Nestupnovita|12"},
        {"unlisted plan line", 1, "XYZ", "", "", "dbPlanJekZapisu", nullptr},
        {"worker who is no worker", 0, "", "999", "", "dbDalsiPracovnik", nullptr},
        {"listed worker", 0, "", "7", "serv", "", "OPR-NOV|Oprava|null"},
        {"unlisted classification", 0, "", "", "XX", "dbTypOpravy1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkTerminal t;
        t.open();
        // Another machine is typed first. SOUS-07 has no plan line, so if the list were still that
        // of the first machine, mazani would be taken for an unlisted value.
        typeInto(t.entry().dbEvidCisloUdr, "SOUS-07");
        typeInto(t.entry().dbEvidCisloUdr, "lis-01");
        t.entry().dbTypUdr->setItemIndex(c.kind);
        // An empty string in the table means that the field is not touched in this case.
        if (*c.plan)
            typeInto(t.entry().dbPlanJekZapisu, c.plan);
        if (*c.worker)
            typeInto(t.entry().dbDalsiPracovnik[0], c.worker);
        if (*c.classification)
            typeInto(t.entry().dbTypOpravy[0], c.classification);
        t.entry().MemoUdr->setPlainText(QStringLiteral("Práce"));
        t.clock.advance(600);
        t.boxes.answer({MessageButton::Yes, MessageButton::Yes});
        QTest::mouseClick(t.entry().LMDButton10, Qt::LeftButton);
        // Collects the names of the marked fields among the three, so a case fails as well when a
        // field other than the expected one is marked. The names are object names: the first
        // classification is called dbTypOpravy1.
        QStringList markedInputs;
        for (LookupCombo* combo :
             {t.entry().dbPlanJekZapisu, t.entry().dbDalsiPracovnik[0], t.entry().dbTypOpravy[0]})
            if (marked(combo->edit()))
                markedInputs << combo->objectName();
        EXPECT_EQ(markedInputs.join(','), QLatin1String(c.marked));
        // Where saved is null the table has to be empty. A saved repair has no plan line behind
        // it, hence the null in MotoHodiny.
        EXPECT_EQ(t.rows("m_Udrzby", {"DruhUdrzby", "TypUdr", "MotoHodiny"}), c.saved ? c.saved : "");
    }
}

// Retyping the plan line after choosing one leaves none of the first line's fields behind.
TEST(WorkEntryScreen, ARetypedPlanLineTakesNothingOfTheLineBefore) {
    WorkTerminal t;
    t.open();
    typeInto(t.entry().dbEvidCisloUdr, "LIS-01");
    t.entry().dbTypUdr->setItemIndex(1);
    typeInto(t.entry().dbPlanJekZapisu, "MAZANI");
    EXPECT_EQ(t.entry().dbPlanTypUdr->text(), QStringLiteral("Nestupnovita"));
    EXPECT_EQ(t.entry().dbDefaultTime->text(), QStringLiteral("normovaný čas: 30 min"));
    // The new text begins with a listed value but is not one itself. A match on the beginning must
    // not count, and the fields filled by MAZANI have to be emptied.
    typeInto(t.entry().dbPlanJekZapisu, "MAZANI2");
    EXPECT_EQ(t.entry().dbPlanTypUdr->text(), QString());
    EXPECT_EQ(t.entry().dbPlanPC->text(), QString());
    EXPECT_TRUE(t.entry().dbDefaultTime->isHidden());
    EXPECT_TRUE(marked(t.entry().dbPlanJekZapisu->edit()));
}

// The used material's quantity is typed into its cell: decimals with a comma or a dot, kept as typed.
TEST(WorkEntryScreen, TheMaterialsQuantityIsTypedWithItsDecimals) {
    // Both separators have to give 2.5, although the terminal is set to the Czech locale, whose
    // decimal sign is the comma.
    for (const char* typed : {"2,5", "2.5"}) {
        SCOPED_TRACE(typed);
        WorkTerminal t;
        t.open();
        typeInto(t.entry().dbEvidCisloUdr, "LIS-01");
        t.entry().SMDBGridStrojeDilyDblClick(QStringLiteral("D-1"));
        core::DatasetGrid& grid = *t.entry().SMDBGrid1;
        // Column 2 holds the quantity; the index has to follow if the grid's columns are
        // rearranged.
        const QModelIndex quantity = grid.model()->index(0, 2);
        grid.setCurrentIndex(quantity);
        QTest::keyClick(&grid, Qt::Key_F2);
        // Qt places a cell's editor inside the viewport of the view, so it is looked for there
        // once F2 has opened it.
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "the quantity's editor opens";
        // The part was added with a quantity of 1. Selecting the text makes the typed number
        // replace it instead of joining it.
        editor->selectAll();
        QTest::keyClicks(editor, QLatin1String(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid takes the editor's value on its next turn
        EXPECT_EQ(t.dm.memUdrzbyMat->value(QStringLiteral("Mnozstvi")).toDouble(), 2.5);
    }
}

} // namespace
