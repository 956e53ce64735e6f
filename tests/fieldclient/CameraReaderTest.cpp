/*
 * Runs pictures of printed codes through the decoder and the reader window and checks what gets
 * typed into a memo. Codes are drawn with ZXing, so no camera or stored picture is needed. The
 * fixture keeps a form with a memo and can open a window on a source whose frames the test hands
 * over one at a time, waiting for frameRead in between. The real camera source is built only on a
 * device number expected to be absent, so any frames it delivers come from the test.
 */
#include "vtx/fieldclient/BarcodeImageDecoder.h"
#include "vtx/fieldclient/CameraFrameSource.h"
#include "vtx/fieldclient/CameraReaderWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace vtx::fieldclient;

namespace {

// A camera-sized frame with the code printed on white paper in its middle.
QImage printedCode(ZXing::BarcodeFormat format, const QString& text) {
    const bool square = format == ZXing::BarcodeFormat::QRCode;
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format)
                                      .setEncoding(ZXing::CharacterSet::UTF8)
                                      .setMargin(10)
                                      .encode(text.toStdString(), 300, square ? 300 : 120);
    QImage code(bits.width(), bits.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            code.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(90, 110, 90));
    QPainter painter(&frame);
    // Centres the code: bits of 300x120 land at x = (640 - 300) / 2 = 170 and y = (480 - 120) / 2
    // = 180.
    painter.drawImage((frame.width() - code.width()) / 2, (frame.height() - code.height()) / 2, code);
    return frame;
}

// The white label carries plain text, so the decoder meets dark marks on bright paper as it does
// with a code, and still has to find nothing.
QImage emptyDesk() {
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(90, 110, 90));
    QPainter painter(&frame);
    painter.fillRect(200, 150, 240, 180, Qt::white);
    painter.drawText(220, 240, QStringLiteral("Stroj LIS-04"));
    return frame;
}

const int kNoSuchCamera = 63; // a terminal has one or two
// The last digit must be the EAN check digit: the first twelve, weighted 1 and 3 in turn, sum to
// 89, and 1 brings that to 90.
const QString kEan = QStringLiteral("4006381333931");
const QString kQr = QStringLiteral("dvorak/Dvořák1");

struct DecodeCase {
    const char* name;
    QImage picture;
    QStringList texts;
};

TEST(BarcodePictures, DecodedFromImageFiles) {
    const DecodeCase cases[] = {
        {"EAN-13", printedCode(ZXing::BarcodeFormat::EAN13, kEan), {kEan}},
        {"Code 128",
         printedCode(ZXing::BarcodeFormat::Code128, QStringLiteral("MAT-0815/a")),
         {QStringLiteral("MAT-0815/a")}},
        {"QR with Czech letters", printedCode(ZXing::BarcodeFormat::QRCode, kQr), {kQr}},
        {"no code", emptyDesk(), {}},
    };
    QTemporaryDir dir;
    for (const DecodeCase& c : cases) {
        const QString file = QDir(dir.path()).filePath(QString::fromUtf8(c.name) + QStringLiteral(".png"));
        // Stops here because an unsaved picture would load as a null image, and the "no code"
        // case, which expects an empty list, would then prove nothing.
        ASSERT_TRUE(c.picture.save(file)) << c.name;
        EXPECT_EQ(decodeBarcodes(QImage(file)), c.texts) << c.name;
    }
}

// Frames handed over by the test in place of a camera.
class PreparedFrames final : public FrameSource {
public:
    void start() override {}
    void show(const QImage& frame) { emit frameReady(frame); }
};

class CameraReader : public ::testing::Test {
protected:
    QWidget form;
    QPlainTextEdit* memo = new QPlainTextEdit(&form);
    // Not owned: it points into the source handed to the latest window and must not be used once
    // that window is gone.
    PreparedFrames* frames = nullptr;

    CameraReaderWindow* openOnPreparedFrames() {
        auto source = std::make_unique<PreparedFrames>();
        // Taken before the move, which leaves source empty.
        frames = source.get();
        auto* window = new CameraReaderWindow(&form, memo, std::move(source));
        window->show();
        return window;
    }

    // Shows the frame and waits until the reader has decoded it.
    static void showDecoded(CameraReaderWindow& window, PreparedFrames& frames, const QImage& frame) {
        QEventLoop loop;
        QObject::connect(&window, &CameraReaderWindow::frameRead, &loop, &QEventLoop::quit);
        // On a timeout exec() returns 1 instead of 0. The loop is the timer's context, so a timer
        // still pending when the loop is destroyed never fires.
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
        frames.show(frame);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
        ASSERT_EQ(loop.exec(), 0) << "frame not decoded";
    }
};

// The frames a sequence stands for: E the EAN-13 code, Q the QR code, - nothing readable.
QList<QImage> framesOf(const QString& sequence) {
    const QImage ean = printedCode(ZXing::BarcodeFormat::EAN13, kEan);
    const QImage qr = printedCode(ZXing::BarcodeFormat::QRCode, kQr);
    const QImage none = emptyDesk();
    QList<QImage> frames;
    for (const QChar c : sequence)
        frames << (c == u'E' ? ean : c == u'Q' ? qr : none);
    return frames;
}

