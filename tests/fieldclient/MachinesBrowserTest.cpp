/*
 * Drives the machine browser through a real form: sorting, finder, tree, detail tabs, picking a
 * machine for an entry, column layout, photo and window size. Each test builds a BrowserTerminal,
 * which fills the tables, binds them and then puts the screens on the form. The tests act through
 * buttons, headers, tabs and dataset cursors and read the widgets and datasets back. The page
 * holds two views, a list on tblStroje and a tree on tblStrojeHier, and zdrojStroju() gives the
 * dataset of the one in use. A test that wants the tree therefore calls strom(true) before it
 * opens the browser.
 */
#include "EntryTerminal.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkyDiagPoh.h"
#include "vtx/fieldclient/ObrazovkyHlaseni.h"
#include "vtx/fieldclient/ObrazovkyPrace.h"
#include "vtx/fieldclient/ObrazovkyStroje.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RazeniTitulkem.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabPlan.h"
#include "vtx/fieldclient/TabZapisDiag.h"
#include "vtx/fieldclient/TabZapisPoh.h"
#include "vtx/fieldclient/TabZapisPrace.h"
#include "vtx/gridkit/TEDBImage.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/translations/MessageTable.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// A plant of two halls with machines, an orphan whose parent is gone and two machines whose parents point
// at each other; documents, parts and partners of two machines. Every screen is on the form.
struct BrowserTerminal : test::EntryTerminal {
    ObrazovkyHlaseni* hlaseni = nullptr;
    ObrazovkyPrace* prace = nullptr;
    ObrazovkyDiagPoh* diagPoh = nullptr;
    ObrazovkyStroje* obrazovky = nullptr;

    BrowserTerminal() {
        const struct {
            int id, parent;
            const char *evidCislo, *nazev, *typ1;
        } stroje[] = {
            {1, -1, "HALA-A", "Hala A", "H"},    {2, 1, "LIS-01", "Lis 200t", "L"},
            {3, 1, "LIS-02", "Lis 160t", "L"},   {4, -1, "HALA-B", "Hala B", "H"},
            {5, 4, "VST-01", "Vstřikolis", "V"}, {6, 99, "SIROTEK", "Sirotek", "X"},
            {7, 8, "KRUH-1", "Kruh jedna", "K"}, {8, 7, "KRUH-2", "Kruh dva", "K"},
        };
        // ParentID names the ID of another row and -1 marks a machine with no parent. Tests
        // compare whole lists of top rows and count children, so a row added here changes their
        // expected values.
        for (const auto& s : stroje)
            insert("m_Stroje", {{"ID", s.id},
                                {"ParentID", s.parent},
                                {"EvidCislo", s.evidCislo},
                                {"Nazev", QString::fromUtf8(s.nazev)},
                                {"Typ1", s.typ1}});
        // LIS-01 and VST-01 get different parts, so a detail that follows the wrong machine shows
        // D-LIS instead of D-VST. LIS-02 gets no details at all, which gives the empty case.
        insert("m_Soucasti",
               {{"EvidCisloStroje", "LIS-01"}, {"EvidCislo", "D-LIS"}, {"Nazev", "Těsnění lisu"}});
        insert("m_Soucasti", {{"EvidCisloStroje", "VST-01"}, {"EvidCislo", "D-VST"}, {"Nazev", "Tryska"}});
        insert("m_Partneri", {{"Kod", 4}, {"Nazev", "Servis vstřikolisů"}});
        insert("m_StrojePartneri", {{"Kod", 4}, {"EvidCisloStroje", "VST-01"}});
        insert("m_Dokumenty",
               {{"EvidCisloStroje", "VST-01"}, {"FileName", "navod.txt"}, {"FilePath", "/x/navod.txt"}});
        bind();
        // The order is fixed by the arguments: prace takes two objects out of hlaseni, so hlaseni
        // has to exist first.
        hlaseni = new ObrazovkyHlaseni(*form, dm);
        prace = new ObrazovkyPrace(*form, dm, hlaseni->fotky(), *hlaseni->noveHlaseni());
        diagPoh = new ObrazovkyDiagPoh(*form, dm);
        // Built last, because each pair ties the name of an entry tab to the machine combo on it
        // and so needs the three other groups. An entry that is to take a machine from the browser
        // needs its pair here.
        obrazovky =
            new ObrazovkyStroje(*form, dm,
                                {{QStringLiteral("TabNoveHlas"), hlaseni->noveHlaseni()->dbEvidCisloHlas},
                                 {QStringLiteral("TabZapisPrace"), prace->zapisPrace()->dbEvidCisloUdr},
                                 {QStringLiteral("TabZapisDiag"), diagPoh->zapisDiag()->dbEvidCisloDG},
                                 {QStringLiteral("TabZapisPoh"), diagPoh->zapisPoh()->dbEvidCisloPoh}});
        form->resize(1280, 800);
    }
    ~BrowserTerminal() { QFile::remove(TabStroje::souborRozvrzeni()); }

