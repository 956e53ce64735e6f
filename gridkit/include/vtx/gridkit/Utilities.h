#pragma once

#include <QString>

namespace vtx::gridkit {

// The text without one pair of equal outer quotes (' or "); anything else unchanged.
QString Unquote(const QString& text);
// The file name of a path without its extension.
QString FileNameWithoutExt(const QString& path);
// The folder of the active language's layouts and column choices: the folder itself for Czech, else its
// sub-folder named by the language's number.
QString LanguageFolder(const QString& gridFolder);
// The system's folder for temporary files.
QString TempFolderPath();

} // namespace vtx::gridkit
