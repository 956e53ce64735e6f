#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>
#include <optional>

class QMimeData;
class QPainter;
class QRect;
class QSvgRenderer;

namespace vtx::gridkit {

// The kinds of stored pictures told apart by their first bytes; Custom is whatever an owner's own reader
// made.
enum class PictureFormat { Bitmap, Icon, EnhancedMetafile, Metafile, Jpeg, Custom };

// One picture as it was read: a raster image, or a metafile as a vector drawing. A picture read from stored
// data keeps that data, so an unchanged picture is saved byte for byte; one made from an image is encoded in
// its own format when saved.
class PictureGraphic {
public:
    // Reads stored data of a known format; nullopt when the data does not read as that format.
    static std::optional<PictureGraphic> read(PictureFormat format, const QByteArray& data);
    // Reads data through Qt's reader of `imageFormat` ("png", "gif"...) and saves through its writer.
    static std::optional<PictureGraphic> readImage(const QByteArray& data, const QByteArray& imageFormat);
    // A picture made from an image (a pasted bitmap); imageFormat names the writer of a Custom picture.
    static PictureGraphic fromImage(const QImage& image, PictureFormat format,
                                    const QByteArray& imageFormat = {});

    PictureFormat format() const { return format_; }
    QSize size() const;
    void draw(QPainter& painter, const QRect& target) const;
    // The picture in its own format: the data it was read from, else the image encoded by its format's
    // writer. Raises vtx::Error when it cannot be encoded.
    QByteArray save() const;
    // What a copy puts on the clipboard: the image (an icon drawn onto a bitmap of its size), and a metafile
    // also as SVG, since X11 has no metafile clipboard format.
    QMimeData* clipboardData() const;

private:
    PictureGraphic(PictureFormat format, QByteArray writer) : format_(format), writer_(std::move(writer)) {}
    QImage rendered() const;

    PictureFormat format_;
    QByteArray writer_; // Qt's image format name for encoding; none for metafiles
    QByteArray data_;   // the stored data while the picture is unchanged
    QImage image_;
    QByteArray svg_;
    std::shared_ptr<QSvgRenderer> vector_;
};

} // namespace vtx::gridkit
