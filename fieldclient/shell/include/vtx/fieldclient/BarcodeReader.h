#pragma once

#include <QString>
#include <QStringList>

class QKeyEvent;

namespace vtx::fieldclient {

// The terminal's barcode reader as the settings page keeps it.
struct BarcodeReaderSettings {
    enum Type { Webcam = 0, Scanner = 1, BluetoothScanner = 2 };
    int paramCtecka = Webcam;
    QString WebcamAppPath; // folder of the camera reader program; its name tells which program it is
    bool video0 = false;   // zbarcam reads /dev/video0, else /dev/video1
};

// The camera reader programs, told apart by their folder's name (any case), in this order. bcWebCam and Fun2D
// serve only the readers of the machines browser and the material catalogue.
enum class CameraReader { None, Katanshi, ZBar, BcWebCam, Fun2D };
CameraReader cameraReaderIn(const QString& folder);

// Why a reading cannot start with these settings, and where to set the reader; empty when it can.
// `vsechnyKamery`: the button is served by bcWebCam and Fun2D too. In the active language.
QString readerNotStarting(const BarcodeReaderSettings& settings, bool vsechnyKamery);

// The camera the settings choose: 0 for /dev/video0, 1 for /dev/video1.
inline int videoDevice(const BarcodeReaderSettings& settings) {
    return settings.video0 ? 0 : 1;
}
QString videoDevicePath(int videoDevice);

struct ProgramCall {
    QString program;
    QStringList arguments;
};
// zbarcam prints each code it sees as "<symbology>:<data>". The reader folder's own zbarcam when it holds
// one, else the one on the PATH (Debian's zbar-tools).
ProgramCall zbarcamCall(const BarcodeReaderSettings& settings);

// A key that ends a code typed by a keyboard-wedge or bluetooth scanner: its suffix CR, LF or Tab.
bool isLineEnd(const QKeyEvent& key);

// A reader's line without its line end: NULs removed, then cut before the first CR LF, else LF CR, else CR,
// else LF.
QString OdstranitKonceRadku(const QString& text);

// The code in a console reader's output: empty when the reader reported "libtbd", else what follows the
// first ":" (the symbology name before it), or the whole text when it has no ":".
QString codeFromReaderOutput(const QString& output);

} // namespace vtx::fieldclient
