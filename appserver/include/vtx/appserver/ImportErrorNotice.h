#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::appserver {

inline const QString kImportErrorSubject = QStringLiteral("Chyba Importu VtxAppServ !!!");

// Whether the terminals of an installation sign with a user code (Uis.KODUIS); the others sign with a
// worker's personal number (Uis.OsCis).
bool terminalCodesAreUsers(const QString& installationCode);

// Who hears of an interface error besides the terminal's user.
struct ImportErrorAudience {
    std::optional<int> MessageUIS1;
    QString installationCode; // Param.AdrKod
};

// One internal message about an interface error to MessageUIS1 and to the user of the terminal's code (when
// given and found); nothing when neither is set.
void NotifyImportError(const db::Database& central, db::Dataset& Message, db::Dataset& MsgTarget,
                       const ImportErrorAudience& audience, const QString& text, const QString& userCode,
                       const QDateTime& now);

} // namespace vtx::appserver
