/*
 * Looks up scanned or typed codes for the stock-taking capture and adds the pieces to it.
 * najitUmisteniSkladu checks a location against the store's own list, and nacistMaterial checks a
 * material against the catalogue and then either adds a row with a count of one or raises an
 * existing one. Both continue with the spelling stored in the tables, not the one entered. The
 * caller supplies the open dataset and the question to the user, and the NacteniMaterialu result
 * tells it what happened.
 */
#include "vtx/fieldclient/PorizeniInventury.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/SkladovyZapis.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

const QString kKodMat = QStringLiteral("KodMat");
const QString kUmisteni = QStringLiteral("Umisteni");
const QString kInvStav = QStringLiteral("InvStav");
const QString kZmenaKdy = QStringLiteral("ZmenaKdy");
const QString kZmenaKdo = QStringLiteral("ZmenaKdo");

QString uvozeny(const QString& kod) {
    return QLatin1Char('\'') + kod + QLatin1Char('\'');
}

// Adds one piece to the current row. The time and the person become those of the latest piece,
// while the location and DatCasZapisu stay as first recorded.
void pricist(db::Dataset& porizeni, const KusInventury& kus) {
    porizeni.edit();
    porizeni.setValue(kInvStav, porizeni.value(kInvStav).toDouble() + 1);
    porizeni.setValue(kZmenaKdy, kus.kdy);
    porizeni.setValue(kZmenaKdo, kus.kdo);
    porizeni.post();
}

} // namespace

std::optional<QString> najitUmisteniSkladu(db::Database& local, const QString& sklad, const QString& kod) {
    // Only the store's own locations: a count at another store's location would be pushed with it.
    db::Dataset umisteni(local, db::Catalogue::local().require(QStringLiteral("m_CisSklUmist")));
    umisteni.setIndexName(QStringLiteral("byDefault"));
    umisteni.setFilter(QStringLiteral("[Sklad] = ") + textFiltru(sklad));
    umisteni.setFiltered(true);
    umisteni.open();
    if (!umisteni.locate({QStringLiteral("Kod")}, {kod}, {.caseInsensitive = true}))
        return std::nullopt;
    // Returns the stored spelling: for a-01 entered and A-01 in the table the result is A-01.
    return umisteni.value(QStringLiteral("Kod")).toString();
}

QString zpravaUmisteniNenalezeno(const QString& kod) {
    return QStringLiteral("Umístění ") + uvozeny(kod) + QLatin1Char(' ') + QStringLiteral("nenalezeno!");
}

NacteniMaterialu nacistMaterial(db::Dataset& porizeni, db::Database& local, const QString& kod,
                                const KusInventury& kus, const std::function<bool(const QString&)>& zeptat) {
    db::Dataset katalog(local, db::Catalogue::local().require(QStringLiteral("m_MatCis")));
    katalog.setIndexName(QStringLiteral("byKodMat"));
    katalog.open();
    // An unknown material ends here, before the capture is touched, so an edit in progress in the
    // grid also stays open.
    if (!katalog.locate({kKodMat}, {kod}, {.caseInsensitive = true}))
        return NacteniMaterialu::Nenalezen;
    const QString kodMat = katalog.value(kKodMat).toString();
    // The search below moves the dataset to another row, so a pending edit has to be posted before
    // it.
    if (porizeni.state() == db::DatasetState::Edit || porizeni.state() == db::DatasetState::Insert)
        porizeni.post(); // a count typed in the grid goes first
    // Searched by material alone, not by location. A material already counted elsewhere is
    // therefore found and leads to the question below, not to a second row.
    if (!porizeni.locate({kKodMat}, {kodMat}, {.caseInsensitive = true})) {
        porizeni.append();
        porizeni.setValue(QStringLiteral("Sklad"), kus.sklad);
        porizeni.setValue(kUmisteni, kus.umisteni);
        porizeni.setValue(kKodMat, kodMat);
        porizeni.setValue(kInvStav, 1.0);
        porizeni.setValue(kZmenaKdy, kus.kdy);
        porizeni.setValue(kZmenaKdo, kus.kdo);
        // Set only when the row is created; later pieces change ZmenaKdy instead.
        porizeni.setValue(QStringLiteral("DatCasZapisu"), kus.kdy);
        porizeni.post();
        // The new row is located again after the post, so that the dataset stands on it when the
        // caller goes on.
        porizeni.locate({kKodMat}, {kodMat}, {.caseInsensitive = true});
        return NacteniMaterialu::Pridan;
    }
    const QString umisteni = porizeni.value(kUmisteni).toString();
    // The question is asked only when the locations differ, ignoring case. A yes adds the piece to
    // the existing location: a row with 3 at A1, met by a scan at B2, becomes 4 at A1. A no leaves
    // the row unchanged.
    if (umisteni.compare(kus.umisteni, Qt::CaseInsensitive) != 0 && !zeptat(otazkaJineUmisteni(umisteni)))
        return NacteniMaterialu::Ponechan;
    pricist(porizeni, kus);
    return NacteniMaterialu::Pricten;
}

QString zpravaMaterialNenalezen(const QString& kod) {
    const QString form = QStringLiteral("TfrmMain");
    return translations::IDS(form, 70) + QLatin1Char(' ') + uvozeny(kod) + QLatin1Char(' ') +
           translations::IDS(form, 597);
}

QString otazkaJineUmisteni(const QString& umisteni) {
    return QStringLiteral("Materiál již v inventuře existuje na jiném umístění [") + umisteni +
           QStringLiteral(".\n\rChcete přičíst další kus do tohoto existujícího umístění?");
}

} // namespace vtx::fieldclient