    TabStroje& b() { return *obrazovky->stroje(); }
    void strom(bool on) { form->TabParametry->ParamHierStroje->setChecked(on); }
    void otevrit() { form->Panel->button(QStringLiteral("btnStroje"))->click(); }
    // Reads the cursor of the dataset in use, so the same check serves the list and the tree.
    QString aktualni() { return b().zdrojStroju()->value(QStringLiteral("EvidCislo")).toString(); }
    // Finds a column by its field, so tests do not depend on the column order. The result also
    // serves as the header section number; -1 means the grid has no such column.
    int pozice(const char* pole) {
        const QList<core::GridColumn>& sloupce = b().SMDBGridStroje->columns();
        for (int i = 0; i < sloupce.size(); ++i)
            if (sloupce[i].fieldName == QLatin1String(pole))
                return i;
        return -1;
    }
};

// A field with a pair of indexes turns round at each click, Nazev going byNazevAsc, byNazevDes,
// byNazevAsc. A field with a single index, Typ1, stays ascending when clicked again.
TEST(MachinesBrowser, TitleClicksSortTheListByThePairsAndTheSingleIndexes) {
    BrowserTerminal t;
    t.otevrit();
    const int vyrobce = t.b().SMDBGridStroje->addColumn(QStringLiteral("Vyrobce"));
    const struct {
        int pozice;
        ZnackaRazeni znacka;
        const char* index;
    } kliky[] = {
        {t.pozice("Nazev"), ZnackaRazeni::Vzestupne, "byNazevAsc"},
        {t.pozice("Nazev"), ZnackaRazeni::Sestupne, "byNazevDes"},
        {t.pozice("Nazev"), ZnackaRazeni::Vzestupne, "byNazevAsc"},
        {t.pozice("Typ1"), ZnackaRazeni::Vzestupne, "byTyp1"},
        {t.pozice("Typ1"), ZnackaRazeni::Vzestupne, "byTyp1"},
        {vyrobce, ZnackaRazeni::Zadna, "byTyp1"}, // no rule: marks cleared, the order stays
    };
    // The clicks build on each other: the mark left by one row decides what the next click does,
    // so the order of the table matters.
    for (const auto& k : kliky) {
        t.b().SMDBGridStroje->horizontalHeader()->sectionClicked(k.pozice);
        EXPECT_EQ(t.b().razeni->znacka(k.pozice), k.znacka) << k.index;
        EXPECT_EQ(t.dm.tblStroje->indexName(), QLatin1String(k.index));
        for (int i = 0; i < t.b().SMDBGridStroje->columns().size(); ++i)
            EXPECT_TRUE(i == k.pozice || t.b().razeni->znacka(i) == ZnackaRazeni::Zadna)
                << "only the clicked column is marked";
    }
    // The Vyrobce click cleared the marks, so the first call sorts ascending again and only the
    // second descending.
    t.b().SMDBGridStrojeTitleClick(t.pozice("Nazev"));
    t.b().SMDBGridStrojeTitleClick(t.pozice("Nazev"));
    t.dm.tblStroje->first();
    EXPECT_EQ(t.aktualni(), QStringLiteral("VST-01")) << "descending by name: Vstřikolis first";
}

