#pragma once

#include "vtx/gridkit/PictureGraphic.h"

#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QBuffer;
class QIODevice;

namespace vtx::db {
class Dataset;
}

namespace vtx::gridkit {

// The format that the first two bytes of stored picture data name (read as a little-endian 16-bit value):
// "BM" a bitmap, 00 00 an icon, 01 00 an enhanced metafile, D7 CD a placeable metafile, FF D8 a JPEG.
// nullopt for any other value and for data of two bytes or less.
std::optional<PictureFormat> pictureSignature(const QByteArray& data);

// An owner's reader for data of no known format: it reads the stream (at its start) and may make a picture.
using LoadCustomPicture = std::function<std::optional<PictureGraphic>(QIODevice& stream)>;

// Reads the picture stored in `field` of the dataset's current row into `picture`. A field that is absent,
// not a blob or null empties the picture; with `skip` nothing happens. Data of no known format, or that does
// not read as its format, goes to `loadCustom` (an enhanced metafile never does); an error there leaves no
// picture. `stream` is the caller's buffer, emptied again afterwards.
void loadPicture(QBuffer& stream, std::optional<PictureGraphic>& picture, const db::Dataset* dataset,
                 const QString& field, bool skip, const LoadCustomPicture& loadCustom);

// The largest rectangle of a picture of width x height that fits into `client` with the aspect ratio kept,
// centred across the other direction (offsets truncated); `client` itself when a size is not positive.
QRect fitRectangle(const QRect& client, int width, int height);

} // namespace vtx::gridkit
