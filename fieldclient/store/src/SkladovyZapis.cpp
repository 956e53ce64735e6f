/*
 * Holds the rules for entering a stock document and saving it locally. The document kind decides
 * the mark, the quantity column and which fields a line carries, and the helper functions keep
 * these choices in one place. A document is filled through pridatMaterial, tested with chybiZaklad
 * and odmitnutiZapisu, and written by UlozitSkladovyDoklad. The last does not repeat the tests, so
 * they have to come first.
 */
#include "vtx/fieldclient/SkladovyZapis.h"

#include "vtx/db/Currency.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"

namespace vtx::fieldclient {

namespace {

const QString kKodPol = QStringLiteral("KodPol");
const QString kFakCena = QStringLiteral("FakCena");
const QString kUmisteni = QStringLiteral("Umisteni");
const QString kUmisteniKam = QStringLiteral("UmisteniKam");
const QString kTitulekNuloveCeny = QStringLiteral("VORTANEX");

// Receipts and transfers record a location on the line; an issue does not.
bool maUmisteni(StockDocumentKind druh) {
    return druh != StockDocumentKind::Issue;
}

// Leaves the field out of the record altogether when the text is empty, so no empty string is
// written to the column.
void nastavitNeprazdne(QVariantMap& hodnoty, const QString& pole, const QString& hodnota) {
    if (!hodnota.isEmpty())
        hodnoty.insert(pole, hodnota);
}

} // namespace

QString znDokladu(StockDocumentKind druh) {
    switch (druh) {
    case StockDocumentKind::Receipt:
        return QStringLiteral("P");
    case StockDocumentKind::Issue:
        return QStringLiteral("V");
    // Transfers fall here, as does any kind added later without a case of its own.
    default:
        return QStringLiteral("M");
    }
}

// Each kind keeps its quantity in a column of its own, so code that reads or writes a quantity
// must ask here for the name.
QString poleMnozstvi(StockDocumentKind druh) {
    switch (druh) {
    case StockDocumentKind::Receipt:
        return QStringLiteral("Prijem");
    case StockDocumentKind::Issue:
        return QStringLiteral("Vydej");
    default:
        return QStringLiteral("Prevod");
    }
}

QString textFiltru(const QString& hodnota) {
    QString text = hodnota;
    // Doubling the quote keeps it part of the text instead of ending the literal: a'b becomes
    // 'a''b'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

void pridatMaterial(db::Dataset& radky, StockDocumentKind druh, const QString& kodPol,
                    const QString& umisteniKatalogu) {
    const QString mnozstvi = poleMnozstvi(druh);
    // A material already on the document gets one more piece on its line, and the line's location
    // is not changed. Adding the same code three times gives one line with 3, not three lines.
    if (radky.locate({kKodPol}, {kodPol})) {
        radky.edit();
        radky.setValue(mnozstvi, radky.value(mnozstvi).toDouble() + 1);
    } else {
        radky.append();
        radky.setValue(kKodPol, kodPol);
        radky.setValue(mnozstvi, 1.0);
        // The catalogue's location is only a starting value for a new line, and only for kinds
        // that record one.
        if (maUmisteni(druh) && !umisteniKatalogu.isEmpty())
            radky.setValue(kUmisteni, umisteniKatalogu);
    }
    radky.post();
}

bool chybiZaklad(const HlavickaZapisu& hlavicka, const db::Dataset& radky) {
    // Something basic is missing when there are no lines, no store or no document type, or when a
    // transfer has no target store.
    return radky.isEmpty() || hlavicka.Sklad.isEmpty() || hlavicka.DrP.isEmpty() ||
           (hlavicka.druh == StockDocumentKind::Transfer && hlavicka.SklKam.isEmpty());
}

// An empty optional means the document may be saved. A filled one refuses it, with the text and
// title to show; both are empty when the user has just answered no, as there is nothing more to
// tell.
std::optional<OdmitnutiZapisu> odmitnutiZapisu(const HlavickaZapisu& hlavicka, db::Dataset& radky,
                                               const TPrihlaseni& uzivatel,
                                               const std::function<bool(const QString&)>& prestoZafixovat) {
    const QString program = QStringLiteral("KivoVTX");
    if (hlavicka.druh == StockDocumentKind::Transfer && hlavicka.SklKam == hlavicka.Sklad)
        return OdmitnutiZapisu{QStringLiteral("Kam = Odkud !!!"), program};
    const OdmitnutiZapisu nulaNeboMene{QStringLiteral("<=0 !!!"), program};
    const QString mnozstvi = poleMnozstvi(hlavicka.druh);
    // A refusal returns from inside the loop, so the dataset stays on the line that caused it.
    for (radky.first(); !radky.eof(); radky.next()) {
        if (radky.value(mnozstvi).toDouble() <= 0)
            return nulaNeboMene;
        // Prices are tested on receipts only; for other kinds a positive quantity is enough.
        if (hlavicka.druh != StockDocumentKind::Receipt)
            continue;
        // The sign is tested on the scaled value of the currency, without going through floating
        // point.
        const db::Currency cena = radky.value(kFakCena).value<db::Currency>();
        if (cena.scaled() < 0)
            return nulaNeboMene;
        if (cena.scaled() > 0)
            continue;
        // A zero price has three outcomes: refused when the user may not enter it, asked about
        // when the user is to be warned, and accepted silently otherwise. The question comes for
        // each such line, so two lines with a zero price ask twice.
        if (!uzivatel.LzeNulCenyPrij)
            return OdmitnutiZapisu{QStringLiteral("Nulová cena!"), kTitulekNuloveCeny};
        if (uzivatel.JeUpozorNulCenyPrij &&
            !prestoZafixovat(QStringLiteral("Nulová cena! Přesto zafixovat?")))
            return OdmitnutiZapisu{};
    }
    return std::nullopt;
}

qint64 UlozitSkladovyDoklad(db::Database& local, const HlavickaZapisu& hlavicka, db::Dataset& radky) {
    const db::Catalogue& katalog = db::Catalogue::local();
    const QString zn = znDokladu(hlavicka.druh);
    const bool prijemka = hlavicka.druh == StockDocumentKind::Receipt;
    const bool prevodka = hlavicka.druh == StockDocumentKind::Transfer;

    // The header and its lines are written in one transaction. An exception on any line leaves
    // before the commit, so no header is kept without its full set of lines.
    db::TransactionGuard transakce(local);
    db::Dataset doklady(local, katalog.require(QStringLiteral("m_SklDokH")));
    doklady.setIndexName(QStringLiteral("byCDokl"));
    doklady.open();
    doklady.append();
    doklady.setValue(QStringLiteral("Zn"), zn);
    doklady.setValue(QStringLiteral("DrP"), hlavicka.DrP);
    doklady.setValue(QStringLiteral("Sklad"), hlavicka.Sklad);
    // The header's fields depend on the kind: only a transfer has a target store, only a receipt
    // has VS, and NaklStred belongs to receipts and issues.
    if (prevodka)
        doklady.setValue(QStringLiteral("SklKam"), hlavicka.SklKam);
    doklady.setValue(QStringLiteral("DatumPoh"), hlavicka.DatumPoh);
    doklady.setValue(QStringLiteral("Zapsal"), hlavicka.Zapsal);
    if (!prevodka)
        doklady.setValue(QStringLiteral("NaklStred"), hlavicka.NaklStred);
    if (prijemka)
        doklady.setValue(QStringLiteral("VS"), hlavicka.VS);
    doklady.post();
    // The number is not set above; it is read from the posted header, and must be known before the
    // lines because each one carries it.
    const qint64 cDokl = doklady.value(QStringLiteral("CDokl")).toLongLong();

    const QString mnozstvi = poleMnozstvi(hlavicka.druh);
    int por = 0;
    for (radky.first(); !radky.eof(); radky.next()) {
        // Each line repeats the header's mark, store, document type and date. The quantity goes
        // under the kind's own column: the first line of a transfer of 3 pieces has Prevod 3 and
        // Por 1.
        QVariantMap radek{{QStringLiteral("CDokl"), cDokl},
                          {QStringLiteral("Zn"), zn},
                          {QStringLiteral("Sklad"), hlavicka.Sklad},
                          {QStringLiteral("DrP"), hlavicka.DrP},
                          {QStringLiteral("DatumPoh"), hlavicka.DatumPoh},
                          {kKodPol, radky.value(kKodPol)},
                          {mnozstvi, radky.value(mnozstvi)},
                          // the order the lines were entered in, which the rows' index keeps
                          {QStringLiteral("Por"), ++por}};
        if (prijemka)
            radek.insert(kFakCena, radky.value(kFakCena));
        if (prevodka)
            radek.insert(QStringLiteral("SklKam"), hlavicka.SklKam);
        else
            nastavitNeprazdne(radek, QStringLiteral("NaklStred"), hlavicka.NaklStred);
        // Optional texts are added only when filled in, and the target location only for a
        // transfer.
        if (maUmisteni(hlavicka.druh))
            nastavitNeprazdne(radek, kUmisteni, radky.value(kUmisteni).toString());
        if (prevodka)
            nastavitNeprazdne(radek, kUmisteniKam, radky.value(kUmisteniKam).toString());
        db::insertRecord(local, katalog.require(QStringLiteral("m_SklDokR")), radek);
    }
    transakce.commit();
    return cDokl;
}

} // namespace vtx::fieldclient
