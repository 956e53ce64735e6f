/*
 * Holds the table of interface tabs with the installation codes each belongs to, and decides from
 * it whether a tab is shown. A tab is matched by its own list alone, so code "150907" shows
 * tsBrantel and no other, and a code found in no list shows none.
 */
#include "vtx/appserver/InterfaceTabs.h"

#include "vtx/appserver/InstallationCode.h"

namespace vtx::appserver {

const QList<InterfaceTab>& interfaceTabs() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<InterfaceTab> tabs{
        {QStringLiteral("tsHolvetra"), QStringLiteral("Holvetra"), {QStringLiteral("150954")}},
        {QStringLiteral("tsQTR"),
         QStringLiteral("Mobilní skladník"),
         {QStringLiteral("150968"), QStringLiteral("150953"), QStringLiteral("200001"),
          QStringLiteral("150998"), QStringLiteral("200008"), QStringLiteral("150841"),
          QStringLiteral("200012")}},
        {QStringLiteral("tsBrantel"), QStringLiteral("Ostrelský Brantel"), {QStringLiteral("150907")}},
        {QStringLiteral("tsZUBRA"), QStringLiteral("Zubra Profily"), {QStringLiteral("150876")}},
        {QStringLiteral("tsDrevina"), QStringLiteral("Drevina"), {QStringLiteral("150893")}},
        {QStringLiteral("tsZentrak"), QStringLiteral("Zentrak"), {QStringLiteral("150995")}},
    };
    return tabs;
}

bool isInterfaceTabShown(const InterfaceTab& tab, const QString& installationCode) {
    return isInstallationOf(installationCode, tab.installationCodes);
}

} // namespace vtx::appserver
