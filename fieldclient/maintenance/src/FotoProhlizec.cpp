/*
 * Shows one photo, scaled to the widget by fitRectangle; nacist and vyprazdnit replace the held
 * image and request a repaint.
 */
#include "vtx/fieldclient/FotoProhlizec.h"

#include "vtx/gridkit/uEDBR.h"

#include <QImageReader>
#include <QPainter>

namespace vtx::fieldclient {

FotoProhlizec::FotoProhlizec(QWidget* parent) : QWidget(parent) {
    setMinimumSize(80, 60);
}

// A failed read leaves a null image, so the previous photo disappears as well and paintEvent draws
// nothing.
bool FotoProhlizec::nacist(const QString& cesta) {
    QImageReader reader(cesta);
    reader.setAutoTransform(true); // a camera's orientation mark turns the picture as it was taken
    obrazek_ = reader.read();
    update();
    return !obrazek_.isNull();
}

void FotoProhlizec::vyprazdnit() {
    obrazek_ = QImage();
    update();
}

QRect FotoProhlizec::obdelnik() const {
    return gridkit::fitRectangle(contentsRect(), obrazek_.width(), obrazek_.height());
}

// A null image has width and height 0, so it must not reach obdelnik.
void FotoProhlizec::paintEvent(QPaintEvent*) {
    if (obrazek_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(obdelnik(), obrazek_);
}

} // namespace vtx::fieldclient
