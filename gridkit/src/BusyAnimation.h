#pragma once

#include <QWidget>

class QTimer;

namespace vtx::gridkit {

// A turning ring of dots, our own busy animation; it turns from creation until stopped.
class BusyAnimation : public QWidget {
public:
    explicit BusyAnimation(QWidget* parent);

    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int step_ = 0;
};

} // namespace vtx::gridkit
