/*
 * Works out which menu groups a terminal shows and how high each of them stands. The two functions
 * are independent: menuLayout turns the options into visibility, and RozlozSkupinyMenu turns
 * visibility into top positions that close the gaps of missing groups.
 */
#include "vtx/fieldclient/MainMenu.h"

namespace vtx::fieldclient {

PoziceSkupinMenu RozlozSkupinyMenu(bool hlas, bool prace, bool diag, bool poh) {
    PoziceSkupinMenu p;
    // Sums the space of the groups left out so far. Without the first two it is 102 + 180 = 282,
    // so GroupDiag moves to 336 - 282 = 54.
    int posun = 0;
    if (!hlas) {
        p.GroupPrace = 55;
        p.GroupDiag = 234;
        p.GroupPoh = 338;
        p.GroupSklad = 440;
        posun = 102;
    }
    if (!prace) {
        posun += 180;
        p.GroupDiag = 336 - posun;
        p.GroupPoh = 440 - posun;
        p.GroupSklad = 542 - posun;
    }
    if (!diag) {
        p.GroupPoh = 337 - posun;
        p.GroupSklad = 439 - posun;
        posun += 103;
    }
    if (!poh)
        p.GroupSklad = 440 - posun;
    return p;
}

MenuLayout menuLayout(const TerminalOptions& options, const TInstalace& instalace) {
    MenuLayout layout;
    // These two are set before the early return, so they hold for an inventory-only terminal as
    // well.
    layout.pendingFromVtx = instalace.hasPendingReportsFromVtx();
    layout.hideRepairTypes = instalace.code() == 150884;
    if (instalace.JenInventura) {
        // An inventory-only terminal shows nothing but the inventory, whatever the options say.
        layout.GroupInventura = true;
        layout.machineTree = true;
        return layout;
    }
    layout.GroupHlas = options.ParamMenuHlas;
    layout.GroupPrace = options.ParamMenuPrace;
    layout.GroupDiag = options.ParamMenuDiag;
    layout.GroupPoh = options.ParamMenuPoh;
    layout.GroupSklad = options.ParamMenuSklad;
    layout.btnStroje = options.ParamMenuStroje;
    return layout;
}

} // namespace vtx::fieldclient
