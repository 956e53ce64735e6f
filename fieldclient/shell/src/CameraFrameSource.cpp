#include "vtx/fieldclient/CameraFrameSource.h"

#include "vtx/fieldclient/BarcodeReader.h"

#include <QMediaDevices>
#include <optional>

namespace vtx::fieldclient {

namespace {

// The camera of /dev/video<n>. The media framework names its cameras by their device node; one that names
// them otherwise (PipeWire's node numbers) lists them in the order of their nodes, so the n-th is taken.
std::optional<QCameraDevice> cameraOf(int videoDevice) {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    const QByteArray node = videoDevicePath(videoDevice).toUtf8();
    bool namedByNode = false;
    for (const QCameraDevice& camera : cameras) {
        if (camera.id() == node)
            return camera;
        namedByNode = namedByNode || camera.id().startsWith("/dev/");
    }
    if (!namedByNode && videoDevice >= 0 && videoDevice < cameras.size())
        return cameras[videoDevice];
    return std::nullopt;
}

} // namespace

CameraFrameSource::CameraFrameSource(int videoDevice, QObject* parent)
    : FrameSource(parent), videoDevice_(videoDevice) {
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
    const std::optional<QCameraDevice> device = cameraOf(videoDevice_);
    if (!device) {
        emit failed(QStringLiteral("Kamera nenalezena (%1).").arg(videoDevicePath(videoDevice_)));
        return;
    }
    camera_ = std::make_unique<QCamera>(*device);
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        emit failed(QStringLiteral("Chyba kamery: %1").arg(text));
    });
    session_.setCamera(camera_.get());
    session_.setVideoSink(&sink_);
    camera_->start();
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
