/*
 * Shows a ring of eight dots that seems to turn: a 120 ms timer advances step_ from 0 to 7 and
 * round again, and paintEvent fades the dots by their distance from it.
 */
#include "BusyAnimation.h"

#include <QPainter>
#include <QTimer>

namespace vtx::gridkit {

BusyAnimation::BusyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(40, 40);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 8;
        update();
    });
    timer_->start(120);
}

void BusyAnimation::setActive(bool active) {
    if (active)
        timer_->start(120);
    else
        timer_->stop();
}

void BusyAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect().center());
    for (int i = 0; i < 8; ++i) {
        // The dot at step_ is opaque and the following ones clockwise fade by 28 each, down to 255
        // - 7 * 28 = 59; the added 8 keeps the remainder from going negative.
        painter.setBrush(QColor(40, 90, 160, 255 - ((i - step_ + 8) % 8) * 28));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(0, -13), 3.5, 3.5);
        painter.rotate(45);
    }
}

} // namespace vtx::gridkit
