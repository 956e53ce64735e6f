/*
 * Shows a traffic light as a label of fixed size, whose picture is painted anew when the state
 * changes.
 */
#include "vtx/fieldclient/TStopLightSensor.h"

#include <QPainter>
#include <QPixmap>

namespace vtx::fieldclient {

namespace {

constexpr QSize sensorSize(23, 43);
constexpr int lampDiameter = 11;

struct Lamp {
    StopLightState state;
    QColor lit;
    QColor dark;
};

// The pictures are drawn rather than shipped: three lamps in a dark housing, the state's lamp lit.
QPixmap lightPicture(StopLightState state) {
    static const Lamp lamps[] = {{slRED, QColor(0xff, 0x20, 0x20), QColor(0x55, 0x1c, 0x1c)},
                                 {slYELLOW, QColor(0xff, 0xd0, 0x00), QColor(0x55, 0x4a, 0x14)},
                                 {slGREEN, QColor(0x20, 0xd0, 0x40), QColor(0x18, 0x48, 0x20)}};
    QPixmap pixmap(sensorSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x10, 0x10, 0x10));
    painter.setBrush(QColor(0x38, 0x38, 0x38));
    // The half-pixel shift puts the outline on pixel centres, from 0.5 to 22.5 across, so it stays
    // sharp with antialiasing.
    painter.drawRoundedRect(QRectF(0.5, 0.5, sensorSize.width() - 1, sensorSize.height() - 1), 4, 4);
    const int left = (sensorSize.width() - lampDiameter) / 2;
    // The lamps start at 3, 16 and 29, and the last one ends at 40, inside the height of 43.
    int top = 3;
    for (const Lamp& lamp : lamps) {
        // A state that matches no lamp leaves all three dark.
        painter.setBrush(lamp.state == state ? lamp.lit : lamp.dark);
        painter.drawEllipse(left, top, lampDiameter, lampDiameter);
        top += lampDiameter + 2;
    }
    return pixmap;
}

} // namespace

TStopLightSensor::TStopLightSensor(QWidget* parent) : QLabel(parent) {
    setFixedSize(sensorSize);
    setAlignment(Qt::AlignCenter);
    // Painted directly, because SetState would return without a picture for the state already
    // held.
    setPixmap(lightPicture(state_));
}

void TStopLightSensor::SetState(StopLightState state) {
    if (state == state_)
        return;
    state_ = state;
    setPixmap(lightPicture(state_));
}

} // namespace vtx::fieldclient
