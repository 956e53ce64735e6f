#pragma once

#include "vtx/db/Database.h"

#include <QString>
#include <QStringList>

namespace vtx::fieldclient {

// The field client's settings key; both connection sets live under it.
inline const QString kKlicKivoVTX = QStringLiteral("\\Software\\Qorv\\KivoVTX");

// One connection settings set as the terminal keeps it.
struct NastaveniSpojeni {
    int Protocol = 2; // 0 TCP, 1 local socket, any other value keeps TCP
    QString ServerName = QStringLiteral("local server");
    QString AliasName = QStringLiteral("Vortanex");
    int Port = 16000;

    db::ConnectionSettings toConnectionSettings() const { return {Protocol, ServerName, AliasName, Port}; }
    bool operator==(const NastaveniSpojeni&) const = default;
};

// Reading fills the set from the key (defaults where a value is absent); a non-empty parameter1 (command-line
// parameter 1) replaces the alias and the stored alias is then not read. A stored value of the wrong kind
// keeps the default and is described in `problems`; the store itself is left as it is.
bool NacistNastaveni(const QString& key, NastaveniSpojeni& set, const QString& parameter1,
                     QStringList* problems = nullptr);
bool UlozitNastaveni(const QString& key, const NastaveniSpojeni& set);
// The same for the central set, whose values end in "2".
bool NacistNastaveni2(const QString& key, NastaveniSpojeni& set, const QString& parameter1,
                      QStringList* problems = nullptr);
bool UlozitNastaveni2(const QString& key, const NastaveniSpojeni& set);
// AliasName2 as stored, or empty; the command line plays no part.
QString NacistAliasName2(const QString& key);

} // namespace vtx::fieldclient
