/*
 * Covers the login: reading a scanned code, preparing a password for storage and checking an entry
 * against the local users.
 */
#include "vtx/fieldclient/LoginRules.h"

#include "vtx/db/Dataset.h"
#include "vtx/platform/PasswordHash.h"

namespace vtx::fieldclient {

// "novak/1234" fills both fields, "1234" only the password and "novak/" only the name; an empty
// part leaves the field as it was.
void applyScannedCode(const QString& code, LoginEntry& entry) {
    const qsizetype slash = code.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? QString() : code.left(slash);
    const QString password = code.mid(slash + 1);
    if (!name.isEmpty())
        entry.jmenoUIS = name;
    if (!password.isEmpty())
        entry.heslo = password;
}

QString protectedPassword(const QVariant& centralHeslo) {
    const QString text = centralHeslo.toString();
    // Upper-cased before hashing because checkCredentials does the same to the typed password; the
    // two must stay alike or plain passwords would no longer match.
    return isPasswordHash(text) ? text : hashPassword(text.toUpper());
}

// An unknown name and a wrong password give the same empty result.
std::optional<TPrihlaseni> checkCredentials(db::Database& local, const LoginEntry& entry) {
    db::Dataset users(local, db::Catalogue::local().require(QStringLiteral("m_Uis")));
    users.setIndexName(QStringLiteral("ByJmeno"));
    users.open();
    if (!users.locate({QStringLiteral("JMENOUIS")}, {entry.jmenoUIS}, {.caseInsensitive = true}))
        return std::nullopt;
    if (!verifyPassword(entry.heslo.toUpper(), users.value(QStringLiteral("HESLO")).toString()))
        return std::nullopt;
    TPrihlaseni user;
    user.KodUIS = users.value(QStringLiteral("KODUIS")).toInt();
    user.JmenoUIS = users.value(QStringLiteral("JMENOUIS")).toString();
    user.CeleJmeno = users.value(QStringLiteral("CELEJMENO")).toString();
    user.OsCis = users.value(QStringLiteral("OsCis")).toLongLong();
    user.Domena = users.value(QStringLiteral("Domena")).toString();
    user.TypUIS = users.value(QStringLiteral("TypUIS")).toInt();
    return user;
}

} // namespace vtx::fieldclient
