#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vtx::appserver {

// The main form's tabs of the customer interfaces and the installation codes (Param.AdrKod) that show each
// in window mode.
struct InterfaceTab {
    QString name; // object name of the tab page
    QString caption;
    QStringList installationCodes;
};
const QList<InterfaceTab>& interfaceTabs();

bool isInterfaceTabShown(const InterfaceTab& tab, const QString& installationCode);

} // namespace vtx::appserver
