#pragma once

#include <QString>

namespace vtx {

// Folder of the embedded databases: the setting DataDir when it is set, else $XDG_DATA_HOME/Qorv/databases.
// Both programs resolve it the same way so that they meet in the same files.
QString dataFolder();

} // namespace vtx
