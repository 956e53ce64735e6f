/*
 * Checks the rules that decide which synchronisation steps run, when a run may start and where the
 * main menu's groups stand, all without a database. planSynchronizace turns a SynchVolby into an
 * ordered list of steps, and the cases compare whole lists, so a step out of order fails just like
 * a missing one. SynchBusy hands out Hold objects, and preskocitAutomatickouSynchronizaci asks the
 * same SynchBusy together with the name of the open page. RozlozSkupinyMenu is checked first as
 * plain arithmetic, then through a MainMenuPanel that has to place its groups at the same numbers.
 */
#include "vtx/fieldclient/SynchPlan.h"

#include "vtx/fieldclient/MainMenu.h"
#include "vtx/fieldclient/MainMenuPanel.h"
#include "vtx/fieldclient/SynchBusy.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

using K = SynchKrok;

// Both ends are included and the steps come in the order of SynchKrok's values. A step inserted
// into the enum between the two ends therefore joins the expected plans as well; od after po gives
// an empty list.
QList<K> rozsah(K od, K po) {
    QList<K> kroky;
    for (int k = int(od); k <= int(po); ++k)
        kroky.append(K(k));
    return kroky;
}

// The uploads of an ordinary installation, issue slips only with Param.AutoVydej.
const QList<K> kNahravani = {K::Hlaseni, K::DenikDg,  K::DGoOdecty, K::PohNastr,
                             K::Udrzby,  K::Prijemky, K::Prevodky};

// The option sets are copied from one another, so the order of these lines matters: automat starts
// from vse, automatVse from automat and inventuraAutomat from automatVse. A change to one set
// carries over to the sets copied from it.
TEST(SynchPlan, StepsOfEachModeBoxAndInstallation) {
    SynchVolby manual;
    SynchVolby vse = manual;
    vse.cbSynchCiselniky = vse.cbSynchStroje = vse.cbSynchMat = vse.cbSynchHlas = vse.cbSynchPrevence = true;
    SynchVolby ciselniky = manual;
    ciselniky.cbSynchCiselniky = true;
    SynchVolby stroje = manual;
    stroje.cbSynchStroje = true;
    SynchVolby material = manual;
    material.cbSynchMat = true;
    SynchVolby hlaseni = manual;
    hlaseni.cbSynchHlas = true;
    SynchVolby prevence = manual;
    prevence.cbSynchPrevence = true;
    SynchVolby vydejky = manual;
    vydejky.AutoVydej = true;
    SynchVolby automat = vse; // the screen's boxes play no part
    automat.automatic = true;
    automat.cbAutoSynchHlas = false;
    SynchVolby automatVse = automat;
    automatVse.cbAutoSynchHlas = automatVse.cbAutoSynchPrevence = true;
    // Inventory-only wins over options that add steps elsewhere: AutoVydej is on here, yet the
    // expected plan has neither Vydejky nor anything from kNahravani, and it ends with Inventura.
    SynchVolby inventura = vse;
    inventura.JenInventura = true;
    inventura.AutoVydej = true;
    SynchVolby inventuraAutomat = automatVse;
    inventuraAutomat.JenInventura = true;

    // NevyrizenaHlaseni comes straight after Hlaseni, so plans that contain it name both and take
    // the other uploads from kNahravani.mid(1). Without the mid(1) the expected list would hold
    // Hlaseni twice.
    const QList<K> vsechnyCiselniky = rozsah(K::Param, K::StupneUdrzby);
    const struct {
        const char* name;
        SynchVolby volby;
        QList<K> plan;
    } cases[] = {
        {"manual, no box", manual, QList<K>{K::Param} + kNahravani},
        {"manual, every box", vse,
         vsechnyCiselniky + QList<K>{K::Plan, K::Hlaseni, K::NevyrizenaHlaseni} + kNahravani.mid(1)},
        {"code lists", ciselniky,
         QList<K>{K::Param, K::Uis, K::UisParam, K::UiStRightFiltry, K::Dokumenty, K::Soucasti} +
             rozsah(K::DGoStavy, K::StupneUdrzby) + kNahravani},
        {"machines", stroje,
         QList<K>{K::Param, K::Stroje, K::Dokumenty, K::Soucasti, K::DGoStavy, K::StrojePartneri} +
             kNahravani},
        {"materials", material, QList<K>{K::Param, K::MatCis} + kNahravani},
        {"pending reports", hlaseni,
         QList<K>{K::Param, K::Hlaseni, K::NevyrizenaHlaseni} + kNahravani.mid(1)},
        {"plan lines", prevence, QList<K>{K::Param, K::Plan} + kNahravani},
        {"automatic issue slips", vydejky, QList<K>{K::Param} + kNahravani + QList<K>{K::Vydejky}},
        {"automatic, neither option", automat, QList<K>{K::Param} + kNahravani},
        {"automatic, both options", automatVse,
         QList<K>{K::Param, K::Plan, K::Hlaseni, K::NevyrizenaHlaseni} + kNahravani.mid(1)},
        {"inventory-only, every box", inventura,
         QList<K>{K::Param, K::Stroje, K::MatCis, K::Uis, K::UisParam, K::UiStRightFiltry, K::Dokumenty,
                  K::Soucasti, K::StupneUdrzby, K::Umisteni, K::Plan, K::Inventura}},
        {"inventory-only, automatic", inventuraAutomat, QList<K>{K::Param, K::Plan, K::Inventura}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planSynchronizace(c.volby), c.plan);
    }
}

