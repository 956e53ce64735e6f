/*
 * Shows a colour as a swatch with its name on a button, and lets the user pick another in the
 * colour dialog. After construction, changes go through setColorValue, which stores, redraws and
 * then signals.
 */
#include "vtx/fieldclient/ColorBox.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QToolButton>

namespace vtx::fieldclient {

ColorBox::ColorBox(const QString& objectName, const QColor& colour, QWidget* parent)
    : QWidget(parent), button(new QToolButton(this)), colour_(colour) {
    setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(48, 20));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    layout->addStretch();
    connect(button, &QToolButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(colour_, this);
        // A cancelled dialog gives an invalid colour, and the old one stays.
        if (chosen.isValid())
            setColorValue(chosen);
    });
    showColour();
}

void ColorBox::setColorValue(const QColor& colour) {
    // An equal colour emits nothing, so a slot that sets the value back cannot start a loop.
    if (colour == colour_)
        return;
    colour_ = colour;
    showColour();
    emit colorValueChanged(colour_);
}

void ColorBox::showColour() {
    QPixmap swatch(button->iconSize());
    swatch.fill(colour_);
    button->setIcon(swatch);
    button->setText(colour_.name());
}

} // namespace vtx::fieldclient
