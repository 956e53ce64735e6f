#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/CameraReaderWindow.h"
#include "vtx/fieldclient/ConsoleProgram.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/platform/KeyboardLayouts.h"
#include "vtx/translations/MessageTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace vtx::fieldclient {

namespace {

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

} // namespace

void TfrmMain::createMemoSnimac() {
    MemoSnimac = new QPlainTextEdit(this);
    MemoSnimac->setObjectName(QStringLiteral("MemoSnimac"));
    MemoSnimac->setFixedSize(160, 28);
    MemoSnimac->setFrameShape(QFrame::NoFrame);
    MemoSnimac->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoSnimac->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoSnimac->setStyleSheet(QStringLiteral("color: grey; font-weight: bold;"));
    MemoSnimac->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MemoSnimac && event->type() == QEvent::KeyPress &&
        isLineEnd(static_cast<const QKeyEvent&>(*event))) {
        MemoSnimacKeyPress();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

BarcodeReaderSettings TfrmMain::nastaveniCtecky() const {
    const TerminalOptions o = TabParametry->options();
    return {o.paramCtecka, o.WebcamAppPath, o.video0};
}

void TfrmMain::pripojitCtecku(QAbstractButton* tlacitko, const TlacitkoCtecky& volby) {
    connect(tlacitko, &QAbstractButton::clicked, this,
            [this, tlacitko, volby] { SpustitCteni(tlacitko, volby); });
}

KeyboardLayouts& TfrmMain::rozlozeni() {
    if (!rozlozeniKlavesnice)
        rozlozeniKlavesnice = KeyboardLayouts::system();
    return *rozlozeniKlavesnice;
}

void TfrmMain::SpustitCteni(QAbstractButton* tlacitko, const TlacitkoCtecky& volby) {
    const BarcodeReaderSettings ctecka = nastaveniCtecky();
    if (ctecka.paramCtecka == BarcodeReaderSettings::BluetoothScanner &&
        !switchKeyboardLayout(rozlozeni(), QStringLiteral("Cz"), QStringLiteral("En")))
        core::showWarning(NazevProgramu(), ids(416)); // the read goes on all the same
    if (volby.cil != 0)
        CilSnimani = volby.cil;
    if (ctecka.paramCtecka != BarcodeReaderSettings::Webcam) {
        MemoSnimac->setFocus();
        return;
    }
    if (const QString proc = readerNotStarting(ctecka, volby.vsechnyKamery); !proc.isEmpty()) {
        core::showWarning(NazevProgramu(), proc);
        return;
    }
    switch (cameraReaderIn(ctecka.WebcamAppPath)) {
    case CameraReader::Katanshi:
        SpustitKatanshi();
        break;
    case CameraReader::ZBar: {
        const bool opakovat =
            volby.opakovani == Opakovani::Vzdy ||
            (volby.opakovani == Opakovani::SAutoCteckou && TabParametry->ParamAutoCteckaZapis->isChecked());
        // The next read starts from the event loop, so a long row of reads does not pile up on the stack; a
        // read without a code ends the row.
        if (SnimatZBar() && opakovat)
            QMetaObject::invokeMethod(tlacitko, &QAbstractButton::click, Qt::QueuedConnection);
        break;
    }
    case CameraReader::BcWebCam:
        SpustitBcWebCam();
        break;
    case CameraReader::Fun2D:
        SpustitFun2D();
        break;
    case CameraReader::None:
        break;
    }
}

void TfrmMain::MemoSnimacKeyPress() {
    const QString kod = OdstranitKonceRadku(MemoSnimac->toPlainText().trimmed());
    // Emptied on every tab: a line left here would be taken for the start of the next code.
    MemoSnimac->clear();
    Zvuky->play(SoundPlayer::Barcode);
    if (!kod.isEmpty() && rozeslatKod)
        rozeslatKod(kod, CestaKodu::Klavesnice);
    if (nastaveniCtecky().paramCtecka != BarcodeReaderSettings::BluetoothScanner)
        return;
    if (!switchKeyboardLayout(rozlozeni(), QStringLiteral("En"), QStringLiteral("Cz")))
        core::showWarning(NazevProgramu(), ids(635));
}

bool TfrmMain::SnimatZBar() {
    const QString kod =
        OdstranitKonceRadku(SpustitKonzolovyProgram(zbarcamCall(nastaveniCtecky()), QDir::rootPath()));
    if (kod.isEmpty())
        return false; // the preview was closed without a code
    Zvuky->play(SoundPlayer::Barcode);
    // These screens take a code once: a reader window still open there would type the next one over it.
    QWidget* zalozka = PageControl1->currentWidget();
    if (zalozka && QStringList{"TabZapisDiag", "TabZapisPoh", "TabMatCis"}.contains(zalozka->objectName()))
        if (auto* okno = findChild<CameraReaderWindow*>(QString(), Qt::FindDirectChildrenOnly))
            okno->close();
    if (rozeslatKod)
        rozeslatKod(kod, CestaKodu::Kamera);
    return true;
}

void TfrmMain::SpustitKatanshi() {
    // One reader window serves all three programs' starts; a second start raises it.
    CameraReaderWindow::openOrRaise(this, videoDevice(nastaveniCtecky()), MemoSnimac);
    MemoSnimac->setFocus();
}

void TfrmMain::SpustitBcWebCam() {
    SpustitKatanshi();
}

void TfrmMain::SpustitFun2D() {
    SpustitKatanshi();
}

} // namespace vtx::fieldclient
