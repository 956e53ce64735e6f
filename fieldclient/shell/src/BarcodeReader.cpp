/*
 * Holds the stateless rules of barcode input: which camera reader the configured folder stands
 * for, why a button cannot start it, how zbarcam is called, and how typed or printed text is cut
 * down to a code. The folder's text alone picks the reader. An empty result from readerNotStarting
 * means that nothing stands in the way.
 */
#include "vtx/fieldclient/BarcodeReader.h"

#include "vtx/translations/MessageTable.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace vtx::fieldclient {

CameraReader cameraReaderIn(const QString& folder) {
    // The first match wins, so "/opt/zbar/fun2d" counts as ZBar; whether the folder exists is not
    // tested.
    if (folder.contains(QLatin1String("KATANSHI"), Qt::CaseInsensitive))
        return CameraReader::Katanshi;
    if (folder.contains(QLatin1String("ZBAR"), Qt::CaseInsensitive))
        return CameraReader::ZBar;
    if (folder.contains(QLatin1String("BCWEBCAM"), Qt::CaseInsensitive))
        return CameraReader::BcWebCam;
    if (folder.contains(QLatin1String("FUN2D"), Qt::CaseInsensitive))
        return CameraReader::Fun2D;
    return CameraReader::None;
}

QString readerNotStarting(const BarcodeReaderSettings& settings, bool vsechnyKamery) {
    if (settings.paramCtecka != BarcodeReaderSettings::Webcam)
        return {};
    const auto text = [](const char* name) {
        return translations::MessageTable::of(QStringLiteral("TfrmMain")).text(QLatin1String(name));
    };
    QString why;
    switch (cameraReaderIn(settings.WebcamAppPath)) {
    case CameraReader::Katanshi:
    case CameraReader::ZBar:
        return {};
    case CameraReader::BcWebCam:
    case CameraReader::Fun2D:
        if (vsechnyKamery)
            return {};
        why = text("strsCteckaJenSeznamy").arg(settings.WebcamAppPath);
        break;
    case CameraReader::None:
        why = settings.WebcamAppPath.trimmed().isEmpty()
                  ? text("strsCteckaBezSlozky")
                  : text("strsCteckaNeznama").arg(settings.WebcamAppPath);
        break;
    }
    return why + QLatin1Char('\n') + text("strsCteckaNastaveni");
}

QString videoDevicePath(int videoDevice) {
    return QStringLiteral("/dev/video%1").arg(videoDevice);
}

ProgramCall zbarcamCall(const BarcodeReaderSettings& settings) {
    const QString own = QDir(settings.WebcamAppPath).filePath(QStringLiteral("zbarcam"));
    const QFileInfo program(own);
    // Without an executable file in the folder the bare program name is used.
    return {program.isFile() && program.isExecutable() ? own : QStringLiteral("zbarcam"),
            {videoDevicePath(videoDevice(settings))}};
}

bool isLineEnd(const QKeyEvent& key) {
    // The text is compared too, so an event that carries only the character also ends the line.
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Tab ||
           key.text() == QLatin1String("\n") || key.text() == QLatin1String("\r") ||
           key.text() == QLatin1String("\t");
}

QString OdstranitKonceRadku(const QString& text) {
    QString line = text;
    line.remove(QChar(0));
    for (const QLatin1String end :
         {QLatin1String("\r\n"), QLatin1String("\n\r"), QLatin1String("\r"), QLatin1String("\n")}) {
        // "123\r\n456" gives "123"; text without a line end comes back whole, less its null
        // characters.
        const qsizetype at = line.indexOf(end);
        if (at >= 0)
            return line.left(at);
    }
    return line;
}

QString codeFromReaderOutput(const QString& output) {
    if (output.contains(QLatin1String("libtbd")))
        return {};
    // Only the part up to the first colon goes: "QR-Code:A:1" gives "A:1". Without a colon indexOf
    // gives -1, so mid(0) keeps everything.
    return output.mid(output.indexOf(QLatin1Char(':')) + 1);
}

} // namespace vtx::fieldclient
