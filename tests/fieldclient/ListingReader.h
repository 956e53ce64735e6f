#pragma once

#include "vtx/fieldclient/TfrmVypis.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

namespace vtx::test {

// Reads the modal listing as a user would, and closes it.
class ListingReader {
public:
    explicit ListingReader(fieldclient::TfrmVypis& form) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, &form] {
            if (!form.isVisible())
                return;
            shown << form.MemoHlaseni->toPlainText();
            form.accept();
        });
        timer_.start();
    }
    QStringList shown; // the text of each showing

private:
    QTimer timer_;
};

} // namespace vtx::test
