#pragma once

#include <QImage>
#include <QWidget>

namespace vtx::fieldclient {

// The latest camera picture, scaled to the widget with its proportions kept.
class FrameView : public QWidget {
    Q_OBJECT
public:
    explicit FrameView(QWidget* parent = nullptr);

    void showFrame(const QImage& frame);
    QSize sizeHint() const override { return {480, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

} // namespace vtx::fieldclient
