#include "vtx/fieldclient/LoginRules.h"

#include "vtx/db/Dataset.h"
#include "vtx/platform/PasswordHash.h"

namespace vtx::fieldclient {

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

QString digestOfSource(const QString& hash, const QString& centralValue, const QByteArray& key) {
    return keyedDigest(hash + QLatin1Char('\n') + centralValue, key);
}

} // namespace

QString protectedPassword(const QVariant& centralHeslo, const QString& formerHeslo, const QByteArray& key) {
    const QString text = centralHeslo.toString();
    if (isPasswordHash(text))
        return text;
    const QString formerHash = formerHeslo.section(kDigestSeparator, 0, 0);
    const QString formerDigest = formerHeslo.section(kDigestSeparator, 1);
    if (!formerDigest.isEmpty() && formerDigest == digestOfSource(formerHash, text, key))
        return formerHeslo;
    const QString hash = hashPassword(text.toUpper());
    return hash + kDigestSeparator + digestOfSource(hash, text, key);
}

QString passwordHashOf(const QString& localHeslo) {
    return localHeslo.section(kDigestSeparator, 0, 0);
}

std::optional<TPrihlaseni> checkCredentials(db::Database& local, const LoginEntry& entry) {
    db::Dataset users(local, db::Catalogue::local().require(QStringLiteral("m_Uis")));
    users.setIndexName(QStringLiteral("ByJmeno"));
    users.open();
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
