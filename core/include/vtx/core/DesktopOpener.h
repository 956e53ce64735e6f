#pragma once

#include <QString>
#include <QUrl>

namespace vtx::core {

// Hands a file or address to the program the desktop associates with it. Tests install an opener that
// records what it was given.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // False when nothing could open it.
    virtual bool open(const QUrl& url) = 0;

    // The opener in use; QDesktopServices unless something else was installed.
    static DesktopOpener& current();
    // Installs another opener; nullptr restores the default. Not owned.
    static void install(DesktopOpener* opener);
};

// A local file through the current opener.
bool openWithDesktop(const QString& filePath);

} // namespace vtx::core
