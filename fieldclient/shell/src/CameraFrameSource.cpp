#include "vtx/fieldclient/CameraFrameSource.h"

#include <QMediaDevices>

namespace vtx::fieldclient {

CameraFrameSource::CameraFrameSource(QString devicePath, QObject* parent)
    : FrameSource(parent), devicePath_(std::move(devicePath)) {
    // The sink may be fed on the media framework's own thread.
    connect(&sink_, &QVideoSink::videoFrameChanged, this, &CameraFrameSource::takeFrame,
            Qt::DirectConnection);
}

CameraFrameSource::~CameraFrameSource() {
    // Stop the stream before the sink it feeds goes away.
    if (camera_)
        camera_->stop();
    disconnect(&sink_, nullptr, this, nullptr);
    session_.setVideoSink(nullptr);
    session_.setCamera(nullptr);
}

void CameraFrameSource::start() {
    const QByteArray wanted = devicePath_.toUtf8();
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        if (device.id() != wanted)
            continue;
        camera_ = std::make_unique<QCamera>(device);
        connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
            emit failed(QStringLiteral("Chyba kamery: %1").arg(text));
        });
        session_.setCamera(camera_.get());
        session_.setVideoSink(&sink_);
        camera_->start();
        return;
    }
    emit failed(QStringLiteral("Kamera nenalezena (%1).").arg(devicePath_));
}

void CameraFrameSource::takeFrame(const QVideoFrame& frame) {
    QMutexLocker lock(&latestLock_);
    latest_ = frame;
    if (deliveryPending_)
        return;
    deliveryPending_ = true;
    QMetaObject::invokeMethod(this, &CameraFrameSource::deliverLatest, Qt::QueuedConnection);
}

void CameraFrameSource::deliverLatest() {
    QVideoFrame frame;
    {
        QMutexLocker lock(&latestLock_);
        frame = std::exchange(latest_, QVideoFrame());
        deliveryPending_ = false;
    }
    const QImage image = frame.toImage();
    if (!image.isNull())
        emit frameReady(image);
}

} // namespace vtx::fieldclient
