#pragma once

#include "vtx/fieldclient/FrameSource.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMutex>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace vtx::fieldclient {

// The frames of the camera /dev/video<n> through Qt Multimedia. Frames that arrive while the previous one
// still waits for the main thread replace it, so a busy main thread sees the newest picture, not a backlog.
class CameraFrameSource final : public FrameSource {
    Q_OBJECT
public:
    explicit CameraFrameSource(int videoDevice, QObject* parent = nullptr);
    ~CameraFrameSource() override;

    void start() override;
    // What the camera feeds, possibly from a thread of the media framework.
    QVideoSink* videoSink() { return &sink_; }

private:
    void takeFrame(const QVideoFrame& frame);
    void deliverLatest();

    int videoDevice_;
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    QMutex latestLock_;
    QVideoFrame latest_;
    bool deliveryPending_ = false;
};

} // namespace vtx::fieldclient