TEST(SynchBusy, RunsPushesAndWritesNeverOverlap) {
    SynchBusy busy;
    {
        // beh keeps the run going until this block ends; a refused call returns an empty optional.
        std::optional<SynchBusy::Hold> beh = busy.zacitBeh();
        ASSERT_TRUE(beh);
        EXPECT_TRUE(busy.SynchronizaceBezi());
        EXPECT_FALSE(busy.zacitBeh()) << "a second run";
        EXPECT_FALSE(busy.zacitZapis()) << "an immediate push or a screen's write";
    }
    EXPECT_FALSE(busy.SynchronizaceBezi());
    {
        std::optional<SynchBusy::Hold> zapis = busy.zacitZapis();
        ASSERT_TRUE(zapis);
        // Writes may nest. The second Hold is a temporary that is gone at the end of this
        // statement, and the next check then proves that its release has not ended the outer
        // write.
        EXPECT_TRUE(busy.zacitZapis()) << "a save that pushes at once";
        EXPECT_FALSE(busy.zacitBeh()) << "no run starts in the middle of a write";
    }
    EXPECT_TRUE(busy.zacitBeh());
}

TEST(SynchBusy, AutomaticRunSkipsBusyTerminalsAndEntryScreens) {
    // One reason is enough to skip: the three rows after TabUlozeneHlas set one flag each with no
    // page open, and the five rows after them name a page and set no flag. TabStroje and
    // TabUlozeneHlas show that an open page by itself does not hold the run back.
    const struct {
        const char* stranka;
        bool beh, panelAkce, obnova, preskocit;
    } cases[] = {
        {"", false, false, false, false},
        {"TabStroje", false, false, false, false},
        {"TabUlozeneHlas", false, false, false, false},
        {"", true, false, false, true},
        {"", false, true, false, true},
        {"", false, false, true, true},
        {"TabNoveHlas", false, false, false, true},
        {"TabZapisPrace", false, false, false, true},
        {"TabZapisDiag", false, false, false, true},
        {"TabZapisPoh", false, false, false, true},
        {"TabSynchronizace", false, false, false, true},
    };
    for (const auto& c : cases) {
        SynchBusy busy;
        busy.PanelAkceHlaseni = c.panelAkce;
        // The Hold has to stay in a variable while the question is asked; a discarded one would
        // end the run before busy is looked at.
        const std::optional<SynchBusy::Hold> beh = c.beh ? busy.zacitBeh() : std::nullopt;
        EXPECT_EQ(preskocitAutomatickouSynchronizaci(busy, c.obnova, QLatin1String(c.stranka)), c.preskocit)
            << c.stranka << " run " << c.beh << " panel " << c.panelAkce << " recovery " << c.obnova;
    }
}

TEST(RozlozSkupinyMenu, HiddenGroupsLeaveNoGap) {
    // A hidden group pulls up the ones below it by its own share: 102 for Hlas, 180 for Prace, 103
    // for Diag and 102 for Poh. With Hlas and Diag hidden, Sklad moves from 542 to 542 - 102 - 103
    // = 337. A hidden group still gets a number, at most one pixel away from that of the next
    // group.
    const struct {
        bool hlas, prace, diag, poh;
        int Prace, Diag, Poh, Sklad;
    } cases[] = {
        {true, true, true, true, 157, 336, 440, 542},   {false, true, true, true, 55, 234, 338, 440},
        {false, true, false, true, 55, 234, 235, 337},  {true, false, true, true, 157, 156, 260, 362},
        {true, true, false, true, 157, 336, 337, 439},  {true, true, true, false, 157, 336, 440, 440},
        {true, true, false, false, 157, 336, 337, 337}, {false, false, false, false, 55, 54, 55, 55},
    };
    for (const auto& c : cases) {
        const PoziceSkupinMenu p = RozlozSkupinyMenu(c.hlas, c.prace, c.diag, c.poh);
        const std::string trace =
            std::to_string(c.hlas) + std::to_string(c.prace) + std::to_string(c.diag) + std::to_string(c.poh);
        EXPECT_EQ(p.GroupHlas, 54) << trace;
        EXPECT_EQ(p.GroupPrace, c.Prace) << trace;
        EXPECT_EQ(p.GroupDiag, c.Diag) << trace;
        EXPECT_EQ(p.GroupPoh, c.Poh) << trace;
        EXPECT_EQ(p.GroupSklad, c.Sklad) << trace;
    }
}

TEST(RozlozSkupinyMenu, MenuPanelPlacesItsGroups) {
    MainMenuPanel panel;
    for (const char* b : {"btnNoveHlas", "btnZapisPrace", "btnZapisDG", "btnZapisPoh", "btnPrevodka"})
        panel.setScreenAvailable(QLatin1String(b), true);
    MenuLayout layout;
    // The same flags as the table's row with Hlas and Diag hidden, so the panel has to arrive at
    // 55, 235 and 337 too.
    layout.GroupPrace = layout.GroupPoh = layout.GroupSklad =
        true; // "Hlášení" and "Diagnostika" switched off
    panel.apply(layout);
    panel.show();
    panel.resize(panel.width(), 1000); // a screen tall enough for the groups' own positions
    // Lets Qt deliver the events of show and resize before the positions are read, since the
    // panel's height has a say in them.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.poziceSkupiny(panel.GroupPrace), 55);
    EXPECT_EQ(panel.poziceSkupiny(panel.GroupPoh), 235);
    EXPECT_EQ(panel.poziceSkupiny(panel.GroupSklad), 337);
    // Groups that come back have to push the others down again: Sklad returns from 337 to 542.
    layout.GroupHlas = layout.GroupDiag = true;
    panel.apply(layout);
    EXPECT_EQ(panel.poziceSkupiny(panel.GroupHlas), 54);
    EXPECT_EQ(panel.poziceSkupiny(panel.GroupSklad), 542);
    EXPECT_LE(panel.GroupPrace->geometry().bottom(), panel.GroupDiag->geometry().top())
        << "groups never overlap";
}

} // namespace
