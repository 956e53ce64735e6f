/*
 * Reports a code once when it comes into view, and again only after framesToLeave_ calls in a row
 * have missed it.
 */
#include "vtx/fieldclient/CodesInView.h"

namespace vtx::fieldclient {

QStringList CodesInView::arrived(const QStringList& decoded) {
    for (auto it = missedFrames_.begin(); it != missedFrames_.end();) {
        if (decoded.contains(it.key()))
            it.value() = 0;
        else
            ++it.value();
        it = it.value() >= framesToLeave_ ? missedFrames_.erase(it) : std::next(it);
    }
    QStringList fresh;
    for (const QString& code : decoded) {
        // A code listed twice in one frame is reported once, as the first insert hides the second.
        if (!missedFrames_.contains(code)) {
            missedFrames_.insert(code, 0);
            fresh << code;
        }
    }
    return fresh;
}

} // namespace vtx::fieldclient
