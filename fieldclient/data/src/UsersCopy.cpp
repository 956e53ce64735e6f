#include "vtx/fieldclient/UsersCopy.h"

#include "vtx/db/CopyByName.h"
#include "vtx/db/RowReader.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/platform/SecretKey.h"

#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

namespace vtx::fieldclient {

namespace {

QString quoted(const char* identifier) {
    return db::SqlDialect::quote(QString::fromLatin1(identifier));
}

// HESLO of the local users by KODUIS, as the last copy left them.
QHash<qint64, QString> formerPasswords(const db::Database& local) {
    const auto rows = db::selectRows(
        local,
        QStringLiteral("SELECT %1, %2 FROM %3").arg(quoted("KODUIS"), quoted("HESLO"), quoted("m_Uis")));
    QHash<qint64, QString> passwords;
    while (rows->next())
        passwords.insert(rows->integer(0), rows->value(1).toString());
    return passwords;
}

// The profession (KodProfs) of each worker that has one, by OsobniCislo, read in one query.
QHash<qint64, QString> professions(const db::Database& central) {
    const auto rows =
        db::selectRows(central, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 <> '' ORDER BY %1")
                                    .arg(quoted("OsobniCislo"), quoted("KodProfs"), quoted("Pracovnici")));
    QHash<qint64, QString> found;
    while (rows->next())
        if (!found.contains(rows->integer(0))) // the first in the index's order, as a search finds
            found.insert(rows->integer(0), rows->value(1).toString());
    return found;
}

struct ProtectedPassword {
    QVariant central; // HESLO of the central user
    QString stored;   // what the copy stores for it
};

// The stored HESLO of each user the copy takes, made before the copy. Most are kept or copied as they are;
// the clear-text passwords that changed take a slow hash each, made on every core.
QHash<qint64, ProtectedPassword>
protectedPasswords(const db::Database& central, const QHash<qint64, QString>& former, const DigestKey& key) {
    const auto rows =
        db::selectRows(central, QStringLiteral("SELECT %1, %2, %3 FROM %4")
                                    .arg(quoted("KODUIS"), quoted("HESLO"), quoted("JeKivo"), quoted("Uis")));
    QHash<qint64, ProtectedPassword> made;
    QList<std::pair<qint64, ProtectedPassword>> toHash;
    while (rows->next()) {
        if (!rows->value(2).toBool())
            continue;
        const qint64 kod = rows->integer(0);
        const QVariant heslo = rows->value(1);
        if (std::optional<QString> stored = protectedWithoutHashing(heslo, former.value(kod), key))
            made.insert(kod, {heslo, std::move(*stored)});
        else
            toHash.append({kod, {heslo, {}}});
    }
    QtConcurrent::blockingMap(toHash, [&](std::pair<qint64, ProtectedPassword>& user) {
        user.second.stored = protectedPassword(user.second.central, former.value(user.first), key);
    });
    for (auto& [kod, password] : toHash)
        made.insert(kod, std::move(password));
    return made;
}

} // namespace

void KopirovatUzivatele(db::Database& central, db::Database& local, const db::RowTicker& afterRow) {
    const db::TableDef& uisDef = db::Catalogue::central().require(QStringLiteral("Uis"));
    const db::TableDef& localDef = db::Catalogue::local().require(QStringLiteral("m_Uis"));
    const db::RecordCopier pairs(uisDef, localDef);
    const int kodUis = uisDef.fieldIndex(QStringLiteral("KODUIS"));
    const int heslo = uisDef.fieldIndex(QStringLiteral("HESLO"));
    const int osCis = uisDef.fieldIndex(QStringLiteral("OsCis"));
    const int jeKivo = uisDef.fieldIndex(QStringLiteral("JeKivo"));
    const int localHeslo = pairs.targetPosition(QStringLiteral("HESLO"));
    const int localDomena = pairs.targetPosition(QStringLiteral("Domena"));
    const QHash<qint64, QString> professionOf = professions(central);
    const DigestKey key(userSecretKey(QStringLiteral("KivoVTX")));

    const QHash<qint64, QString> former = formerPasswords(local);
    const QHash<qint64, ProtectedPassword> passwords = protectedPasswords(central, former, key);
    db::TableCopyOptions options;
    options.emptyTargetFirst = true;
    options.keepUnchangedRows = true; // every start copies the users; most starts find them as they were
    // Every central user is read, so that the ticker counts them all, not only the copied ones.
    options.take = [jeKivo](const db::SourceRow& user) { return user.value(jeKivo).toBool(); };
    options.afterRow = afterRow;
    options.adjust = {{localHeslo, localDomena}, [&](const db::SourceRow& user, QVariantList& copy) {
                          // A user changed since the passwords were made is protected here.
                          const QVariant centralHeslo = user.value(heslo);
                          const qint64 kod = user.value(kodUis).toLongLong();
                          const auto made = passwords.constFind(kod);
                          copy[localHeslo] = made != passwords.cend() && made->central == centralHeslo
                                                 ? made->stored
                                                 : protectedPassword(centralHeslo, former.value(kod), key);
                          const QVariant oscis = user.value(osCis);
                          const QString profession =
                              oscis.isNull() ? QString() : professionOf.value(oscis.toLongLong());
                          if (!profession.isEmpty())
                              copy[localDomena] = profession;
                      }};
    db::copyTable(central, uisDef.name, uisDef, local, localDef.name, localDef, options);
}

db::CopyReport KopirovatPrvniRadekUzivatelu(db::Database& central, db::Database& local,
                                            const QString& localTable, const QString& userField,
                                            const db::RowTicker& afterRow) {
    const db::TableDef& localDef = db::Catalogue::local().require(localTable);
    const db::TableDef& centralDef = db::Catalogue::central().require(db::Catalogue::centralName(localTable));
    QSet<qint64> users;
    const auto localUsers =
        db::selectRows(local, QStringLiteral("SELECT %1 FROM %2").arg(quoted("KODUIS"), quoted("m_Uis")));
    while (localUsers->next())
        users.insert(localUsers->integer(0));
    const int user = centralDef.fieldIndex(userField);
    db::TableCopyOptions options;
    options.emptyTargetFirst = true;
    options.keepUnchangedRows = true;
    // The first row of a local user is taken out of the set, so his later rows are refused.
    options.take = [&users, user](const db::SourceRow& row) {
        const QVariant kodUis = row.value(user);
        return !kodUis.isNull() && users.remove(kodUis.toLongLong());
    };
    options.afterRow = afterRow;
    return db::copyTable(central, centralDef.name, centralDef, local, localDef.name, localDef, options);
}

void KopirovatParametryUzivatelu(db::Database& central, db::Database& local, const db::RowTicker& afterRow) {
    KopirovatPrvniRadekUzivatelu(central, local, QStringLiteral("m_UisParam"), QStringLiteral("KodUIS"),
                                 afterRow);
}

bool ObnovitUzivatele(db::Database& central, db::Database& local) {
    bool ok = true;
    for (const auto copy : {&KopirovatUzivatele, &KopirovatParametryUzivatelu}) {
        try {
            copy(central, local, {});
        } catch (const std::exception&) {
            ok = false;
        }
    }
    return ok;
}

} // namespace vtx::fieldclient
