/*
 * Turns a blob field of a dataset into a picture and works out where to draw it. loadPicture
 * checks the field, copies its bytes into the caller's stream, and lets the first two bytes choose
 * a built-in reader, with the caller's own reader as fallback. The stream is only working space
 * and is emptied again after a load. fitRectangle is independent of loading and needs only sizes.
 */
#include "vtx/gridkit/uEDBR.h"

#include "vtx/db/Dataset.h"

#include <QBuffer>

namespace vtx::gridkit {

std::optional<PictureFormat> pictureSignature(const QByteArray& data) {
    if (data.size() <= 2)
        return std::nullopt;
    // The low byte comes first, so a file starting FF D8 gives 0xD8FF.
    const quint16 signature = quint16(quint8(data[0]) | quint8(data[1]) << 8);
    switch (signature) {
    case 0x4D42:
        return PictureFormat::Bitmap;
    case 0x0000:
        return PictureFormat::Icon;
    case 0x0001:
        return PictureFormat::EnhancedMetafile;
    case 0xCDD7:
        return PictureFormat::Metafile;
    case 0xD8FF:
        return PictureFormat::Jpeg;
    default:
        return std::nullopt;
    }
}

namespace {

bool holdsBlob(const db::Dataset* dataset, const QString& field) {
    if (!dataset || !dataset->isActive() || field.isEmpty())
        return false;
    const int column = dataset->fieldIndex(field);
    const db::FieldDef* def = column >= 0 ? dataset->fieldDef(column) : nullptr;
    return def && db::isBlob(def->type) && !dataset->isNull(field);
}

void emptyStream(QBuffer& stream) {
    // QBuffer ignores setData while it is open, so closing has to come first.
    stream.close();
    stream.setData(QByteArray());
}

} // namespace

void loadPicture(QBuffer& stream, std::optional<PictureGraphic>& picture, const db::Dataset* dataset,
                 const QString& field, bool skip, const LoadCustomPicture& loadCustom) {
    if (!holdsBlob(dataset, field)) {
        picture.reset();
        return;
    }
    // The previous picture stays here, whereas a null or non-blob field has already cleared it,
    // even with skip set.
    if (skip)
        return;
    emptyStream(stream);
    const QVariant value = dataset->value(field);
    stream.setData(value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray());
    stream.open(QIODevice::ReadOnly);
    const std::optional<PictureFormat> format = pictureSignature(stream.data());
    std::optional<PictureGraphic> graphic;
    // The result goes straight to picture, so loadCustom is not consulted for this format.
    if (format == PictureFormat::EnhancedMetafile) {
        picture = PictureGraphic::read(*format, stream.data());
        emptyStream(stream);
        return;
    }
    if (format)
        graphic = PictureGraphic::read(*format, stream.data());
    if (!graphic && loadCustom) {
        stream.seek(0);
        try {
            graphic = loadCustom(stream);
        } catch (const std::exception&) {
            graphic.reset(); // an owner's reader that fails shows nothing
        }
    }
    picture = std::move(graphic);
    emptyStream(stream);
}

QRect fitRectangle(const QRect& client, int width, int height) {
    if (width <= 0 || height <= 0)
        return client;
    const qint64 clientWidth = client.width();
    const qint64 clientHeight = client.height();
    // W / width(C) > H / height(C), compared in integers
    if (qint64(width) * clientHeight > qint64(height) * clientWidth) {
        const int fitted = int(clientWidth * height / width);
        return QRect(client.left(), client.top() + (client.height() - fitted) / 2, client.width(), fitted);
    }
    const int fitted = int(clientHeight * width / height);
    return QRect(client.left() + (client.width() - fitted) / 2, client.top(), fitted, client.height());
}

} // namespace vtx::gridkit
