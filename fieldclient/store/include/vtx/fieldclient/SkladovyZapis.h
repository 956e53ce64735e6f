#pragma once

#include "vtx/core/StockQuantity.h"
#include "vtx/fieldclient/Prihlaseni.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::fieldclient {

using core::StockDocumentKind;

// "P", "V" or "M".
QString znDokladu(StockDocumentKind druh);
// The line field that holds the quantity: Prijem, Vydej or Prevod.
QString poleMnozstvi(StockDocumentKind druh);

// A value as a filter expression's text constant: in single quotes, a quote inside doubled.
QString textFiltru(const QString& hodnota);

// A material read or picked on a document screen: a line that holds it grows by 1, otherwise a new line with
// 1 and, for receipts and transfers, the catalogue's usual location of the material (empty: none). The lines'
// cursor stays on the line.
void pridatMaterial(db::Dataset& radky, StockDocumentKind druh, const QString& kodPol,
                    const QString& umisteniKatalogu);

// The header of a document being entered, as the screen's controls hold it.
struct HlavickaZapisu {
    StockDocumentKind druh = StockDocumentKind::Receipt;
    QString Sklad; // the store; the source store of a transfer
    QString SklKam;
    QString DrP;
    QString NaklStred;
    QString VS;
    QString Zapsal;
    QDateTime DatumPoh;
};

// Why the lines cannot be saved: the message and its caption.
struct OdmitnutiZapisu {
    QString text;
    QString titulek;
};

// Nothing to save, silently: no lines, no store (a transfer: either store) or no movement kind.
bool chybiZaklad(const HlavickaZapisu& hlavicka, const db::Dataset& radky);
// The first refusal of the lines, in their order (equal transfer stores first); nothing when they may be
// saved; an empty text when the user's answer stopped the save. prestoZafixovat asks whether a zero receipt
// price is taken all the same, for users who may receive at zero price with the warning on. Moves the lines'
// cursor.
std::optional<OdmitnutiZapisu>
odmitnutiZapisu(const HlavickaZapisu& hlavicka, db::Dataset& radky, const TPrihlaseni& uzivatel,
                const std::function<bool(const QString& otazka)>& prestoZafixovat);

// Writes the local document, m_SklDokH with its m_SklDokR rows, in one local transaction; its local CDokl.
qint64 UlozitSkladovyDoklad(db::Database& local, const HlavickaZapisu& hlavicka, db::Dataset& radky);

} // namespace vtx::fieldclient
