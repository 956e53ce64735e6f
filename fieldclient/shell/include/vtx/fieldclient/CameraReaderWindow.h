#pragma once

#include "vtx/fieldclient/CodesInView.h"
#include "vtx/fieldclient/FrameSource.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vtx::fieldclient {

class BackgroundDecoder;
class FrameView;

// The built-in camera barcode reader: a tool window over the main form that shows the camera and types each
// new code it reads into the scan memo as a line (its characters, then Return), as the keyboard-wedge reader
// programs did. A code is typed once while it stays in view.
class CameraReaderWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the reader over `over`'s window on /dev/video<videoDevice> (0 or 1), or raises the one already
    // open there, which then types into `memoSnimac` and, when the device changed, switches camera.
    static CameraReaderWindow* openOrRaise(QWidget* over, int videoDevice, QPlainTextEdit* memoSnimac);

    // A reader over `over`'s window on the frames of `source`, which it starts.
    CameraReaderWindow(QWidget* over, QPlainTextEdit* memoSnimac, std::unique_ptr<FrameSource> source);
    ~CameraReaderWindow() override;

    QLabel* lblStav; // what the reader waits for, the code read last, or why there is no picture
    QPushButton* btnZavrit;

signals:
    // The codes seen in one decoded frame, after the new ones were typed.
    void frameRead(const QStringList& codes);

private:
    void buildForm();
    void useSource(std::unique_ptr<FrameSource> source);
    void showFrame(const QImage& frame);
    void showFailure(const QString& message);
    void typeNewCodes(const QStringList& codes);

    QPointer<QPlainTextEdit> memoSnimac_;
    FrameView* frameView_;
    BackgroundDecoder* decoder_;
    std::unique_ptr<FrameSource> source_;
    CodesInView inView_;
    int videoDevice_ = -1; // the camera openOrRaise started, -1 for another source
};

} // namespace vtx::fieldclient
