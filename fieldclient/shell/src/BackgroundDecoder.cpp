#include "BackgroundDecoder.h"

#include "vtx/fieldclient/BarcodeImageDecoder.h"

#include <QPointer>

namespace vtx::fieldclient {

BackgroundDecoder::BackgroundDecoder(QObject* parent)
    : QObject(parent), worker_(std::make_unique<QObject>()) {
    worker_->moveToThread(&thread_);
    thread_.start();
}

BackgroundDecoder::~BackgroundDecoder() {
    thread_.quit();
    thread_.wait();
}

bool BackgroundDecoder::offer(const QImage& frame) {
    if (busy_)
        return false;
    busy_ = true;
    QMetaObject::invokeMethod(worker_.get(), [this, frame] {
        const QStringList codes = decodeBarcodes(frame);
        QMetaObject::invokeMethod(
            this, [this, codes] { finished(codes); }, Qt::QueuedConnection);
    });
    return true;
}

void BackgroundDecoder::finished(const QStringList& codes) {
    // A receiver may open a message box and so run the event loop; frames meanwhile are dropped.
    const QPointer<BackgroundDecoder> alive(this);
    emit decoded(codes);
    if (alive)
        busy_ = false;
}

} // namespace vtx::fieldclient
