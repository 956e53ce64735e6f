/*
 * Checks the terminal's screen of pending reports, from the row colours and attachments, which are
 * tested as plain functions, up to the screen itself on the main form. PendingTerminal seeds a
 * local database, binds the form and replaces the push and download hooks by recorders, so a test
 * acts through buttons and handlers and then compares message boxes, database rows and recorded
 * calls. An action travels one path: it is saved in m_Hlaseni, shown in the m_HlaseniVTX row and
 * pushed if the online setting says so. The test on PushTest follows it on to a central database.
 */
#include "EntryTerminal.h"
#include "PushFixture.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DesktopOpener.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/AkceNevyrizenych.h"
#include "vtx/fieldclient/BarvyHlaseni.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/FiltryDlePrav.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkyDiagPoh.h"
#include "vtx/fieldclient/ObrazovkyHlaseni.h"
#include "vtx/fieldclient/OtevreniPrilohy.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/PendingReportsDownload.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TabNevyrizeneHlas.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// ---- Row colours

constexpr int kTyp = 0x123456, kTypRes = 0x654321, kPoKontrole = 0x0A0B0C;
constexpr int kBila = 0xFFFFFF, kCervena = 0x0000FF, kZluta = 0x00FFFF, kModra = 0xFF0000;

// Gives the colour fields distinct small numbers, so a result names its source: 5 with 6 is the
// resolved pair, 7 a new report past its check date, 8 a postponed one past it.
BarvyHlaseni barvy(bool dleKontroly) {
    BarvyHlaseni b;
    b.ColHlaNev = 1, b.ColHlaNevF = 2, b.ColHlaOds = 3, b.ColHlaOdsF = 4, b.ColHlaVyr = 5, b.ColHlaVyrF = 6;
    b.JeColDleKontrolaDne = dleKontroly;
    b.ColNovePoKontrolaDne = 7;
    b.ColOdsunPoKontrolaDne = 8;
    return b;
}

