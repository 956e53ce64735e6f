/*
 * Sends the locally captured stock-taking rows into the newest central stock-taking. The keys of
 * the captured rows are listed first, then the target is found, the user confirms, and the target
 * is checked to be still open. After that each row is read again by its key and goes through
 * pushRow, with zapsatPocet as the central write. Rows that find no counterpart or fail are
 * reported one by one, and the closing message is based on what is left in the local table.
 */
#include "vtx/fieldclient/OdeslaniPorizeniInventury.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/CentralPush.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

namespace {

const QString kTitulek = QStringLiteral("KivoVTX");
const QString kSklad = QStringLiteral("Sklad");
const QString kKodMat = QStringLiteral("KodMat");
const QString kPorizeni = QStringLiteral("m_InvPoriz");

QString vUvozovkach(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Both a database null and an empty text count as not filled in.
bool prazdne(const QVariant& hodnota) {
    return hodnota.isNull() || hodnota.toString().isEmpty();
}

// The captured row's count into its central row, a replacement, so that writing it twice changes nothing;
// nullopt when the stock-taking has no row of its store and material. The central row is named by its
// stock-taking.
std::optional<CentralRow> zapsatPocet(db::Database& central, const QVariant& porInv,
                                      const QVariantMap& porizeni) {
    QVariantMap hodnoty;
    // Only the count and its details are replaced; the store and the material serve to find the
    // row and are not written.
    for (const char* pole : {"Umisteni", "InvStav", "ZmenaKdo", "ZmenaKdy", "Pozn"})
        hodnoty.insert(QLatin1String(pole), porizeni.value(QLatin1String(pole)));
    // The three conditions take their values by position, so the list passed below must keep the
    // order stock-taking, store, material.
    const QString radek = equals(QStringLiteral("PorInv")) + QStringLiteral(" AND ") + equals(kSklad) +
                          QStringLiteral(" AND ") + equals(kKodMat);
    // No updated row means that the stock-taking does not list this material in this store. The
    // empty result makes pushRow report failure, and the caller names the item.
    if (updateRows(central, centralTable("InvRd"), hodnoty, radek,
                   {porInv, porizeni.value(kSklad), porizeni.value(kKodMat)}) == 0)
        return std::nullopt;
    return CentralRow{QStringLiteral("InvRd"), porInv};
}

qsizetype zbyva(db::Database& local) {
    // One column is enough, since only the number of rows matters.
    return readFields(local, db::Catalogue::local().require(kPorizeni), {kKodMat}).size();
}

} // namespace

void odeslatPorizeniInventury(db::Database& local, const QString& sklad,
                              const std::function<db::Database*()>& centralni) {
    const QStringList klice = pushKeys(local, kPorizeni, {kSklad, QStringLiteral("Umisteni"), kKodMat});
    // Checked before centralni() is called, so with nothing to send no central connection is
    // requested and no message appears.
    if (klice.isEmpty() || sklad.isEmpty())
        return;
    db::Database* central = centralni();
    if (!central) {
        core::showInformation(kTitulek, QStringLiteral("Nelze synchronizovat!"));
        return;
    }
    db::Dataset hlavicky(*central, db::Catalogue::central().require(QStringLiteral("InvHl")));
    hlavicky.setIndexName(QStringLiteral("byDefault"));
    hlavicky.open();
    if (hlavicky.isEmpty()) {
        core::showInformation(kTitulek, QStringLiteral("Nenašla se žádná inventura!"));
        return;
    }
    // The last row in byDefault order is the only candidate. If it turns out to be closed, earlier
    // stock-takings are not searched.
    hlavicky.last();
    const QVariant porInv = hlavicky.value(QStringLiteral("PorInv"));

    if (core::ask(
            kTitulek,
            QStringLiteral("Chcete opravdu synchronizovat pořízenou inventuru do otevřené inventury v VTX "
                           "č.") +
                porInv.toString() + QStringLiteral(" ?\n\rPočet položek: ") + QString::number(klice.size()),
            core::MessageButton::Yes | core::MessageButton::No) != core::MessageButton::Yes)
        return;
    // Either field filled in marks the stock-taking as closed: a DatumKonce with an empty KdoKon
    // is enough to refuse. Nothing has been written up to this point.
    if (!prazdne(hlavicky.value(QStringLiteral("KdoKon"))) ||
        !prazdne(hlavicky.value(QStringLiteral("DatumKonce")))) {
        core::showInformation(kTitulek, QStringLiteral("Nenašla se otevřená inventura!"));
        return;
    }

    // Every captured row once, in order, through the push frame: each in a central transaction of its own, so
    // what was pushed stays pushed when a later row fails.
    for (const QString& klic : klice) {
        // The row is read again at its turn rather than kept from the listing, so it is sent with
        // its current values. If it has disappeared since, it is skipped without a message.
        const QList<QVariantMap> radky = readRows(local, db::Catalogue::local().require(kPorizeni),
                                                  equals(QStringLiteral("PushKey")), {klic});
        if (radky.isEmpty())
            continue;
        // A reference into radky, which the lambda below also uses; both are valid only within
        // this pass of the loop.
        const QVariantMap& porizeni = radky.first();
        const QString kodMat = porizeni.value(kKodMat).toString();
        try {
            // Success moves straight on to the next key. A false result comes from zapsatPocet
            // finding no row, and the message then names the material, the stock-taking and the
            // store.
            if (pushRow(local, *central, kPorizeni, klic,
                        [&](PushFiles&) { return zapsatPocet(*central, porInv, porizeni); }))
                continue;
            core::showInformation(kTitulek, QStringLiteral("Nenašla se položka ") + vUvozovkach(kodMat) +
                                                QStringLiteral(" v inventuře č.") + porInv.toString() +
                                                QStringLiteral(" na skladu ") +
                                                vUvozovkach(porizeni.value(kSklad).toString()));
        } catch (const Error& e) {
            // Without the link the remaining rows would fail as well, so the error goes to the
            // caller and the closing message is not shown. Other errors concern one row only: they
            // are shown and the loop goes on.
            if (e.code() == ErrorCode::LinkLost)
                throw;
            core::showWarning(kTitulek, kodMat + QStringLiteral(": ") + e.fullMessage());
        }
    }
    // The table is counted afresh instead of tallying failures. If two of ten rows could not be
    // sent and stayed behind, the warning says 2; a row captured in the meantime would be counted
    // too.
    const qsizetype zbyvajici = zbyva(local);
    if (zbyvajici == 0)
        core::showInformation(kTitulek, QStringLiteral("Inventura v pořádku synchronizována."));
    else
        core::showWarning(kTitulek, QStringLiteral("Nepodařilo se sesynchronizovat všechny položky!\n\rPočet "
                                                   "nesesynchronizovaných položek: ") +
                                        QString::number(zbyvajici));
}

} // namespace vtx::fieldclient
