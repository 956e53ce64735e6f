#pragma once

#include "vtx/fieldclient/CentralPush.h"

#include <QVariantMap>

namespace vtx::fieldclient {

// The photos of a pushed record (its local attachment rows, with FilePath and FilePopis) copied into
// `folder`, each with a row of the central `table`: `rowKey`, FileName (the name the copy has in the folder,
// which differs from the terminal's when the folder held another file of that name), FilePopis and FilePath
// (the copy). A folder that cannot be made (IDS_233) or a photo that cannot be copied (its source gone
// included) is named in ZpravaSynch and gets no row; its terminal file stays. The push goes on.
void copyPhotos(db::Database& central, PushFiles& files, const QList<QVariantMap>& photos,
                const QString& folder, const char* table, const QVariantMap& rowKey);

} // namespace vtx::fieldclient
