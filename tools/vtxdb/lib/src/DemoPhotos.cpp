/*
 * Draws a simple picture for each of two demo machines and stores the encoded image bytes in the
 * Foto column of its Stroje row. The machine rows must be inserted beforehand: the rows are
 * updated by EvidCislo, and an update that matches none stores no photo.
 */
#include "DemoPhotos.h"

#include "vtx/db/Database.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace vtx::vtxdb {

namespace {

// A machine in front of a wall: a body, a control cabinet and a base, in the machine's colours. No text: the
// tool may run without fonts.
QByteArray photo(QColor body, const char* format) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(225, 228, 232));
    {
        // The inner block ends the painter before the image is encoded; saving while it is still
        // active could miss drawing.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(0, 190, 320, 50, QColor(120, 120, 125));
        p.setBrush(body);
        p.setPen(QPen(body.darker(150), 3));
        p.drawRoundedRect(60, 50, 150, 140, 8, 8);
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(225, 90, 45, 100);
        p.setBrush(QColor(230, 50, 40));
        p.drawEllipse(QPointF(247, 110), 8, 8);
        // Drawn last so that the base, from y 185 to 197, covers the lower edge of the body, which
        // ends at 190.
        p.setBrush(QColor(40, 40, 45));
        p.drawRect(50, 185, 170, 12);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving fails when Qt has no writer for the format; JPEG support comes as a plugin.
    if (!image.save(&buffer, format))
        throw Error(ErrorCode::General, QStringLiteral("the demo photo cannot be written as %1").arg(format));
    return bytes;
}

} // namespace

void seedDemoPhotos(db::Database& db) {
    const struct {
        const char* machine;
        QColor body;
        const char* format;
    } photos[] = {{"LIS-01", QColor(40, 110, 190), "JPEG"}, {"VST-01", QColor(235, 165, 30), "BMP"}};
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(db::SqlDialect::quote(QStringLiteral("Stroje")),
                                 db::SqlDialect::quote(QStringLiteral("Foto")),
                                 db::SqlDialect::quote(QStringLiteral("EvidCislo")));
    for (const auto& p : photos)
        db.exec(sql, {photo(p.body, p.format), QString::fromLatin1(p.machine)}).finish();
}

} // namespace vtx::vtxdb
