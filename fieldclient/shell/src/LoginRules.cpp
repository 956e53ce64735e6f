/*
 * Decides who may log in and in what form a password is kept locally. A central value that already
 * is a hash is kept as it stands. Other text becomes a hash, '#' and a keyed digest, and the
 * digest lets a later run see that the central value has not changed without hashing again.
 * checkCredentials reads only the hash part.
 */
#include "vtx/fieldclient/LoginRules.h"

#include "vtx/db/Dataset.h"
#include "vtx/platform/PasswordHash.h"

namespace vtx::fieldclient {

// "novak/123" fills both name and password. A code without a slash is a password alone: slash is
// -1, so mid(0) takes it whole and the entered name stays.
void applyScannedCode(const QString& code, LoginEntry& entry) {
    const qsizetype slash = code.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? QString() : code.left(slash);
    const QString password = code.mid(slash + 1);
    if (!name.isEmpty())
        entry.jmenoUIS = name;
    if (!password.isEmpty())
        entry.heslo = password;
}

namespace {

const QChar kDigestSeparator = QLatin1Char('#'); // in neither a hash nor a base64 digest

QString digestOfSource(const QString& hash, const QString& centralValue, const DigestKey& key) {
    return key.digestOf(hash + QLatin1Char('\n') + centralValue);
}

} // namespace

std::optional<QString> protectedWithoutHashing(const QVariant& centralHeslo, const QString& formerHeslo,
                                               const DigestKey& key) {
    const QString text = centralHeslo.toString();
    if (isPasswordHash(text))
        return text;
    const qsizetype separator = formerHeslo.indexOf(kDigestSeparator);
    // Nothing to compare with, so the caller has to hash anew.
    if (separator < 0)
        return std::nullopt;
    const QStringView formerDigest = QStringView(formerHeslo).mid(separator + 1);
    if (!formerDigest.isEmpty() && formerDigest == digestOfSource(formerHeslo.left(separator), text, key))
        return formerHeslo;
    return std::nullopt;
}

QString protectedPassword(const QVariant& centralHeslo, const QString& formerHeslo, const DigestKey& key) {
    if (std::optional<QString> kept = protectedWithoutHashing(centralHeslo, formerHeslo, key))
        return *kept;
    const QString text = centralHeslo.toString();
    // Upper-cased here and in checkCredentials alike, so letter case does not count at login;
    // change both or neither. The digest takes the text as it came, so a change of case alone
    // still makes a new hash.
    const QString hash = hashPassword(text.toUpper());
    return hash + kDigestSeparator + digestOfSource(hash, text, key);
}

// Without a separator the whole value comes back, which is what a hash taken over from the centre
// needs.
QString passwordHashOf(const QString& localHeslo) {
    return localHeslo.section(kDigestSeparator, 0, 0);
}

std::optional<TPrihlaseni> checkCredentials(db::Database& local, const LoginEntry& entry) {
    db::Dataset users(local, db::Catalogue::local().require(QStringLiteral("m_Uis")));
    users.setIndexName(QStringLiteral("ByJmeno"));
    users.open();
    // An unknown name and a wrong password give the same empty result.
    if (!users.locate({QStringLiteral("JMENOUIS")}, {entry.jmenoUIS}, {.caseInsensitive = true}))
        return std::nullopt;
    if (!verifyPassword(entry.heslo.toUpper(),
                        passwordHashOf(users.value(QStringLiteral("HESLO")).toString())))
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
