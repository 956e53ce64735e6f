#pragma once

#include <QString>
#include <functional>

namespace vtx::fieldclient {

enum class VysledekPrilohy {
    Nic,      // no attachment, or one without a file name
    Otevreno, // handed to the desktop
    Chyba,    // the file cannot be found or opened (IDS_495)
};

// Opens an attachment of a report or a machine: `fileName` "web" opens `filePath` as a web address; any
// other opens the file through the desktop opener, after `pingServer` has answered when the path is a
// network path (it begins with two slashes or backslashes).
VysledekPrilohy otevritPrilohu(const QString& fileName, const QString& filePath,
                               const std::function<bool()>& pingServer);

} // namespace vtx::fieldclient
