/*
 * Checks the record of a machine's movement and stores it as a numbered row of m_PohNastr in the
 * local database. UlozitPohyb first rejects an incomplete record, then looks the machine up in
 * `stroje`, and completes the entered values with fields of the machine's row. Nothing is written
 * when either step fails.
 */
#include "vtx/fieldclient/ZapisPohybu.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/UlozeniHlaseni.h"

namespace vtx::fieldclient {

// The time, Stav, Popis and PripojenK are not checked, so they may reach the table empty.
QList<ChybejiciPohyb> chybejiciPohyb(const ZapisPohybu& zapis) {
    QList<ChybejiciPohyb> chybi;
    if (!zapis.DatPoh.isValid())
        chybi << ChybejiciPohyb::Datum;
    if (zapis.KodStav.isEmpty())
        chybi << ChybejiciPohyb::KodStav;
    if (zapis.EvidCislo.isEmpty())
        chybi << ChybejiciPohyb::Stroj;
    return chybi;
}

std::optional<qint64> UlozitPohyb(db::Database& local, db::Dataset& stroje, const ZapisPohybu& zapis) {
    if (!chybejiciPohyb(zapis).isEmpty() || !najitStroj(stroje, zapis.EvidCislo))
        return std::nullopt;
    // MinDatCasPoh takes the machine's DatCasPoh as it stands before this movement is inserted.
    QVariantMap radek{
        {QStringLiteral("EvidCislo"), zapis.EvidCislo},
        {QStringLiteral("KodStav"), zapis.KodStav},
        {QStringLiteral("Stav"), zapis.Stav},
        {QStringLiteral("DatPoh"), zapis.DatPoh},
        {QStringLiteral("CasPoh"), zapis.CasPoh},
        {QStringLiteral("KdoPoh"), zapis.Kdo},
        {QStringLiteral("Kdo"), zapis.Kdo},
        {QStringLiteral("Kdy"), zapis.Kdy},
        {QStringLiteral("MinDatCasPoh"), stroje.value(QStringLiteral("DatCasPoh"))},
        {QStringLiteral("Popis"), zapis.Popis},
        {QStringLiteral("PripojenK"), zapis.PripojenK},
    };
    // Copies Typ1 to TypStroje1 and so on up to Typ4, so the row keeps the machine's types as they
    // are now.
    for (int i = 1; i <= 4; ++i)
        radek.insert(QStringLiteral("TypStroje%1").arg(i), stroje.value(QStringLiteral("Typ%1").arg(i)));
    return insertNumbered(local, db::Catalogue::local().require(QStringLiteral("m_PohNastr")), radek)
        .toLongLong();
}

} // namespace vtx::fieldclient
