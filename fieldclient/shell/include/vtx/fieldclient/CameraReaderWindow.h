#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

namespace vtx::fieldclient {

// The built-in camera barcode reader: a tool window over the main form that shows the camera and types each
// new code it reads into the scan memo as a line, as the keyboard-wedge reader programs did.
class CameraReaderWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the reader over `over` on /dev/video<videoDevice> (0 or 1), or raises the one already open there.
    static CameraReaderWindow* openOrRaise(QWidget* over, int videoDevice, QPlainTextEdit* memoSnimac);

    CameraReaderWindow(QWidget* over, QPlainTextEdit* memoSnimac);

private:
    QPointer<QPlainTextEdit> memoSnimac_;
};

} // namespace vtx::fieldclient
