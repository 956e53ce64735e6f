#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <memory>

namespace vtx::fieldclient {

// Decodes the barcodes of frames on a thread of its own, one frame at a time: a frame offered while the
// previous one is still being decoded, or still being handled, is dropped, so a slow decode never builds
// a backlog of old pictures.
class BackgroundDecoder : public QObject {
    Q_OBJECT
public:
    explicit BackgroundDecoder(QObject* parent = nullptr);
    ~BackgroundDecoder() override;

    // False when the frame was dropped.
    bool offer(const QImage& frame);

signals:
    // The codes of one offered frame; the next frame is taken once the receivers have returned.
    void decoded(const QStringList& codes);

private:
    void finished(const QStringList& codes);

    QThread thread_;
    std::unique_ptr<QObject> worker_; // lives on thread_
    bool busy_ = false;
};

} // namespace vtx::fieldclient
