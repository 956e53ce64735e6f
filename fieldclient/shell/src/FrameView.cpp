/*
 * Draws the latest frame as large as it fits, centred on black and undistorted.
 */
#include "FrameView.h"

#include <QPainter>

namespace vtx::fieldclient {

FrameView::FrameView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FrameView::showFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void FrameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A null frame clears the view to black.
    if (frame_.isNull())
        return;
    // A 640 by 480 frame in an 800 by 480 view keeps its size and leaves 80 black pixels on each
    // side.
    const QSize fitted = frame_.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame_);
}

} // namespace vtx::fieldclient
