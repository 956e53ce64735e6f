#include "vtx/fieldclient/BarcodeReader.h"

#include <QDir>

namespace vtx::fieldclient {

CameraReader cameraReaderIn(const QString& folder) {
    if (folder.contains(QLatin1String("KATANSHI"), Qt::CaseInsensitive))
        return CameraReader::Katanshi;
    if (folder.contains(QLatin1String("ZBAR"), Qt::CaseInsensitive))
        return CameraReader::ZBar;
    return CameraReader::None;
}

QString videoDevicePath(int videoDevice) {
    return QStringLiteral("/dev/video%1").arg(videoDevice);
}

ProgramCall zbarcamCall(const BarcodeReaderSettings& settings) {
    return {QDir(settings.WebcamAppPath).filePath(QStringLiteral("zbarcam")),
            {videoDevicePath(videoDevice(settings))}};
}

QString OdstranitKonceRadku(const QString& text) {
    QString line = text;
    line.remove(QChar(0));
    for (const QLatin1String end :
         {QLatin1String("\r\n"), QLatin1String("\n\r"), QLatin1String("\r"), QLatin1String("\n")}) {
        const qsizetype at = line.indexOf(end);
        if (at >= 0)
            return line.left(at);
    }
    return line;
}

QString codeFromReaderOutput(const QString& output) {
    if (output.contains(QLatin1String("libtbd")))
        return {};
    return output.mid(output.indexOf(QLatin1Char(':')) + 1);
}

} // namespace vtx::fieldclient
