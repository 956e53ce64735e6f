/*
 * Copies a record's photos into a folder and adds a row to the given central table for each one
 * copied. Folder and copy errors become messages, while an error from the insert goes up to the
 * caller.
 */
#include "vtx/fieldclient/PushPhotos.h"

#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QFileInfo>

namespace vtx::fieldclient {

void copyPhotos(db::Database& central, PushFiles& files, const QList<QVariantMap>& photos,
                const QString& folder, const char* table, const QVariantMap& rowKey) {
    // Returns before makeFolder, so a record without photos creates no folder.
    if (photos.isEmpty())
        return;
    if (!files.makeFolder(folder)) {
        pridatZpravu(translations::IDS(QStringLiteral("TfrmMain"), 233) + folder + QLatin1Char('"'));
        return;
    }
    for (const QVariantMap& photo : photos) {
        QString target;
        try {
            target = files.copy(photo.value(QStringLiteral("FilePath")).toString(), folder);
        } catch (const Error& e) {
            // The photo is passed over without a row, and the remaining ones still go on.
            pridatZpravu(e.message());
            continue;
        }
        QVariantMap row = rowKey;
        // Taken from the path that copy returned, so it matches FilePath.
        row.insert(QStringLiteral("FileName"), QFileInfo(target).fileName());
        row.insert(QStringLiteral("FilePopis"), photo.value(QStringLiteral("FilePopis")));
        row.insert(QStringLiteral("FilePath"), target);
        db::insertRecord(central, centralTable(table), row);
    }
}

} // namespace vtx::fieldclient
