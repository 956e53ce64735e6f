#pragma once

#include "vtx/db/Database.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/platform/PasswordHash.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace vtx::fieldclient {

// What the login dialog hands over: the user name and the password as entered.
struct LoginEntry {
    QString jmenoUIS;
    QString heslo;
    bool operator==(const LoginEntry&) const = default;
};

// A scanned login code "name/password": the part before the first "/" becomes the name and the part after it
// the password, each only when not empty. A code without "/" is a password as a whole.
void applyScannedCode(const QString& code, LoginEntry& entry);

// HESLO of a user copied into the local working copy. A central value that is already a password hash is kept
// as it is. Any other value is a password in clear text, stored as the hash of its upper case, "#" and a
// keyed digest that ties the central value to that hash; the former local HESLO is kept while its digest
// still matches, so that a value is hashed once and not at every copy.
QString protectedPassword(const QVariant& centralHeslo, const QString& formerHeslo, const DigestKey& key);
// The same when it takes no new hash (a hash copied as it is, or the former HESLO kept), else nothing.
std::optional<QString> protectedWithoutHashing(const QVariant& centralHeslo, const QString& formerHeslo,
                                               const DigestKey& key);
// The password hash of a local HESLO, without the digest of the value it was made from.
QString passwordHashOf(const QString& localHeslo);

// The m_Uis row whose JMENOUIS equals the name without regard to case, when the password in upper case
// matches its HESLO hash; nullopt otherwise. Fills the user fields of the session record (KodUIS, JmenoUIS,
// CeleJmeno, OsCis, Domena, TypUIS); the parameter fields stay for the caller.
std::optional<TPrihlaseni> checkCredentials(db::Database& local, const LoginEntry& entry);

} // namespace vtx::fieldclient