TEST(PendingReportColours, StateTypesAndCheckDateDecideTheRowsLook) {
    // The time is handed to vzhledRadku as an argument, so the table does not depend on the real
    // date; one day either side makes the check date passed or still to come.
    const QDateTime ted(QDate(2026, 12, 17), QTime(9, 30));
    const QDateTime prosla = ted.addDays(-1), budouci = ted.addDays(1);
    struct Case {
        const char* name;
        std::optional<BarvyHlaseni> param;
        StavHlaseni stav;
        // An empty optional expects that the function decides nothing for that part of the look,
        // as for a resolved report without Param.
        std::optional<int> pozadi, pismo;
        std::optional<bool> tucne;
        bool podtrzene;
    };
    // Short form for a state: resolved, postponed, taken over and returned come first, then the
    // optional parts: resolution type, check date, type colour, resolution type colour and colour
    // after the check.
    const auto stav = [](bool v, bool o, bool p, bool r, const char* typRes = "", QDateTime kontrola = {},
                         std::optional<int> typ = {}, std::optional<int> typRes2 = {},
                         std::optional<int> poKontrole = {}) {
        return StavHlaseni{v, o, p, r, QLatin1String(typRes), kontrola, typ, typRes2, poKontrole};
    };
    // The table fixes the order of precedence. For a new report with kTyp whose check date has
    // passed, the colour is 7 if the option is on and kTyp if it is off; a colour set for the time
    // after the check beats the 7. A postponed report with a resolution type takes that later
    // colour even with the option off.
    const Case cases[] = {
        {"no Param, new", {}, stav(false, false, false, false), kCervena, kBila, true, false},
        {"no Param, postponed", {}, stav(false, true, false, false), kZluta, 0, false, false},
        {"no Param, resolved", {}, stav(true, false, false, false), {}, {}, {}, false},
        {"no Param, returned keeps no underline",
         {},
         stav(false, true, false, true),
         kZluta,
         0,
         false,
         false},
        {"resolved", barvy(false), stav(true, false, false, false), 5, 6, false, false},
        {"new, no type colour", barvy(false), stav(false, false, false, false), 1, 2, true, false},
        {"new, type colour", barvy(false), stav(false, false, false, false, "", {}, kTyp), kTyp, 0, true,
         false},
        {"new, check passed, by check date", barvy(true), stav(false, false, false, false, "", prosla, kTyp),
         7, 2, true, false},
        {"new, check passed, type colour after", barvy(true),
         stav(false, false, false, false, "", prosla, kTyp, {}, kPoKontrole), kPoKontrole, 0, false, false},
        {"new, check passed, not by check date", barvy(false),
         stav(false, false, false, false, "", prosla, kTyp), kTyp, 0, true, false},
        {"new, check to come", barvy(true), stav(false, false, false, false, "", budouci, kTyp), kTyp, 0,
         true, false},
        {"postponed, no TypRes", barvy(false), stav(false, true, false, false), 3, 4, false, false},
        {"postponed, no TypRes, check passed", barvy(true), stav(false, true, false, false, "", prosla), 8, 0,
         false, false},
        {"postponed, TypRes without colour", barvy(false), stav(false, true, false, false, "OBJ"), 3, 4,
         false, false},
        {"postponed, TypRes colour", barvy(false), stav(false, true, false, false, "OBJ", {}, {}, kTypRes),
         kTypRes, 0, false, false},
        {"postponed, TypRes, check passed whatever the option", barvy(false),
         stav(false, true, false, false, "OBJ", prosla, {}, kTypRes, kPoKontrole), kPoKontrole, 0, false,
         false},
        {"postponed, taken over", barvy(false), stav(false, true, true, false, "", {}, kTyp), kTyp, 0, true,
         false},
        {"returned", barvy(false), stav(false, true, false, true), 3, kModra, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VzhledRadku v = vzhledRadku(c.param, c.stav, ted);
        EXPECT_EQ(v.pozadi, c.pozadi);
        EXPECT_EQ(v.pismo, c.pismo);
        EXPECT_EQ(v.tucne, c.tucne);
        EXPECT_EQ(v.podtrzene, c.podtrzene);
    }
}

// ---- Attachments

struct RecordingOpener : core::DesktopOpener {
    QList<QUrl> opened;
    bool open(const QUrl& url) override {
        opened << url;
        return true;
    }
    // Takes the place of the desktop opener for as long as this object lives; the destructor must
    // withdraw it, or later calls would reach a destroyed object.
    RecordingOpener() { install(this); }
    ~RecordingOpener() override { install(nullptr); }
};

TEST(PendingReportAttachments, WebLocalAndNetworkPathsOpenThroughTheDesktop) {
    const struct {
        const char* name;
        const char* fileName;
        const char* filePath;
        bool answers;
        VysledekPrilohy vysledek;
        // Expected URL, empty when nothing may open. The file name "web" puts an http scheme in
        // front of the path; a network path turns its backslashes into slashes and its server into
        // the URL's host.
        QString opened;
        bool pinged;
    } cases[] = {
        {"no file name", "", "/data/a.pdf", true, VysledekPrilohy::Nic, {}, false},
        {"web", "web", "www.example.org/navod", true, VysledekPrilohy::Otevreno,
         S("http://www.example.org/navod"), false},
        {"local", "a.pdf", "/data/doc/a.pdf", true, VysledekPrilohy::Otevreno, S("file:///data/doc/a.pdf"),
         false},
        {"network answered", "b.pdf", "\\\\server\\doc\\b.pdf", true, VysledekPrilohy::Otevreno,
         S("file://server/doc/b.pdf"), true},
        {"network unanswered", "b.pdf", "//server/doc/b.pdf", false, VysledekPrilohy::Chyba, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOpener opener;
        bool pinged = false;
        // The callback plays the server check: it is called for the network paths alone, and its
        // false answer gives Chyba with nothing opened.
        EXPECT_EQ(otevritPrilohu(QLatin1String(c.fileName), QLatin1String(c.filePath),
                                 [&] {
                                     pinged = true;
                                     return c.answers;
                                 }),
                  c.vysledek);
        EXPECT_EQ(pinged, c.pinged);
        EXPECT_EQ(opener.opened.isEmpty() ? QString() : opener.opened[0].toString(), c.opened);
    }
}

// ---- The screen

// An installation whose terminals ping the server before they reach it.
const QString kPingujici = QStringLiteral("100001");

// Pending reports 100 (new), 101 (resolved) and 102 (postponed, with an attachment) of LIS-01, in an
// installation that lists resolved reports until they are taken over; the user NOVAK (Jan Novák). Pushes are
// recorded, not made.
struct PendingTerminal : test::EntryTerminal {
    ObrazovkyHlaseni* screens = nullptr;
    QList<int> pushed;
    int downloads = 0;

    // The rows go in before bind, and the hooks are set after the screens exist, because they
    // belong to the screen object. Without its own argument the installation is one that takes
    // reports over.
    explicit PendingTerminal(const QString& adrKod = QStringLiteral("150884")) {
        insert("m_Param", {{"AdrKod", adrKod}});
        insert("m_HlaseniVTX", {{"PorHlas", 100}, {"EvidCislo", "LIS-01"}, {"Popis", S("Únik oleje")}});
        insert("m_HlaseniVTX",
               {{"PorHlas", 101}, {"EvidCislo", "LIS-01"}, {"Popis", "Hotovo"}, {"Vyrizeno", true}});
        insert("m_HlaseniVTX", {{"PorHlas", 102},
                                {"EvidCislo", "LIS-01"},
                                {"Popis", "Čeká"},
                                {"Odsunuto", true},
                                {"TypRes", "DIL"}});
        insert("m_DokumentyVTXHla", {{"PorHlas", 102}, {"FileName", "web"}, {"FilePath", "www.example.org"}});
        insert("m_CisTypRes", {{"Typ", "OBJ"}, {"Nazev", S("Objednávka")}});
        form->Instalace.AdrKod = adrKod;
        bind();
        screens = new ObrazovkyHlaseni(*form, dm);
        // Reports success without a central database, so the screen goes on as after a real push
        // and the test reads the numbers from pushed.
        screen().SynchHlaseni = [this](int porHlas) {
            pushed << porHlas;
            return true;
        };
        screen().StahnoutHlaseni = [this] { ++downloads; };
    }
    TabNevyrizeneHlas& screen() { return *screens->nevyrizenaHlaseni(); }
    // Follows the user's way: the menu button, then the entry of its popup. Triggering an action
    // from code does not close a popup menu, so that is done by hand.
    void open() {
        form->Panel->button(QStringLiteral("btnUlozeneHlas"))->click();
        screens->Synchronizovan1->trigger();
        screens->pmHlaseni->close();
    }
    void goTo(int porHlas) { dm.tblNevyrHlas->locate({S("PorHlas")}, {porHlas}); }
    // Reads the row from the database and not from the grid. PorHlas is put in front of the wanted
    // fields to find the row and cut off again by mid(1); an unknown number gives an empty list.
    QVariantList listRow(int porHlas, const QStringList& fields) {
        for (const QVariantList& row : rows("m_HlaseniVTX", QStringList{S("PorHlas")} + fields))
            if (row[0].toInt() == porHlas)
                return row.mid(1);
        return {};
    }
};

TEST(PendingReportsScreen, OpeningEmptiesThePhotosAndRemembersTheLastReport) {
    PendingTerminal t;
    t.screens->noveHlaseni()->vlozitFoto(S("/tmp/x.jpg"));
    t.open();
    EXPECT_EQ(t.form->PageControl1->currentWidget(), &t.screen());
    EXPECT_EQ(t.form->recovery().AktualniZalozka, S("TabNevyrizeneHlas"));
    EXPECT_EQ(t.form->PosledniPorHlas, 102);
    EXPECT_EQ(t.screen().DBEdit1->text(), S("102"));
    EXPECT_EQ(t.screen().MemoPopis->toPlainText(), S("Čeká"));
    EXPECT_TRUE(t.screen().PanelOdsunutiHlas->isHidden());
    EXPECT_FALSE(t.screen().SMDBGridNevyrHlasGetGlyph(2).isNull()) << "102 has an attachment";
    EXPECT_TRUE(t.screen().SMDBGridNevyrHlasGetGlyph(0).isNull());
    const core::DatasetGrid& grid = *t.screen().SMDBGridNevyrHlas;
    // Counting from the end keeps the check free of the number of columns: the last three are
    // hidden and the ones before them visible.
    const int n = int(grid.columns().size());
    EXPECT_EQ(grid.column(0).caption, S("Poř."));
    EXPECT_EQ(grid.column(11).fieldName, S("ReDoba"));
    EXPECT_EQ(grid.column(n - 1).fieldName, S("IDalarmu"));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(grid.column(i).visible, i < n - 3) << grid.column(i).fieldName.toStdString();
    EXPECT_EQ(t.screen().SMDBGridNevyrHlasGetCellParams(0).pozadi, 255) << "new: the Param colour ColHlaNev";
}

TEST(PendingReportsScreen, InstallationsThatTakeReportsOverShowTheirTextsAndButton) {
    const struct {
        const char* adrKod;
        bool prevzeti;
    } cases[] = {{"200010", true}, {"150884", true}, {"150814", true}, {"100001", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adrKod);
        PendingTerminal t(QLatin1String(c.adrKod));
        t.open();
        EXPECT_EQ(t.screens->Synchronizovan1->text(),
                  c.prevzeti ? S("Synchronizované z VTX") : S("Synchronizované nevyřízené z VTX"));
        EXPECT_EQ(t.screens->pmHlaseni->font().pointSize(), 14);
        EXPECT_EQ(t.screen().Label44->text(), c.prevzeti ? S("Synchronizované hlášení z VTX")
                                                         : S("Synchronizované nevyřízené hlášení z VTX"));
        EXPECT_EQ(t.screen().btnPrevzitHlas->isHidden(), !c.prevzeti);
        if (!c.prevzeti)
            continue;
        // The two buttons exclude each other by state: the resolved 101 can be taken over but not
        // postponed, the new 100 the other way round.
        t.goTo(101);
        EXPECT_FALSE(t.screen().btnOdsunoutHlas->isEnabled());
        EXPECT_TRUE(t.screen().btnPrevzitHlas->isEnabled());
        t.goTo(100);
        EXPECT_TRUE(t.screen().btnOdsunoutHlas->isEnabled());
        EXPECT_FALSE(t.screen().btnPrevzitHlas->isEnabled());
    }
}

TEST(PendingReportsScreen, TheReturnIsOfferedForResolvedReportsOnly) {
    PendingTerminal t;
    t.open();
    for (const auto& [porHlas, offered] :
         {std::pair{100, false}, std::pair{101, true}, std::pair{102, false}}) {
        t.goTo(porHlas);
        // Calls the handler directly, without opening the menu; isVisible is a property of the
        // action and does not need the menu on screen.
        t.screen().pmNevyHlasPopup();
        EXPECT_EQ(t.screen().Nastavitzptvyzenhlennaodsunut1->isVisible(), offered) << porHlas;
    }
}

// The actions: which mode on which report, whether an action on it already waits, a run in progress, the
// answer to the question and the online setting; what is written, what the list row says, what is pushed.
TEST(PendingReportsScreen, ActionsSaveLocallyShowInTheListAndArePushedAsTheSettingSays) {
    enum Mode { Odsunout, Prevzit, Vratit };
    const struct {
        const char* name;
        Mode mode;
        int porHlas;
        // waiting puts an earlier unpushed action on the same report; running holds a
        // synchronisation open. Either one stops the action, the first with a message, the second
        // silently.
        bool waiting, running;
        // Answers are used up in the order of the questions: first the confirmation, then, with
        // setting 2, whether to push now.
        QList<MessageButton> answers;
        // 0 pushes at once, 1 leaves the action waiting, 2 asks.
        int online;
        QStringList boxes;
        // panelOpen is the state at the end: true only when the question was answered No, where
        // the panel stays for another try.
        bool written, pushed, panelOpen;
        QVariantList list; // Odsunuto, Vyrizeno, Prevzato, JeVraceno, TypRes
    } cases[] = {
        {"postpone, now",
         Odsunout,
         100,
         false,
         false,
         {MessageButton::Yes},
         0,
         {S("KivoVTX: Chcete opravdu odsunout hlášení č.100?")},
         true,
         true,
         false,
         {true, false, false, false, S("OBJ")}},
        {"postpone, never",
         Odsunout,
         100,
         false,
         false,
         {MessageButton::Yes},
         1,
         {S("KivoVTX: Chcete opravdu odsunout hlášení č.100?")},
         true,
         false,
         false,
         {true, false, false, false, S("OBJ")}},
        {"postpone, ask yes",
         Odsunout,
         100,
         false,
         false,
         {MessageButton::Yes, MessageButton::Yes},
         2,
         {S("KivoVTX: Chcete opravdu odsunout hlášení č.100?"),
          S("KivoVTX: WIFI spojení je ONLINE.\n\rChcete hlášení okamžitě sesynchronizovat?")},
         true,
         true,
         false,
         {true, false, false, false, S("OBJ")}},
        {"postpone, ask no",
         Odsunout,
         100,
         false,
         false,
         {MessageButton::Yes, MessageButton::No},
         2,
         {S("KivoVTX: Chcete opravdu odsunout hlášení č.100?"),
          S("KivoVTX: WIFI spojení je ONLINE.\n\rChcete hlášení okamžitě sesynchronizovat?")},
         true,
         false,
         false,
         {true, false, false, false, S("OBJ")}},
        {"postpone, not confirmed",
         Odsunout,
         100,
         false,
         false,
         {MessageButton::No},
         0,
         {S("KivoVTX: Chcete opravdu odsunout hlášení č.100?")},
         false,
         false,
         true,
         {false, false, false, false, QVariant()}},
        {"postpone, one waits",
         Odsunout,
         100,
         true,
         false,
         {},
         0,
         {S("KivoVTX: Toto hlášenní už je jednou odsunuto a čaká na synchronizaci!")},
         false,
         false,
         false,
         {false, false, false, false, QVariant()}},
        {"postpone, run in progress",
         Odsunout,
         100,
         false,
         true,
         {},
         0,
         {},
         false,
         false,
         false,
         {false, false, false, false, QVariant()}},
        {"take over",
         Prevzit,
         100,
         false,
         false,
         {MessageButton::Yes},
         0,
         {S("KivoVTX: Chcete opravdu převzít hlášení č.100?")},
         true,
         true,
         false,
         {false, false, true, false, QVariant()}},
        {"take over, one waits",
         Prevzit,
         100,
         true,
         false,
         {},
         0,
         {S("KivoVTX: Toto hlášenní už je jednou pževzato a čaká na synchronizaci!")},
         false,
         false,
         false,
         {false, false, false, false, QVariant()}},
        {"return",
         Vratit,
         101,
         false,
         false,
         {MessageButton::Yes},
         0,
         {S("KivoVTX: Chcete opravdu vrátit hlášení č.101 zpět na odsunuté?")},
         true,
         true,
         false,
         {true, false, false, true, QVariant()}},
        {"return, one waits",
         Vratit,
         101,
         true,
         false,
         {},
         0,
         {S("KivoVTX: Toto hlášenní už je jednou odsunuto a čaká na synchronizaci!")},
         false,
         false,
         false,
         {false, true, false, false, QVariant()}},
        {"return, run in progress",
         Vratit,
         101,
         false,
         true,
         {},
         0,
         {},
         false,
         false,
         false,
         {false, true, false, false, QVariant()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingTerminal t;
        t.form->TabParametry->rgOnlineSynch->setItemIndex(c.online);
        if (c.waiting) // an earlier action on the report, saved and not pushed
            t.insert("m_Hlaseni", {{"EvidCislo", "LIS-01"},
                                   {"IDalarmu", c.porHlas},
                                   {"Odsunuto", true},
                                   {"KdoVyr", "KivoVTX"}});
        const qsizetype before = t.rows("m_Hlaseni", {S("PorHlas")}).size();
        t.open();
        t.goTo(c.porHlas);
        // The hold must live through the clicks, so it is kept in this variable until the case
        // ends; an empty optional means no run.
        const std::optional<SynchBusy::Hold> run =
            c.running ? t.form->synchBusy().zacitBeh() : std::optional<SynchBusy::Hold>();
        // Set before the click, since the boxes are asked for inside the click handler and would
        // find no answer later.
        t.boxes.answer(c.answers);
        switch (c.mode) {
        case Odsunout:
            t.screen().btnOdsunoutHlas->click();
            break;
        case Prevzit:
            // Called directly: on the new report 100 the take-over button is disabled, and click
            // does nothing on a disabled button.
            t.screen().btnPrevzitHlasClick();
            break;
        case Vratit:
            t.screen().Nastavitzptvyzenhlennaodsunut1Click();
            break;
        }
        // The panel opens only if nothing blocked the action; a blocked case skips the input and
        // goes straight to the checks.
        const bool panel = !t.screen().PanelOdsunutiHlas->isHidden();
        // PanelAkceHlaseni has to match the panel throughout: raised while it is open, lowered
        // after saving or cancelling.
        EXPECT_EQ(t.form->synchBusy().PanelAkceHlaseni, panel);
        if (panel) {
            EXPECT_EQ(t.screen().dbTypRes->isHidden(), c.mode != Odsunout);
            // With the list locked, the user cannot move to another record under the open panel,
            // so the action is saved to the report it was opened for.
            EXPECT_FALSE(t.screen().SMDBGridNevyrHlas->isEnabled());
            // Filled in for each mode, though the field is hidden unless postponing: the list rows
            // expect no TypRes after a take-over or return, so the text must not leak into them.
            t.screen().dbTypRes->setText(S("OBJ"));
            t.screen().MemoOdsunutiHlas->setPlainText(S("Čeká na díl"));
            // LMDButton19 confirms the panel and brings the questions; LMDButton20 further down
            // cancels it.
            t.screen().LMDButton19->click();
        }
        EXPECT_EQ(t.boxTexts(), c.boxes);
        // A confirmed action adds one row to m_Hlaseni and leaves it there even when it was
        // pushed, as the push here is a recorder that deletes nothing.
        EXPECT_EQ(t.rows("m_Hlaseni", {S("PorHlas")}).size(), before + (c.written ? 1 : 0));
        EXPECT_EQ(t.pushed.size(), c.pushed ? 1 : 0);
        EXPECT_EQ(!t.screen().PanelOdsunutiHlas->isHidden(), c.panelOpen);
        EXPECT_EQ(t.form->synchBusy().PanelAkceHlaseni, c.panelOpen);
        EXPECT_EQ(t.screen().SMDBGridNevyrHlas->isEnabled(), !c.panelOpen);
        // The list row changes at once, without a download. A return swaps the states of 101:
        // Odsunuto becomes true, Vyrizeno false, JeVraceno true.
        EXPECT_EQ(
            t.listRow(c.porHlas, {S("Odsunuto"), S("Vyrizeno"), S("Prevzato"), S("JeVraceno"), S("TypRes")}),
            c.list);
        const QString popis = t.listRow(c.porHlas, {S("Popis")})[0].toString();
        EXPECT_EQ(popis.contains(S("Čeká na díl")), c.written);
        // Two spaces stand after the first colon because the old type of report 100 is empty; the
        // new one follows as OBJ.
        if (c.written && c.mode == Odsunout) {
            EXPECT_TRUE(popis.endsWith(S("\nZměna Typu řešení z :  na : OBJ"))) << popis.toStdString();
        }
        if (c.written && c.mode == Vratit) {
            EXPECT_TRUE(popis.contains(S("Jan Novák) [Nastaveno zpět Vyřízené hlášení na Odsunuté]")));
        }
        if (panel && c.panelOpen) {
            t.screen().LMDButton20->click();
            EXPECT_TRUE(t.screen().PanelOdsunutiHlas->isHidden());
            EXPECT_FALSE(t.form->synchBusy().PanelAkceHlaseni);
        }
    }
}

// The panel moves with the pointer while it is dragged by its title bar or by itself.
TEST(PendingReportsScreen, TheActionPanelIsDraggedByItsTitleBar) {
    PendingTerminal t;
    t.open();
    t.goTo(100);
    t.screen().btnOdsunoutHlas->click();
    QFrame& panel = *t.screen().PanelOdsunutiHlas;
    const QPoint start = panel.pos();
    QWidget* title = t.screen().Label8;
    // Takes screen coordinates and converts them at the time of the call, as the panel may have
    // moved since the last event. On release the set of held buttons is empty, as Qt reports it.
    const auto mouse = [](QWidget* w, QEvent::Type type, QPoint global) {
        QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    mouse(title, QEvent::MouseButtonPress, {100, 100});
    mouse(title, QEvent::MouseMove, {130, 90});
    mouse(title, QEvent::MouseButtonRelease, {130, 90});
    mouse(title, QEvent::MouseMove, {200, 200}); // no longer dragged
    // Moved by the pointer's path from press to release: 130 - 100 = 30 and 90 - 100 = -10. The
    // move after the release adds nothing.
    EXPECT_EQ(panel.pos(), start + QPoint(30, -10));
    t.screen().LMDButton20->click();
}

// Only a waiting action blocks: a new report written on the terminal whose IDalarmu happens to be the
// central report's number does not.
TEST(PendingReportsScreen, ANewReportWithTheSameNumberInIDalarmuDoesNotBlockTheAction) {
    PendingTerminal t;
    // Neither Odsunuto nor Prevzato is set, so this row is a new report and its IDalarmu of 100 no
    // reference to the central one.
    t.insert("m_Hlaseni", {{"EvidCislo", "LIS-01"}, {"IDalarmu", 100}, {"Kdo", "NOVAK"}});
    EXPECT_FALSE(cekaAkce(t.local(), 100));
    // An empty result allows the action; a number refuses it, as after the next insert, where
    // Prevzato is set.
    EXPECT_EQ(zakazAkce(t.local(), RezimAkce::Odsunuti, 100), std::nullopt);
    t.insert("m_Hlaseni",
             {{"EvidCislo", "LIS-01"}, {"IDalarmu", 100}, {"Prevzato", true}, {"KdoPrevzal", "KivoVTX"}});
    EXPECT_EQ(zakazAkce(t.local(), RezimAkce::Prevzeti, 100), 1228);
}

// The action row, its photos and the list row commit together: a photo row that cannot be written leaves
// neither the action nor the list's change behind.
TEST(PendingReportsScreen, AnActionIsSavedInOneTransaction) {
    PendingTerminal t;
    t.local().exec(S("DROP TABLE \"m_DokumentyHla\""));
    // One of the three photo places is filled, which is what brings the dropped table into play;
    // with three empty ones the save would have no photo to write.
    ZapisAkce zapis{RezimAkce::Odsunuti, S("OBJ"), S("pozn."), t.clock.now(), {S("/tmp/foto.jpg"), {}, {}}};
    EXPECT_THROW(UlozitAkci(t.local(), t.prihlaseni, 100, zapis), Error);
    EXPECT_TRUE(t.rows("m_Hlaseni", {S("PorHlas")}).isEmpty());
    EXPECT_EQ(t.listRow(100, {S("Odsunuto"), S("Popis")}), (QVariantList{false, S("Únik oleje")}));
}

TEST(PendingReportsScreen, RefreshDownloadsUnlessTheCheckFailsAndEndsTheSameAfterAFailedDownload) {
    const struct {
        const char* name;
        bool serverAway;
        bool downloadFails;
        int downloads;
        int posledni;
    } cases[] = {
        {"downloaded", false, false, 1, 103},
        {"check fails", true, false, 0, 102},
        {"download fails", false, true, 1, 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingTerminal t(kPingujici);
        t.open();
        // The installation chosen above checks the server first, and with this stored name the
        // check fails, so the download hook is not reached.
        if (c.serverAway)
            t.program.writeString(QStringLiteral("ServerName2"), QStringLiteral("NX@0.0.0.0"));
        // Replaces the recorder of the fixture. The row is inserted before the error is thrown, so
        // report 103 is there in both cases and the screen must end on it.
        t.screen().StahnoutHlaseni = [&] {
            ++t.downloads;
            t.insert("m_HlaseniVTX", {{"PorHlas", 103}, {"EvidCislo", "LIS-01"}});
            if (c.downloadFails)
                throw Error(ErrorCode::Sql, S("link lost"));
        };
        t.screen().btnRefreshHlas->click();
        EXPECT_EQ(t.downloads, c.downloads);
        // The list and the wait sign must be back to normal after an error too, or the screen
        // would stay locked.
        EXPECT_TRUE(t.screen().SMDBGridNevyrHlas->isEnabled());
        EXPECT_TRUE(t.form->WaitIcon->isHidden());
        EXPECT_EQ(t.form->PosledniPorHlas, c.posledni);
    }
}

TEST(PendingReportsScreen, AnAttachmentThatCannotBeOpenedShowsTheWarning) {
    PendingTerminal t(kPingujici);
    t.open();
    RecordingOpener opener;
    t.goTo(102);
    t.screen().SMDBGrid8DblClick();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(S("http://www.example.org"))});
    t.goTo(100);
    t.screen().SMDBGridNevyrHlasDblClick(); // no attachment
    // A network path this time, so the server check comes in, and the server name set next makes
    // it fail.
    t.insert("m_DokumentyVTXHla", {{"PorHlas", 100}, {"FileName", "x.pdf"}, {"FilePath", "//server/x.pdf"}});
    t.program.writeString(QStringLiteral("ServerName2"), QStringLiteral("NX@0.0.0.0"));
    // The row was written past the dataset, so it has to be read again; stepping to 102 and back
    // makes 100 current anew before the double click.
    t.dm.tblNevyrHlasDok->refresh();
    t.goTo(102);
    t.goTo(100);
    t.screen().SMDBGridNevyrHlasDblClick();
    // Still the one URL from the start: neither the report without attachments nor the failed
    // check reached the opener, and the single warning comes from the failed check.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(t.boxTexts(), QStringList{S("KivoVTX: Chyba! Soubor nelze najít.")});
}

// ---- Rights filters

TEST(RightsFilters, TheUsersFilterNarrowsMachinesAndReports) {
    const struct {
        const char* name;
        // Type 1 is free of the filter even when a filter row exists; for type 0 both the right
        // and the row are needed.
        int typUIS;
        bool strojeRights;
        bool row;
        bool mimoProvoz;
        QStringList stroje;
        QList<int> hlaseni;
    } cases[] = {
        {"type 1", 1, true, true, false, {S("LIS-01"), S("LIS-02"), S("SOUS-07")}, {100, 101, 102}},
        {"no machine rights",
         0,
         false,
         true,
         false,
         {S("LIS-01"), S("LIS-02"), S("SOUS-07")},
         {100, 101, 102}},
        {"no filter row", 0, true, false, false, {S("LIS-01"), S("LIS-02"), S("SOUS-07")}, {100, 101, 102}},
        {"a row", 0, true, true, false, {S("LIS-01"), S("LIS-02")}, {100, 101, 102}},
        {"a row, out of operation hidden", 0, true, true, true, {S("LIS-01")}, {100, 101, 102}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingTerminal t;
        // Report 103 sits on SOUS-07, which the filter excludes, so it is the one report whose
        // presence tells whether the filter worked.
        t.insert("m_HlaseniVTX", {{"PorHlas", 103}, {"EvidCislo", "SOUS-07"}});
        t.insert("m_Stroje", {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}});
        t.insert("m_Stroje", {{"EvidCislo", "LIS-02"}, {"Nazev", "Lis"}, {"JeMimoProvoz", true}});
        t.insert("m_Stroje", {{"EvidCislo", "SOUS-07"}, {"Nazev", "Soustruh"}});
        t.local().exec(S("UPDATE \"m_Param\" SET \"AutoMimoProvoz\" = ?"), {c.mimoProvoz});
        // The pattern lis* keeps LIS-01 and LIS-02 and drops SOUS-07, so the star stands for the
        // rest and letter case does not count. The row belongs to code 7, which the user gets
        // below.
        if (c.row)
            t.insert("m_UiStRightFiltry", {{"KODUIS", 7}, {"Filtr", "[EvidCislo] = 'lis*'"}});
        t.prihlaseni.KodUIS = 7;
        t.prihlaseni.TypUIS = c.typUIS;
        t.prihlaseni.StrojeRights = c.strojeRights;
        FiltrStrojuDlePrav(t.dm, t.prihlaseni);
        FiltrHlaseniDlePrav(t.dm, t.prihlaseni);
        t.dm.tblStroje->open();
        QStringList stroje;
        for (t.dm.tblStroje->first(); !t.dm.tblStroje->eof(); t.dm.tblStroje->next())
            stroje << t.dm.tblStroje->value(S("EvidCislo")).toString();
        EXPECT_EQ(stroje, c.stroje);
        t.dm.tblNevyrHlas->open();
        QList<int> hlaseni;
        for (t.dm.tblNevyrHlas->first(); !t.dm.tblNevyrHlas->eof(); t.dm.tblNevyrHlas->next())
            hlaseni << t.dm.tblNevyrHlas->value(S("PorHlas")).toInt();
        // Without an active filter 103 is added to the expected numbers; the condition repeats the
        // rule: a row, the right, and a type other than 1.
        EXPECT_EQ(hlaseni,
                  c.row && c.strojeRights && c.typUIS != 1 ? c.hlaseni : c.hlaseni + QList<int>{103});
    }
}

// ---- With the central database

class PendingReportsPush : public test::PushTest {};

// A postponement saved while the server is away goes with the next run: the central report takes the history
// line and the resolution type, and nothing of the action stays on the terminal.
TEST_F(PendingReportsPush, APostponementSavedOfflineGoesWithTheNextRun) {
    const QVariant porHlas = centralReport(values({{"EvidCislo", "LIS-01"}, {"Popis", S("Únik oleje")}}));
    SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
    for (const char* t : {"CisTypRes", "TypHlas"})
        db::createTable(*central, centralDef(t));
    // Brings the central report into m_HlaseniVTX, so the action has a list row to change when it
    // is saved.
    StahnoutNevyrizenaHlaseni(ctx);
    ZapisAkce zapis{
        RezimAkce::Odsunuti, S("OBJ"), S("Čeká na díl"), QDateTime(QDate(2026, 12, 17), QTime(9, 0)), {}};
    ASSERT_TRUE(UlozitAkci(*local, prihlaseni, porHlas.toInt(), zapis));
    log.lines.clear();

    runStep(SynchKrok::Hlaseni);

    const QVariantMap report = rows(*central, centralDef("Hlaseni"))[0];
    EXPECT_TRUE(report.value(S("Odsunuto")).toBool());
    EXPECT_EQ(report.value(S("TypRes")).toString(), S("OBJ"));
    const QString popis = report.value(S("Popis")).toString();
    EXPECT_TRUE(popis.contains(S("Jan Novák) [Odsunuto]"))) << popis.toStdString();
    EXPECT_TRUE(popis.contains(S("Čeká na díl")));
    EXPECT_TRUE(popis.contains(S("OBJ"))) << popis.toStdString();
    // The action row is gone after the push, so the next run cannot send the history line a second
    // time.
    EXPECT_EQ(count(*local, localDef("m_Hlaseni")), 0);
    EXPECT_EQ(count(*local, localDef("m_DokumentyHla")), 0);
}

} // namespace

namespace {

// Each new screen on the main form leaves the form a minimum size that a 1280x800 terminal holds.
TEST(NewScreensOnTheMainForm, FitA1280x800Screen) {
    PendingTerminal t;
    new ObrazovkyDiagPoh(*t.form, t.dm);
    const struct {
        // Null for the screen that is reached through a popup entry and is opened by open().
        const char* button;
        const char* sheet;
    } screens[] = {
        {"btnZapisDG", "TabZapisDiag"},     {"btnUlozenaDG", "TabUlozenaDG"}, {"btnZapisPoh", "TabZapisPoh"},
        {"btnUlozenePoh", "TabUlozenePoh"}, {nullptr, "TabNevyrizeneHlas"},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.sheet);
        if (s.button)
            t.form->Panel->button(QLatin1String(s.button))->click();
        else
            t.open();
        ASSERT_EQ(t.form->PageControl1->currentWidget()->objectName(), QLatin1String(s.sheet));
        // Takes the larger of the layout's hint and the set minimum, for width and height apart,
        // since a set minimum may exceed the hint.
        const QSize minimum = t.form->minimumSizeHint().expandedTo(t.form->minimumSize());
        EXPECT_LE(minimum.width(), 1280);
        EXPECT_LE(minimum.height(), 800 - 30) << "under a caption bar";
        t.form->SkrytZalozky();
        t.form->showMenuPanel();
    }
}

} // namespace