// The search takes the field named in FInderFieldName. "lis-0" fits both LIS-01 and LIS-02 and
// must stop at the first; "vSTŘ" shows that case is ignored for letters outside ASCII too.
TEST(MachinesBrowser, TheFinderLocatesAPrefixInAnyCaseInTheListAndTheTree) {
    const struct {
        bool strom;
        const char* pole;
        const char* text;
        const char* nalezeny; // empty: not found, nothing changes
    } cases[] = {
        {false, "EvidCislo", "lis-0", "LIS-01"}, {false, "EvidCislo", "VST", "VST-01"},
        {true, "EvidCislo", "hala-b", "HALA-B"}, {true, "Nazev", "vSTŘ", "VST-01"},
        {false, "EvidCislo", "NIC", ""},         {true, "EvidCislo", "NIC", ""},
    };
    for (const auto& c : cases) {
        // A fresh terminal for each case, so the cursor left by one search cannot help the next.
        BrowserTerminal t;
        t.strom(c.strom);
        t.otevrit();
        t.b().FInderFieldName->setText(QLatin1String(c.pole));
        const QString predtim = t.aktualni();
        t.b().DBFinderEdit->setText(QString::fromUtf8(c.text));
        t.b().LMDButton24->click();
        if (*c.nalezeny) {
            EXPECT_EQ(t.aktualni(), QLatin1String(c.nalezeny)) << c.text;
            // A hit completes the typed prefix from the searched field: "lis-0" becomes "LIS-01",
            // while "vSTŘ" becomes the machine's name and not its number.
            EXPECT_EQ(t.b().DBFinderEdit->text(),
                      t.b().zdrojStroju()->value(QLatin1String(c.pole)).toString())
                << "the whole value";
        } else {
            EXPECT_EQ(t.aktualni(), predtim) << c.text;
            EXPECT_EQ(t.b().DBFinderEdit->text(), QLatin1String(c.text));
        }
    }
}

TEST(MachinesBrowser, ATreeTitlePicksTheFinderFieldButACalculatedFieldIsSkipped) {
    BrowserTerminal t;
    t.strom(true);
    t.otevrit();
    t.b().SMDBGridStrojeHierColumnHeaderClick(QStringLiteral("Nazev"), QStringLiteral("Název"));
    EXPECT_EQ(t.b().FInderFieldName->text(), QStringLiteral("Nazev"));
    EXPECT_EQ(t.b().FinderField->text(), QStringLiteral("Název"));
    // Neither a calculated field nor an unknown one may become the finder field, so both calls
    // must leave Nazev chosen.
    t.b().SMDBGridStrojeHierColumnHeaderClick(QStringLiteral("NazevCalc"), QStringLiteral("Stroj"));
    t.b().SMDBGridStrojeHierColumnHeaderClick(QStringLiteral("NeniTakovePole"), QStringLiteral("?"));
    EXPECT_EQ(t.b().FInderFieldName->text(), QStringLiteral("Nazev"));
}