TEST_F(CameraReader, EachCodeComingIntoViewIsTypedOnceAsALine) {
    // As many empty frames as it takes for a code to count as gone. The first case has a single
    // empty frame between its E's, so its code must not be typed again.
    const QString away = QString(CodesInView::kFramesToLeave, u'-');
    const struct {
        const char* name;
        QString sequence;
        QString typed;
    } cases[] = {
        {"held in view, one blurred frame", QStringLiteral("EEEE-EEEEEEEE"), kEan + u'\n'},
        {"a second code", QStringLiteral("EEEEQQQQ"), kEan + u'\n' + kQr + u'\n'},
        {"taken away and shown again", QStringLiteral("EE") + away + QStringLiteral("EE"),
         kEan + u'\n' + kEan + u'\n'},
        {"nothing readable", QStringLiteral("----"), QString()},
    };
    for (const auto& c : cases) {
        memo->clear();
        // A new window per case, so no code is still in view from the case before; the memo is
        // shared and is cleared instead.
        std::unique_ptr<CameraReaderWindow> window(openOnPreparedFrames());
        for (const QImage& frame : framesOf(c.sequence))
            showDecoded(*window, *frames, frame);
        EXPECT_EQ(memo->toPlainText(), c.typed) << c.name;
    }
}

TEST_F(CameraReader, TypesKeyStrokesEndingWithReturnIntoTheMemo) {
    struct KeyLog : QObject {
        QStringList keys;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress) {
                const auto* key = static_cast<QKeyEvent*>(event);
                // Return is logged by name because its text is a control character.
                keys << (key->key() == Qt::Key_Return ? QStringLiteral("Return") : key->text());
            }
            // False passes the event on, so the memo still receives the keys being logged.
            return false;
        }
    } log;
    memo->installEventFilter(&log);
    std::unique_ptr<CameraReaderWindow> window(openOnPreparedFrames());
    showDecoded(*window, *frames, printedCode(ZXing::BarcodeFormat::QRCode, QStringLiteral("Ab/č")));
    EXPECT_EQ(log.keys, (QStringList{"A", "b", "/", "č", "Return"}));
    EXPECT_EQ(window->lblStav->text(), QStringLiteral("Přečteno: Ab/č"));
}

TEST_F(CameraReader, AFrameArrivingWhileTheLastIsDecodedIsDropped) {
    std::unique_ptr<CameraReaderWindow> window(openOnPreparedFrames());
    // No event loop runs between the two frames, so the first is still pending when the second
    // arrives. The wait then ends with the first frame's result, and the EAN code is never typed.
    frames->show(printedCode(ZXing::BarcodeFormat::QRCode, kQr));
    showDecoded(*window, *frames, printedCode(ZXing::BarcodeFormat::EAN13, kEan));
    EXPECT_EQ(memo->toPlainText(), kQr + u'\n');
}

// A camera frame of one grey level.
QVideoFrame greyFrame(int level) {
    QVideoFrame frame(QVideoFrameFormat(QSize(64, 48), QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    // Sets the blue, green, red and alpha bytes alike, so level 200 has a qGray of 200.
    // mappedBytes also covers any padding at the row ends.
    std::memset(frame.bits(0), level, static_cast<size_t>(frame.mappedBytes(0)));
    frame.unmap();
    return frame;
}

TEST(CameraFrames, ThoseComingFasterThanTheFormTakesThemReachItNewestOnly) {
    CameraFrameSource camera(kNoSuchCamera);
    QList<int> shown;
    QObject::connect(&camera, &FrameSource::frameReady,
                     [&shown](const QImage& frame) { shown << qGray(frame.pixel(0, 0)); });
    std::thread stream([&camera] {
        for (int level = 10; level <= 200; level += 10)
            camera.videoSink()->setVideoFrame(greyFrame(level));
    });
    // Joining first means the twenty frames, levels 10 to 200, are in before this thread handles
    // events; just the last may then come out.
    stream.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QList<int>{200});
}

TEST_F(CameraReader, WithoutTheCameraTheWindowSaysSo) {
    CameraReaderWindow window(&form, memo, std::make_unique<CameraFrameSource>(kNoSuchCamera));
    EXPECT_EQ(window.lblStav->text(), QStringLiteral("Kamera nenalezena (/dev/video63)."));
}

TEST_F(CameraReader, ASecondStartRaisesTheSameToolWindowOverTheForm) {
    form.show();
    CameraReaderWindow* first = CameraReaderWindow::openOrRaise(&form, 1, memo);
    // Hidden so that the visibility check below shows that the second call brought the window
    // back.
    first->hide();
    CameraReaderWindow* second = CameraReaderWindow::openOrRaise(memo, 1, memo);
    EXPECT_EQ(second, first) << "found through any widget of the form";
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->parentWidget(), &form);
    EXPECT_EQ(second->windowType(), Qt::Tool);

    second->btnZavrit->click();
    // Deletion requested with deleteLater() is carried out here; outside a running event loop,
    // processEvents() would not do it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.findChild<CameraReaderWindow*>(), nullptr) << "closing frees the camera";
}

TEST_F(CameraReader, ItsSmallestSizeFitsA1280x800ScreenWithNothingCutOff) {
    CameraReaderWindow window(&form, memo, std::make_unique<CameraFrameSource>(kNoSuchCamera));
    window.show();
    const QSize smallest = window.minimumSizeHint();
    EXPECT_LE(smallest.width(), 1280);
    EXPECT_LE(smallest.height(), 800 - 60) << "room for the title bar and a panel";
    window.resize(smallest);
    // Lets the layout place the controls for the new size before they are measured.
    QApplication::processEvents();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // A control's position is relative to its own parent, so nested ones are mapped into
        // window coordinates first.
        EXPECT_TRUE(window.rect().contains(QRect(control->mapTo(&window, QPoint()), control->size())))
            << control->metaObject()->className();
        // Widgets without a minimum hint report -1 and pass.
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->metaObject()->className();
        EXPECT_GE(control->height(), control->minimumSizeHint().height())
            << control->metaObject()->className();
    }
}

} // namespace
