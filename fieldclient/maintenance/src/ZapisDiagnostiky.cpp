/*
 * Gathers the diagnostics of one machine, checks a reading entered for one of them and stores it
 * as a numbered row in the local database. The `hlavni` flag of the chosen diagnostic decides the
 * table: m_DenikDg for the machine's own, m_DGoOdecty for one from the points dataset. The reading
 * type decides which of the two value columns is filled. UlozitOdecet runs chybejiciOdecet itself,
 * so an incomplete reading is not written.
 */
#include "vtx/fieldclient/ZapisDiagnostiky.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/UlozeniHlaseni.h"

namespace vtx::fieldclient {

namespace {

const QString kStav = QStringLiteral("Stav");
const QString kNapocet = QStringLiteral("Napocet");

QString text(const db::Dataset& ds, const char* field) {
    return ds.value(QLatin1String(field)).toString();
}

} // namespace

// Reads the machine from the current row of `stroje`, so the caller must position it first. The
// machine's own diagnostic, if any, comes first in the list. An entry needs both a name and a
// type.
QList<DiagnostikaStroje> diagnostikyStroje(const db::Dataset& stroje, db::Dataset& body) {
    QList<DiagnostikaStroje> seznam;
    const QString evidCislo = text(stroje, "EvidCislo");
    const QString hlavni = text(stroje, "Diagnostika");
    const QString hlavniTyp = text(stroje, "TypOdectu");
    if (!hlavni.isEmpty() && !hlavniTyp.isEmpty())
        seznam.append({hlavni, hlavniTyp, true});
    if (!body.isActive())
        body.open();
    // The whole dataset is walked, which moves its cursor and leaves it at the end.
    for (body.first(); !body.eof(); body.next()) {
        if (text(body, "EvidCislo").compare(evidCislo, Qt::CaseInsensitive) != 0)
            continue;
        const QString nazev = text(body, "Diagnostika");
        const QString typ = text(body, "TypOdectu");
        if (!nazev.isEmpty() && !typ.isEmpty())
            seznam.append({nazev, typ, false});
    }
    return seznam;
}

// The type is the text in the last pair of brackets, in any case: "Motor [1] [stav]" has od = 10
// and po = 15, so mid(11, 4) gives "stav" and the result is Stav. Other text, or no brackets,
// gives Napocet. An empty item stays empty, which chybejiciOdecet reports as a missing type.
QString typOdectuPolozky(const QString& polozka) {
    if (polozka.isEmpty())
        return {};
    const qsizetype od = polozka.lastIndexOf(QLatin1Char('['));
    const qsizetype po = polozka.lastIndexOf(QLatin1Char(']'));
    const QString typ = od >= 0 && po > od ? polozka.mid(od + 1, po - od - 1) : QString();
    return typ.toUpper() == QStringLiteral("STAV") ? kStav : kNapocet;
}

QList<ChybejiciOdecet> chybejiciOdecet(const ZapisOdectu& zapis) {
    QList<ChybejiciOdecet> chybi;
    if (!zapis.DatOdectu.isValid())
        chybi << ChybejiciOdecet::Datum;
    // Only the value that belongs to the type is required, and zero or a negative number counts as
    // missing.
    if (zapis.TypOdectu == kStav && !(zapis.Stav > 0))
        chybi << ChybejiciOdecet::Stav;
    if (zapis.TypOdectu == kNapocet && !(zapis.Davka > 0))
        chybi << ChybejiciOdecet::Davka;
    if (zapis.TypOdectu.isEmpty())
        chybi << ChybejiciOdecet::TypOdectu;
    if (!zapis.diagnostika)
        chybi << ChybejiciOdecet::Diagnostika;
    if (zapis.EvidCislo.isEmpty())
        chybi << ChybejiciOdecet::Stroj;
    return chybi;
}

std::optional<UlozenyOdecet> UlozitOdecet(db::Database& local, db::Dataset& stroje,
                                          const ZapisOdectu& zapis) {
    // The completeness check must come first: it guarantees that `zapis.diagnostika` is set before
    // it is dereferenced below.
    if (!chybejiciOdecet(zapis).isEmpty() || !najitStroj(stroje, zapis.EvidCislo))
        return std::nullopt;
    const bool stav = zapis.TypOdectu == kStav;
    // The column of the other type is stored as 0.0, even if `zapis` holds a value for it.
    QVariantMap radek{
        {QStringLiteral("EvidCislo"), text(stroje, "EvidCislo")},
        {QStringLiteral("TypOdectu"), zapis.TypOdectu},
        {QStringLiteral("StavDg"), stav ? zapis.Stav : 0.0},
        {QStringLiteral("DavkaDg"), stav ? 0.0 : zapis.Davka},
        {QStringLiteral("DatOdectu"), zapis.DatOdectu},
        {QStringLiteral("CasOdectu"), zapis.CasOdectu},
        {QStringLiteral("Kdo"), zapis.Kdo},
        {QStringLiteral("Kdy"), zapis.Kdy},
    };
    const bool bod = !zapis.diagnostika->hlavni;
    if (bod)
        radek.insert(QStringLiteral("Diagnostika"), zapis.diagnostika->Diagnostika);
    else
        radek.insert(QStringLiteral("JineEvCis"), text(stroje, "JineEvidCislo"));
    const db::TableDef& tabulka =
        db::Catalogue::local().require(bod ? QStringLiteral("m_DGoOdecty") : QStringLiteral("m_DenikDg"));
    // The number is returned with `bod`, since it has a meaning only together with the table it
    // was given in.
    return UlozenyOdecet{bod, insertNumbered(local, tabulka, radek).toLongLong()};
}

} // namespace vtx::fieldclient
