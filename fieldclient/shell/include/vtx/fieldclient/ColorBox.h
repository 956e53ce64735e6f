#pragma once

#include <QColor>
#include <QWidget>

class QToolButton;

namespace vtx::fieldclient {

// A colour shown as a swatch and picked with the colour dialog; `button` may carry a menu of further choices.
class ColorBox : public QWidget {
    Q_OBJECT
public:
    ColorBox(const QString& objectName, const QColor& colour, QWidget* parent = nullptr);

    QColor colorValue() const { return colour_; }
    void setColorValue(const QColor& colour);

    QToolButton* button;

signals:
    void colorValueChanged(const QColor& colour);

private:
    void showColour();

    QColor colour_;
};

} // namespace vtx::fieldclient
