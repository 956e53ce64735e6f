/*
 * Opens local files through the system's default application or through an opener set with
 * install(); null restores the system one. An installed opener stays owned by the caller and must
 * outlive its use.
 */
#include "vtx/core/DesktopOpener.h"

#include <QDesktopServices>

namespace vtx::core {

namespace {

class SystemOpener final : public DesktopOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

DesktopOpener* installed = nullptr;

} // namespace

DesktopOpener& DesktopOpener::current() {
    static SystemOpener system;
    return installed ? *installed : system;
}

void DesktopOpener::install(DesktopOpener* opener) {
    installed = opener;
}

bool openWithDesktop(const QString& filePath) {
    return DesktopOpener::current().open(QUrl::fromLocalFile(filePath));
}

} // namespace vtx::core
