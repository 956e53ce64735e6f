/*
 * Small stateless helpers for texts and folder paths used by the grid code.
 */
#include "vtx/gridkit/Utilities.h"

#include "vtx/translations/MessageTable.h"

#include <QDir>
#include <QFileInfo>

namespace vtx::gridkit {

// Strips one pair of matching quotes; a lone quote or a mixed pair such as "a' comes back
// unchanged.
QString Unquote(const QString& text) {
    if (text.size() >= 2 && (text.front() == QLatin1Char('\'') || text.front() == QLatin1Char('"')) &&
        text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

// Only the last extension goes: "a.b.txt" gives "a.b".
QString FileNameWithoutExt(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

// Czech uses the grid folder itself, other languages a subfolder named by their number.
QString LanguageFolder(const QString& gridFolder) {
    const int language = translations::LanguageDispatcher::instance().activeLanguage();
    return language == translations::Czech ? gridFolder
                                           : gridFolder + QLatin1Char('/') + QString::number(language);
}

QString TempFolderPath() {
    return QDir::tempPath();
}

} // namespace vtx::gridkit