TEST(MachinesBrowser, TheTreePutsOrphansAndACircleAtTheTopAndFollowsTheFilter) {
    BrowserTerminal t;
    t.strom(true);
    t.otevrit();
    // Taken once and read again after filtering, so the view has to refill this same model and not
    // replace it.
    const StromStroju& strom = *t.b().SMDBGridStrojeHier->strom();
    auto vrchol = [&] {
        QStringList s;
        for (int r = 0; r < strom.rowCount(); ++r)
            s << strom.index(r, 0).data().toString();
        return s;
    };
    EXPECT_EQ(vrchol(), (QStringList{"HALA-A", "HALA-B", "KRUH-1", "SIROTEK"}))
        << "the circle is cut where the walk meets it again";
    const QModelIndex halaA = strom.index(0, 0);
    ASSERT_EQ(strom.rowCount(halaA), 2);
    // Row 1 is LIS-02, named Lis 160t. By name it would come before Lis 200t, so the children are
    // not ordered by name.
    EXPECT_EQ(strom.index(1, 1, halaA).data().toString(), QStringLiteral("Lis 160t"));
    // KRUH-1 and KRUH-2 name each other as parent, so no walk from a root reaches them. One has to
    // be raised to the top with the other beneath it, or both would be absent from the tree.
    const QModelIndex kruh1 = strom.index(2, 0);
    ASSERT_EQ(strom.rowCount(kruh1), 1);
    EXPECT_EQ(strom.index(0, 0, kruh1).data().toString(), QStringLiteral("KRUH-2"));

    // Without HALA-A the ParentID of LIS-01 and LIS-02 matches no visible row. They rise to the
    // top as SIROTEK does, instead of vanishing with their hall.
    t.dm.tblStrojeHier->setFilter(QStringLiteral("[EvidCislo] <> 'HALA-A'"));
    t.dm.tblStrojeHier->setFiltered(true);
    EXPECT_EQ(vrchol(), (QStringList{"HALA-B", "KRUH-1", "LIS-01", "LIS-02", "SIROTEK"}))
        << "machines whose hall is filtered out";

    // Cursor and focused node are tied both ways: here locate() moves the node, and below
    // prvniUzel() moves the cursor.
    t.dm.tblStrojeHier->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("LIS-02")});
    EXPECT_EQ(t.b().SMDBGridStrojeHier->currentIndex().data().toString(), QStringLiteral("LIS-02"));
    t.b().SMDBGridStrojeHier->prvniUzel();
    EXPECT_EQ(t.aktualni(), QStringLiteral("HALA-B")) << "the focused node moves the cursor";
}

TEST(MachinesBrowser, DetailTabsFollowTheMachineOfTheTreeAndCloseWhenHidden) {
    BrowserTerminal t;
    t.strom(true);
    t.otevrit();
    // The two datasets stand on different machines on purpose, the list on LIS-01 and the tree on
    // VST-01. Details tied to the list would show D-LIS and fail the first case.
    t.dm.tblStroje->open();
    t.dm.tblStroje->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("LIS-01")});
    t.dm.tblStrojeHier->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("VST-01")});
    const struct {
        QWidget* tab;
        db::Dataset* detail;
        const char* pole;
        const char* hodnota;
    } cases[] = {
        {t.b().TabStrojeDily, t.dm.tblSoucasti, "EvidCislo", "D-VST"},
        {t.b().TabStrojePartneri, t.dm.tblPartneriS, "NazevCalc", "Servis vstřikolisů"},
        {t.b().TabStrojeDokumenty, t.dm.tblDokumenty, "FileName", "navod.txt"},
    };
    for (const auto& c : cases) {
        // Showing the tab is what opens its detail dataset. The test stops here if it did not, as
        // the reads below need it open.
        t.b().PageControl2->setCurrentWidget(c.tab);
        ASSERT_TRUE(c.detail->isActive());
        EXPECT_EQ(c.detail->recordCount(), 1);
        EXPECT_EQ(c.detail->value(QLatin1String(c.pole)).toString(), QString::fromUtf8(c.hodnota));
        // The label is found by the tab's object name plus "Nazev", so renaming either object
        // breaks the lookup.
        EXPECT_EQ(c.tab->findChild<QLabel*>(c.tab->objectName() + QStringLiteral("Nazev"))->text(),
                  QStringLiteral("[VST-01] Vstřikolis"));
        t.dm.tblStrojeHier->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("LIS-02")});
        EXPECT_EQ(c.detail->recordCount(), 0) << "LIS-02 has none";
        // Back to VST-01, so that the next tab starts from a machine with one row in each detail.
        t.dm.tblStrojeHier->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("VST-01")});
        t.b().PageControl2->setCurrentWidget(t.b().TabStrojeSeznam);
        EXPECT_FALSE(c.detail->isActive());
    }
}

