/*
 * Opens an attachment on the desktop and tells the caller whether there was nothing to open, it
 * was opened, or it failed. The file name "web" marks the path as a web address; any other name
 * means a file path.
 */
#include "vtx/fieldclient/OtevreniPrilohy.h"

#include "vtx/core/DesktopOpener.h"

#include <QUrl>

namespace vtx::fieldclient {

VysledekPrilohy otevritPrilohu(const QString& fileName, const QString& filePath,
                               const std::function<bool()>& pingServer) {
    if (fileName.isEmpty())
        return VysledekPrilohy::Nic;
    if (fileName == QStringLiteral("web"))
        return core::DesktopOpener::current().open(QUrl::fromUserInput(filePath)) ? VysledekPrilohy::Otevreno
                                                                                  : VysledekPrilohy::Chyba;
    QString cesta = filePath;
    // The slashes are turned first so that one test recognises a network share: \\server\a.pdf
    // becomes //server/a.pdf. Only such a path costs a ping; a local one skips it because && stops
    // early.
    cesta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (cesta.startsWith(QStringLiteral("//")) && !pingServer())
        return VysledekPrilohy::Chyba;
    return core::openWithDesktop(cesta) ? VysledekPrilohy::Otevreno : VysledekPrilohy::Chyba;
}

} // namespace vtx::fieldclient
