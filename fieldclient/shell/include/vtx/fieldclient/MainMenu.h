#pragma once

#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/TerminalOptions.h"

#include <QString>

namespace vtx::fieldclient {

// What the main menu shows after the first show, from the options and the installation code.
struct MenuLayout {
    bool GroupHlas = false;
    bool GroupPrace = false;
    bool GroupDiag = false;
    bool GroupPoh = false;
    bool GroupSklad = false;
    bool btnStroje = false;
    bool GroupInventura = false;
    bool machineTree = false;     // inventory-only: the machine tree instead of the list
    bool pendingFromVtx = false;  // 200010, 150884, 150814: captions IDS_757-759 and btnPrevzitHlas
    bool hideRepairTypes = false; // 150884: repair types 4 to 6 hidden
};

MenuLayout menuLayout(const TerminalOptions& options, const TInstalace& instalace);

// Top positions (pixels from the menu panel's top) of the five menu groups; hidden groups leave no gap.
struct PoziceSkupinMenu {
    int GroupHlas = 54;
    int GroupPrace = 157;
    int GroupDiag = 336;
    int GroupPoh = 440;
    int GroupSklad = 542;
};
PoziceSkupinMenu RozlozSkupinyMenu(bool hlas, bool prace, bool diag, bool poh);

// Installation codes with switches of their own.
inline constexpr int kInventuraOnly = 200027;

} // namespace vtx::fieldclient