TEST(MachinesBrowser, BesideEachEntryTheViewShowsItsMachineAndVybratFillsAnEmptyEntry) {
    const struct {
        const char* zalozka;
        std::function<void(BrowserTerminal&)> otevrit;
        std::function<LookupCombo*(BrowserTerminal&)> stroj;
    } zapisy[] = {
        {"TabNoveHlas", [](BrowserTerminal& t) { t.hlaseni->noveHlaseni()->OtevritZapisHlaseni(false); },
         [](BrowserTerminal& t) { return t.hlaseni->noveHlaseni()->dbEvidCisloHlas; }},
        {"TabZapisPrace", [](BrowserTerminal& t) { t.prace->zapisPrace()->OtevritZapisPrace(false); },
         [](BrowserTerminal& t) { return t.prace->zapisPrace()->dbEvidCisloUdr; }},
        {"TabZapisDiag", [](BrowserTerminal& t) { t.diagPoh->zapisDiag()->OtevritZapisDiag(false); },
         [](BrowserTerminal& t) { return t.diagPoh->zapisDiag()->dbEvidCisloDG; }},
        {"TabZapisPoh", [](BrowserTerminal& t) { t.diagPoh->zapisPoh()->OtevritZapisPoh(false); },
         [](BrowserTerminal& t) { return t.diagPoh->zapisPoh()->dbEvidCisloPoh; }},
    };
    for (const bool strom : {false, true}) {
        // The lambdas take the terminal as an argument because each round builds a new one; a
        // pointer to a combo could not be stored in the table.
        for (const auto& z : zapisy) {
            BrowserTerminal t;
            t.strom(strom);
            z.otevrit(t);
            const QString zalozka = QLatin1String(z.zalozka);
            EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabStroje"))) << z.zalozka;
            // Opening an entry makes the browser page available too. With the tree on, that page
            // comes to the front; with the list, the entry stays in front.
            EXPECT_EQ(t.form->PageControl1->currentWidget()->objectName(),
                      strom ? QStringLiteral("TabStroje") : zalozka)
                << z.zalozka << " with the tree " << strom;
            // isHidden() reads the button's own state, whereas isVisible() would also be false
            // while the browser is not the current page.
            EXPECT_FALSE(t.b().btnVybratStroj->isHidden());
            EXPECT_TRUE(t.b().btnVybratStroj->isEnabled());

            // "Vybrat" takes the machine of the view into the empty entry.
            t.form->PageControl1->showSheet(QStringLiteral("TabStroje"));
            t.b().zdrojStroju()->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("LIS-02")});
            t.b().btnVybratStroj->click();
            // One click does three things: it fills the combo, goes back to the entry and, now
            // that a machine is set, disables the button.
            EXPECT_EQ(z.stroj(t)->text(), QStringLiteral("LIS-02")) << z.zalozka;
            EXPECT_EQ(t.form->PageControl1->currentWidget()->objectName(), zalozka);
            EXPECT_FALSE(t.b().btnVybratStroj->isEnabled()) << "a machine is chosen";

            // Showing the browser moves its view to the entry's machine.
            z.stroj(t)->setText(QStringLiteral("VST-01"));
            // Takes the cursor away from the wanted machine, so only showing the page can bring it
            // to VST-01.
            t.b().zdrojStroju()->first();
            t.form->PageControl1->showSheet(QStringLiteral("TabStroje"));
            EXPECT_EQ(t.aktualni(), QStringLiteral("VST-01")) << z.zalozka;
            t.b().zdrojStroju()->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("HALA-A")});
            // click() on a disabled Qt button does nothing, so HALA-A is not taken over the
            // machine already chosen.
            t.b().btnVybratStroj->click();
            EXPECT_EQ(z.stroj(t)->text(), QStringLiteral("VST-01")) << "a chosen machine stays";
        }
    }
}

// Opened from the menu, the browser has no entry to fill, so the button is hidden and not merely
// disabled. The page starts on the list tab, at the first machine.
TEST(MachinesBrowser, TheMenuOpensTheBrowserWithoutVybrat) {
    BrowserTerminal t;
    t.otevrit();
    EXPECT_EQ(t.form->PageControl1->currentWidget(), &t.b());
    EXPECT_TRUE(t.b().btnVybratStroj->isHidden());
    EXPECT_EQ(t.b().PageControl2->currentWidget(), t.b().TabStrojeSeznam);
    EXPECT_EQ(t.b().FinderField->text(), QStringLiteral("Evid.č."));
    EXPECT_EQ(t.aktualni(), QStringLiteral("HALA-A"));
}

