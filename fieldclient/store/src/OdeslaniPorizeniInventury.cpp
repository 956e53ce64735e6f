#include "vtx/fieldclient/OdeslaniPorizeniInventury.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

namespace {

const QString kTitulek = QStringLiteral("KivoVTX");
const QString kSklad = QStringLiteral("Sklad");
const QString kKodMat = QStringLiteral("KodMat");

QString vUvozovkach(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool prazdne(const QVariant& hodnota) {
    return hodnota.isNull() || hodnota.toString().isEmpty();
}

// The captured row's count into its central row; false when the stock-taking has no row of its store and
// material.
bool zapsatPocet(db::Dataset& radky, const QVariant& porInv, const db::Dataset& porizeni) {
    if (!radky.findKey({porInv, porizeni.value(kSklad), porizeni.value(kKodMat)}))
        return false;
    radky.edit();
    for (const char* pole : {"Umisteni", "InvStav", "ZmenaKdo", "ZmenaKdy", "Pozn"})
        radky.setValue(QLatin1String(pole), porizeni.value(QLatin1String(pole)));
    radky.post();
    return true;
}

} // namespace

void odeslatPorizeniInventury(db::Database& local, const QString& sklad,
                              const std::function<db::Database*()>& centralni) {
    db::Dataset porizeni(local, db::Catalogue::local().require(QStringLiteral("m_InvPoriz")));
    porizeni.setIndexName(QStringLiteral("byDefault"));
    porizeni.open();
    if (porizeni.isEmpty() || sklad.isEmpty())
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
    hlavicky.last();
    const QVariant porInv = hlavicky.value(QStringLiteral("PorInv"));

    if (core::ask(
            kTitulek,
            QStringLiteral("Chcete opravdu synchronizovat pořízenou inventuru do otevřené inventury v VTX "
                           "č.") +
                porInv.toString() + QStringLiteral(" ?\n\rPočet položek: ") +
                QString::number(porizeni.recordCount()),
            core::MessageButton::Yes | core::MessageButton::No) != core::MessageButton::Yes)
        return;
    if (!prazdne(hlavicky.value(QStringLiteral("KdoKon"))) ||
        !prazdne(hlavicky.value(QStringLiteral("DatumKonce")))) {
        core::showInformation(kTitulek, QStringLiteral("Nenašla se otevřená inventura!"));
        return;
    }

    db::Dataset radky(*central, db::Catalogue::central().require(QStringLiteral("InvRd")));
    radky.setIndexName(QStringLiteral("byDefault"));
    radky.setFilter(QStringLiteral("[PorInv] = ") + porInv.toString());
    radky.setFiltered(true);
    radky.open();
    // Every captured row once, in order; a row's bookmark stays valid while the rows before it go.
    QList<qint64> zaznamy;
    for (porizeni.first(); !porizeni.eof(); porizeni.next())
        zaznamy << *porizeni.bookmark();
    for (const qint64 zaznam : zaznamy) {
        porizeni.gotoBookmark(zaznam);
        const QString kodMat = porizeni.value(kKodMat).toString();
        try {
            if (zapsatPocet(radky, porInv, porizeni)) {
                porizeni.remove();
                continue;
            }
            core::showInformation(kTitulek, QStringLiteral("Nenašla se položka ") + vUvozovkach(kodMat) +
                                                QStringLiteral(" v inventuře č.") + porInv.toString() +
                                                QStringLiteral(" na skladu ") +
                                                vUvozovkach(porizeni.value(kSklad).toString()));
        } catch (const Error& e) {
            if (e.code() == ErrorCode::LinkLost)
                throw;
            if (radky.state() != db::DatasetState::Browse)
                radky.cancel();
            core::showWarning(kTitulek, kodMat + QStringLiteral(": ") + e.fullMessage());
        }
    }
    porizeni.refresh();
    if (porizeni.isEmpty())
        core::showInformation(kTitulek, QStringLiteral("Inventura v pořádku synchronizována."));
    else
        core::showWarning(kTitulek, QStringLiteral("Nepodařilo se sesynchronizovat všechny položky!\n\rPočet "
                                                   "nesesynchronizovaných položek: ") +
                                        QString::number(porizeni.recordCount()));
}

} // namespace vtx::fieldclient
