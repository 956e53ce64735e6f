/*
 * Refreshes the local copies of the users and their parameters from the central database. Each
 * copy empties its local table and refills it within one local transaction. ObnovitUzivatele runs
 * the users first, because the parameter copy walks the local user table to decide which rows to
 * fetch.
 */
#include "vtx/fieldclient/UsersCopy.h"

#include "vtx/db/CopyByName.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/platform/SecretKey.h"

#include <QHash>

namespace vtx::fieldclient {

namespace {

// Values follow the field order of the table definition, which is why KopirovatUzivatele can
// address them with fieldIndex and copyRecord can pair them with that definition.
QVariantList currentRow(const db::Dataset& dataset) {
    QVariantList row;
    for (const db::FieldDef& field : dataset.table().fields)
        row.append(dataset.value(field.name));
    return row;
}

// HESLO of the local users by KODUIS, as the last copy left them.
QHash<int, QString> formerPasswords(db::Database& local, const db::TableDef& localDef) {
    QHash<int, QString> passwords;
    db::Dataset users(local, localDef);
    users.open();
    for (users.first(); !users.eof(); users.next())
        passwords.insert(users.value(QStringLiteral("KODUIS")).toInt(),
                         users.value(QStringLiteral("HESLO")).toString());
    return passwords;
}

void emptyTable(db::Database& db, const db::TableDef& table) {
    db.exec(QStringLiteral("DELETE FROM ") + db::SqlDialect::quote(table.name));
}

} // namespace

void KopirovatUzivatele(db::Database& central, db::Database& local) {
    const db::TableDef& uisDef = db::Catalogue::central().require(QStringLiteral("Uis"));
    const db::TableDef& localDef = db::Catalogue::local().require(QStringLiteral("m_Uis"));
    db::Dataset uis(central, uisDef);
    uis.open();
    db::Dataset workers(central, db::Catalogue::central().require(QStringLiteral("Pracovnici")));
    workers.setIndexName(QStringLiteral("byOsobniCislo"));
    workers.open();
    const int heslo = uisDef.fieldIndex(QStringLiteral("HESLO"));
    const int kodUis = uisDef.fieldIndex(QStringLiteral("KODUIS"));
    const int domena = uisDef.fieldIndex(QStringLiteral("Domena"));

    const QByteArray key = userSecretKey(QStringLiteral("KivoVTX"));

    db::TransactionGuard transaction(local);
    // Has to be read before the table is emptied, as the old HESLO values exist only there.
    const QHash<int, QString> former = formerPasswords(local, localDef);
    emptyTable(local, localDef);
    for (uis.first(); !uis.eof(); uis.next()) {
        // Skipped users also vanish locally, since the table was emptied above.
        if (!uis.value(QStringLiteral("JeKivo")).toBool())
            continue;
        QVariantList row = currentRow(uis);
        // A user who was not in the local table passes an empty former password.
        row[heslo] = protectedPassword(row[heslo], former.value(row[kodUis].toInt()), key);
        const QVariant osCis = uis.value(QStringLiteral("OsCis"));
        // A worker's non-empty KodProfs replaces Domena in the copied row. Without a personal
        // number, a matching worker or a profession, the central Domena stays.
        if (!osCis.isNull() && workers.findKey({osCis})) {
            const QString profession = workers.value(QStringLiteral("KodProfs")).toString();
            if (!profession.isEmpty())
                row[domena] = profession;
        }
        db::copyRecord(uisDef, row, local, localDef);
    }
    transaction.commit();
}

void KopirovatParametryUzivatelu(db::Database& central, db::Database& local) {
    const db::TableDef& paramDef = db::Catalogue::central().require(QStringLiteral("UisParam"));
    const db::TableDef& localDef = db::Catalogue::local().require(QStringLiteral("m_UisParam"));
    db::Dataset params(central, paramDef);
    params.setIndexName(QStringLiteral("byDefault"));
    params.open();
    db::Dataset users(local, db::Catalogue::local().require(QStringLiteral("m_Uis")));
    users.open();

    db::TransactionGuard transaction(local);
    emptyTable(local, localDef);
    for (users.first(); !users.eof(); users.next()) {
        // A user without central parameters gets no local row; the former one has already been
        // deleted.
        if (params.findKey({users.value(QStringLiteral("KODUIS"))}))
            db::copyRecord(paramDef, currentRow(params), local, localDef);
    }
    transaction.commit();
}

// The copies fail independently: an exception in the first is caught and the second still runs,
// over whatever users the local table then holds. The result is true only if both finished.
bool ObnovitUzivatele(db::Database& central, db::Database& local) {
    bool ok = true;
    for (const auto copy : {&KopirovatUzivatele, &KopirovatParametryUzivatelu}) {
        try {
            copy(central, local);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    return ok;
}

} // namespace vtx::fieldclient