// Each round changes the columns, closes the form and reads the file back with a separate view.
// Czech keeps its file directly in the grid folder, English in the subfolder 2.
TEST(MachinesBrowser, TheTreeLayoutIsKeptPerLanguage) {
    const struct {
        translations::Language jazyk;
        QString soubor;
    } cases[] = {{translations::Czech, gridFolder() + QStringLiteral("/StrojeHier.grd")},
                 {translations::English, gridFolder() + QStringLiteral("/2/StrojeHier.grd")}};
    for (const auto& c : cases) {
        // Clears a leftover, so that finding the file later proves this run wrote it.
        QFile::remove(c.soubor);
        {
            BrowserTerminal t; // the form takes the stored language
            translations::LanguageDispatcher::instance().setActiveLanguage(c.jazyk);
            EXPECT_EQ(TabStroje::souborRozvrzeni(), c.soubor);
            // The list is a copy, and nothing reaches the view before setSloupce(). Column 1,
            // Nazev, gets a new title and trades places with column 0, while column 2 is hidden
            // and stays put; the reloaded list must show Nazev at 0 and the hidden column at 2.
            QList<SloupecStromu> sloupce = t.b().SMDBGridStrojeHier->sloupce();
            sloupce[1].titulek = QStringLiteral("Jméno stroje");
            sloupce[2].viditelny = false;
            std::swap(sloupce[0], sloupce[1]);
            t.b().SMDBGridStrojeHier->setSloupce(sloupce);
            t.form.reset(); // closing the program writes the layout
            ASSERT_TRUE(QFile::exists(c.soubor));
            QFile f(c.soubor);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().contains("Jméno stroje"));
            StromStrojuView znovu;
            znovu.nacistRozvrzeni(c.soubor);
            const QList<SloupecStromu> nactene = znovu.sloupce();
            EXPECT_EQ(nactene[0].pole, QStringLiteral("Nazev"));
            EXPECT_EQ(nactene[0].titulek, QStringLiteral("Jméno stroje"));
            EXPECT_FALSE(nactene[2].viditelny);
        }
        // The terminal has gone out of scope, and its destructor removed the file of the language
        // that is still active.
        EXPECT_FALSE(QFile::exists(c.soubor));
    }
    // The dispatcher is shared by the whole process, so later tests would otherwise run in
    // English.
    translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
}

TEST(MachinesBrowser, TheInventoryOnlyInstallationAlwaysUsesTheTreeAndRenamesItsColumns) {
    for (const bool jenInventura : {false, true}) {
        BrowserTerminal t;
        // strom() is not called here, so in the second round the tree can only come from the
        // installation settings.
        t.form->Instalace.JenInventura = jenInventura;
        t.form->Instalace.AdrKod = jenInventura ? QStringLiteral("200027") : QStringLiteral("100001");
        t.b().btnStrojeClick();
        EXPECT_EQ(t.b().pohledy->currentWidget() == t.b().SMDBGridStrojeHier, jenInventura);
        emit t.b().SMDBGridStrojeHier->pmHier->aboutToShow();
        EXPECT_EQ(t.b().SMDBGridStrojeHier->Zmnitnzvy1->isVisible(), jenInventura);
        // The new caption is given to the list alone. NazvySloupcuHierarchie() has to carry it to
        // column 1 of the tree, in both kinds of installation.
        core::GridColumn nazev = t.b().SMDBGridStroje->column(t.pozice("Nazev"));
        nazev.caption = QStringLiteral("Pojmenování");
        t.b().SMDBGridStroje->setColumn(t.pozice("Nazev"), nazev);
        t.b().NazvySloupcuHierarchie();
        EXPECT_EQ(t.b().SMDBGridStrojeHier->sloupce()[1].titulek, QStringLiteral("Pojmenování"));
    }
}

