/*
 * Works out folder paths below the user's generic data location without creating the folders; only
 * the database folder can be redirected by a setting.
 */
#include "vtx/platform/DataFolders.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace vtx {

QString dataFolder() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qorv"),
                       QStringLiteral("Databases"));
    QString folder = settings.value(QStringLiteral("DataDir")).toString();
    // A missing DataDir and an empty one both lead to the default. Settings are opened on each
    // call, so no path is cached here.
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/Qorv/databases");
    }
    return QDir::cleanPath(folder);
}

QString gridFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Qorv/KivoVTX/Gridy");
}

QString photoFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Qorv/KivoVTX/Fotky");
}

} // namespace vtx
