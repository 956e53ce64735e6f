#pragma once

#include <QString>

namespace vtx {

// Folder of the embedded databases: the setting DataDir when it is set, else $XDG_DATA_HOME/Qorv/databases.
// Both programs resolve it the same way so that they meet in the same files.
QString dataFolder();

// The field client's folder of grid layouts and of its upgrade log ("Gridy"):
// $XDG_DATA_HOME/Qorv/KivoVTX/Gridy, a per-user folder that the program may write, unlike its own.
QString gridFolder();

// The field client's own folder of photos taken on the terminal until a push takes them to the central
// document folder: $XDG_DATA_HOME/Qorv/KivoVTX/Fotky. The camera's folder is no place to keep them: a camera
// that reuses a name would overwrite a photo that waits.
QString photoFolder();

} // namespace vtx