// The browser's picture is read-only: nothing pushes machine rows, so a change here would be lost at the next
// download; a copy still works.
TEST(MachinesBrowser, ThePhotoFollowsTheMachineIsReadOnlyAndItsButtonSwitchesFit) {
    BrowserTerminal t;
    QImage obrazek(40, 20, QImage::Format_RGB32);
    obrazek.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(obrazek.save(&buffer, "JPEG"));
    t.local()
        .exec(QStringLiteral("UPDATE \"m_Stroje\" SET \"Foto\" = ? WHERE \"EvidCislo\" = 'LIS-01'"), {jpeg})
        .finish();
    t.otevrit();
    t.dm.tblStroje->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("LIS-01")});
    t.b().PageControl2->setCurrentWidget(t.b().TabStrojeFoto);
    gridkit::TEDBImage& foto = *t.b().DBImage1;
    EXPECT_TRUE(foto.ReadOnly());
    EXPECT_EQ(foto.borderStyle(), gridkit::TEDBImage::BorderStyle::None);
    ASSERT_TRUE(foto.Picture().has_value());
    EXPECT_EQ(foto.Picture()->size(), QSize(40, 20));

    QImage jiny(10, 10, QImage::Format_RGB32);
    jiny.fill(Qt::red);
    QApplication::clipboard()->setImage(jiny);
    // Both edits must be refused before the dataset enters edit mode; any state but Browse would
    // mean that a change had begun.
    foto.PasteFromClipboard();
    foto.Clear();
    EXPECT_EQ(t.dm.tblStroje->state(), db::DatasetState::Browse);
    EXPECT_EQ(t.dm.tblStroje->value(QStringLiteral("Foto")).toByteArray(), jpeg) << "the row keeps its photo";
    foto.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 20)) << "a copy still works";

    // The label offers what the next click does, not the present state: it reads Přizpůsobit while
    // ZoomToFit is off and Původní velikost while it is on. Three clicks give on, off, on, and
    // ShrinkToFit has to switch along.
    EXPECT_EQ(t.b().btnPrizpusobitImage->text(), QStringLiteral("Přizpůsobit"));
    EXPECT_FALSE(foto.ZoomToFit());
    for (const auto& [popisek, prizpusobit] :
         {std::pair{"Původní velikost", true}, std::pair{"Přizpůsobit", false},
          std::pair{"Původní velikost", true}}) {
        t.b().btnPrizpusobitImage->click();
        EXPECT_EQ(t.b().btnPrizpusobitImage->text(), QString::fromUtf8(popisek));
        EXPECT_EQ(foto.ZoomToFit(), prizpusobit);
        EXPECT_EQ(foto.ShrinkToFit(), prizpusobit);
    }

    // Moving to a machine without a photo has to drop the picture of LIS-01 and not leave it on
    // screen.
    t.dm.tblStroje->locate({QStringLiteral("EvidCislo")}, {QStringLiteral("LIS-02")});
    EXPECT_FALSE(foto.Picture().has_value()) << "LIS-02 has no photo";
}

TEST(MainFormScreens, EachScreenFitsA1280x800Display) {
    BrowserTerminal t;
    for (const char* zalozka : {"TabStroje", "TabPlan", "TabNoveHlas", "TabZapisPrace", "TabZapisDiag"}) {
        t.form->SkrytZalozky();
        t.form->PageControl1->showSheet(QLatin1String(zalozka));
        // Takes the larger of the layout's hint and the set minimum in each direction, since
        // either can keep the window from shrinking to the display.
        const QSize nejmensi = t.form->minimumSizeHint().expandedTo(t.form->minimumSize());
        EXPECT_LE(nejmensi.width(), 1280) << zalozka;
        EXPECT_LE(nejmensi.height(), 800) << zalozka;
    }
    for (QWidget* tab : {t.b().TabStrojeSeznam, t.b().TabStrojeDokumenty, t.b().TabStrojeFoto}) {
        t.form->PageControl1->showSheet(QStringLiteral("TabStroje"));
        t.b().PageControl2->setCurrentWidget(tab);
        const QSize nejmensi = t.form->minimumSizeHint();
        EXPECT_LE(nejmensi.width(), 1280) << tab->objectName().toStdString();
        EXPECT_LE(nejmensi.height(), 800) << tab->objectName().toStdString();
    }
}

} // namespace
