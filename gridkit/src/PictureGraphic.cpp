/*
 * Keeps a picture in one of two forms: a metafile converted to SVG with a renderer for it, or a
 * decoded raster image. Whether vector_ is set decides the form, and size(), draw() and rendered()
 * branch on it. Pictures that were read keep their source bytes, so save() gives those back
 * unchanged; only a picture made by fromImage() is encoded anew.
 */
#include "vtx/gridkit/PictureGraphic.h"

#include "MetafileSvg.h"
#include "vtx/platform/Error.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

namespace vtx::gridkit {

namespace {

// An empty name means there is no encoder. When reading a Custom picture it leaves QImageReader to
// detect the format from the data.
QByteArray writerOf(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bitmap:
        return "bmp";
    case PictureFormat::Icon:
        return "ico";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::EnhancedMetafile:
    case PictureFormat::Metafile:
    case PictureFormat::Custom:
        break;
    }
    return {};
}

QImage readImageData(const QByteArray& data, const QByteArray& imageFormat) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, imageFormat);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace

std::optional<PictureGraphic> PictureGraphic::read(PictureFormat format, const QByteArray& data) {
    if (format == PictureFormat::EnhancedMetafile || format == PictureFormat::Metafile) {
        PictureGraphic graphic(format, {});
        graphic.svg_ = format == PictureFormat::EnhancedMetafile ? enhancedMetafileSvg(data)
                                                                 : placeableMetafileSvg(data);
        graphic.vector_ = std::make_shared<QSvgRenderer>(graphic.svg_);
        // An empty conversion and an SVG that the renderer rejects both count as unreadable, so a
        // returned metafile picture can be drawn.
        if (graphic.svg_.isEmpty() || !graphic.vector_->isValid())
            return std::nullopt;
        graphic.data_ = data;
        return graphic;
    }
    std::optional<PictureGraphic> graphic = readImage(data, writerOf(format));
    // readImage() marks its result as Custom, so the requested format is put back here.
    if (graphic)
        graphic->format_ = format;
    return graphic;
}

std::optional<PictureGraphic> PictureGraphic::readImage(const QByteArray& data,
                                                        const QByteArray& imageFormat) {
    PictureGraphic graphic(PictureFormat::Custom, imageFormat);
    graphic.image_ = readImageData(data, imageFormat);
    if (graphic.image_.isNull())
        return std::nullopt;
    graphic.data_ = data;
    return graphic;
}

PictureGraphic PictureGraphic::fromImage(const QImage& image, PictureFormat format,
                                         const QByteArray& imageFormat) {
    // The caller's format name counts only for Custom; the other formats take their own writer,
    // which is empty for metafiles. data_ stays empty, which sends save() to the encoder.
    PictureGraphic graphic(format, format == PictureFormat::Custom ? imageFormat : writerOf(format));
    graphic.image_ = image;
    return graphic;
}

QSize PictureGraphic::size() const {
    return vector_ ? vector_->defaultSize() : image_.size();
}

void PictureGraphic::draw(QPainter& painter, const QRect& target) const {
    if (vector_)
        vector_->render(&painter, QRectF(target));
    else
        painter.drawImage(target, image_);
}

QByteArray PictureGraphic::save() const {
    if (!data_.isEmpty())
        return data_;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writer_);
    // The tests run left to right, so nothing is written for a null image or without a format
    // name.
    if (image_.isNull() || writer_.isEmpty() || !writer.write(image_))
        throw Error(ErrorCode::Io, QStringLiteral("The picture cannot be saved as %1: %2")
                                       .arg(QString::fromLatin1(writer_.isEmpty() ? "this format" : writer_),
                                            writer.errorString()));
    return encoded;
}

QImage PictureGraphic::rendered() const {
    // Icons are drawn like vector pictures to put white behind their transparent parts; other
    // raster images are returned as they are.
    if (!vector_ && format_ != PictureFormat::Icon)
        return image_;
    // A bitmap of the picture's size with the picture drawn on it, transparent parts white.
    QImage bitmap(size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    draw(painter, bitmap.rect());
    return bitmap;
}

// The caller owns the result, which has no parent. Receivers that cannot use SVG still find the
// image.
QMimeData* PictureGraphic::clipboardData() const {
    auto* data = new QMimeData;
    data->setImageData(rendered());
    if (vector_)
        data->setData(QStringLiteral("image/svg+xml"), svg_);
    return data;
}

} // namespace vtx::gridkit
