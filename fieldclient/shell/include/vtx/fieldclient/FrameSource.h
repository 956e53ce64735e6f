#pragma once

#include <QImage>
#include <QObject>

namespace vtx::fieldclient {

// Where the camera reader window takes its pictures from: the terminal's camera, or prepared images.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts delivering frames; a source that has none to give says why through `failed`.
    virtual void start() = 0;

signals:
    void frameReady(const QImage& frame);
    void failed(const QString& message);
};

} // namespace vtx::fieldclient
