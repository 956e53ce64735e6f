#include "vtx/fieldclient/CameraReaderWindow.h"

#include "BackgroundDecoder.h"
#include "FrameView.h"
#include "vtx/fieldclient/BarcodeReader.h"
#include "vtx/fieldclient/CameraFrameSource.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kNamirte = QStringLiteral("Namiřte kameru na čárový kód.");

void sendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// The line's characters as key strokes, then Return, as a keyboard-wedge reader types them.
void typeLine(QWidget* target, const QString& line) {
    for (const QChar c : line) {
        // Printable ASCII has key codes of its own (the upper-case letter); anything else comes as text.
        const bool asciiKey = c.unicode() >= 0x20 && c.unicode() < 0x7f;
        sendKey(target, asciiKey ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
    }
    sendKey(target, Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace

CameraReaderWindow::CameraReaderWindow(QWidget* over, QPlainTextEdit* memoSnimac,
                                       std::unique_ptr<FrameSource> source)
    : QWidget(over ? over->window() : nullptr, Qt::Tool), memoSnimac_(memoSnimac),
      decoder_(new BackgroundDecoder(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The form underneath keeps the focus: the codes go to its memo, and its fields stay usable.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Čtečka čárových kódů"));
    buildForm();
    connect(decoder_, &BackgroundDecoder::decoded, this, &CameraReaderWindow::typeNewCodes);
    useSource(std::move(source));
}

CameraReaderWindow::~CameraReaderWindow() = default;

void CameraReaderWindow::buildForm() {
    frameView_ = new FrameView(this);
    lblStav = new QLabel(kNamirte, this);
    lblStav->setWordWrap(true);
    QFont bold = lblStav->font();
    bold.setBold(true);
    lblStav->setFont(bold);
    btnZavrit = new QPushButton(QStringLiteral("Zavřít"), this);
    connect(btnZavrit, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameView_, 1);
    layout->addWidget(lblStav);
    layout->addWidget(btnZavrit, 0, Qt::AlignRight);
}

CameraReaderWindow* CameraReaderWindow::openOrRaise(QWidget* over, int videoDevice,
                                                    QPlainTextEdit* memoSnimac) {
    QWidget* form = over ? over->window() : nullptr;
    auto* window =
        form ? form->findChild<CameraReaderWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new CameraReaderWindow(over, memoSnimac, std::make_unique<CameraFrameSource>(videoDevice));
        if (form) // in the form's bottom right corner, off the entry fields the codes fill
            window->move(form->geometry().bottomRight() -
                         QPoint(window->sizeHint().width(), window->sizeHint().height()));
    } else {
        window->memoSnimac_ = memoSnimac;
        if (window->videoDevice_ != videoDevice)
            window->useSource(std::make_unique<CameraFrameSource>(videoDevice));
    }
    window->videoDevice_ = videoDevice;
    window->show();
    window->raise();
    return window;
}

void CameraReaderWindow::useSource(std::unique_ptr<FrameSource> source) {
    source_ = std::move(source);
    inView_ = CodesInView();
    frameView_->showFrame({});
    lblStav->setText(kNamirte);
    lblStav->setStyleSheet({});
    connect(source_.get(), &FrameSource::frameReady, this, &CameraReaderWindow::showFrame);
    connect(source_.get(), &FrameSource::failed, this, &CameraReaderWindow::showFailure);
    source_->start();
}

void CameraReaderWindow::showFrame(const QImage& frame) {
    frameView_->showFrame(frame);
    decoder_->offer(frame);
}

void CameraReaderWindow::showFailure(const QString& message) {
    frameView_->showFrame({});
    lblStav->setText(message);
    lblStav->setStyleSheet(QStringLiteral("color: red"));
}

void CameraReaderWindow::typeNewCodes(const QStringList& codes) {
    for (const QString& code : inView_.arrived(codes)) {
        if (!isVisible()) // closed by the line typed before
            break;
        // A code's own line end would end the typed line early; what follows it is not part of the code.
        const QString line = OdstranitKonceRadku(code);
        if (line.isEmpty())
            continue;
        lblStav->setText(QStringLiteral("Přečteno: %1").arg(line));
        if (memoSnimac_)
            typeLine(memoSnimac_, line);
    }
    emit frameRead(codes);
}

} // namespace vtx::fieldclient
