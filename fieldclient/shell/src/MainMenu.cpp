#include "vtx/fieldclient/MainMenu.h"

namespace vtx::fieldclient {

bool hasPendingReportsFromVtx(const TInstalace& instalace) {
    const int code = instalace.code();
    return code == 200010 || code == 150884 || code == 150814;
}

MenuLayout menuLayout(const TerminalOptions& options, const TInstalace& instalace) {
    MenuLayout layout;
    layout.pendingFromVtx = hasPendingReportsFromVtx(instalace);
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
