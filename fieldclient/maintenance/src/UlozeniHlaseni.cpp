/*
 * Saves a machine report with its photo documents in one transaction and returns the number read
 * back from the posted row. The input checks stand apart: UlozitHlaseni does not call them, so a
 * caller that wants them asks lzeUlozit first. Saving begins by moving the machines dataset to the
 * reported machine, because the report copies fields from whichever row is current there. The
 * photo rows come last, since each one stores the report's number.
 */
#include "vtx/fieldclient/UlozeniHlaseni.h"

#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

#include <QFileInfo>

namespace vtx::fieldclient {

namespace {

// The machine's fields that a report carries along.
const char* const kPoleStroje[] = {"JineEvidCislo",  "BodOdstavky",  "NaklStredisko", "Umisteni",
                                   "JeNastroj",      "Utvar",        "SkMod",         "Riziko",
                                   "Typ1",           "Typ2",         "Typ3",          "Typ4",
                                   "ZodOsobaSafety", "ZodOsobaStroj"};

constexpr int kDelkaZkratky = 30;

} // namespace

// A current row that matches exactly is kept; anything else, such as "ab1" against "AB1", goes
// through the case-insensitive search. On success the cursor stands on the machine.
bool najitStroj(db::Dataset& stroje, const QString& evidCislo) {
    if (!stroje.isActive())
        stroje.open();
    if (stroje.recNo() >= 0 && stroje.value(QStringLiteral("EvidCislo")).toString() == evidCislo)
        return true;
    return stroje.locate({QStringLiteral("EvidCislo")}, {evidCislo}, {.caseInsensitive = true});
}

QString zkratkaHlaseni(const QString& popis) {
    // Shorter text stays whole; a description of 45 characters keeps its first 30.
    return popis.left(kDelkaZkratky);
}

QList<ChybejiciVstup> chybejiciVstupy(const ZapisHlaseni& zapis) {
    QList<ChybejiciVstup> chybi;
    if (zapis.Popis.isEmpty())
        chybi << ChybejiciVstup::Popis;
    if (zapis.TypHlas.isEmpty())
        chybi << ChybejiciVstup::TypHlas;
    if (zapis.EvidCislo.isEmpty())
        chybi << ChybejiciVstup::EvidCislo;
    return chybi;
}

bool lzeUlozit(const ZapisHlaseni& zapis) {
    // A missing Nazev blocks saving although chybejiciVstupy does not list it, so the answer can
    // be false while that list is empty.
    return chybejiciVstupy(zapis).isEmpty() && !zapis.Nazev.isEmpty();
}

std::optional<int> UlozitHlaseni(db::Database& local, db::Dataset& stroje, db::Dataset& hlaseni,
                                 db::Dataset& dokumenty, const ZapisHlaseni& zapis) {
    // An unknown machine ends the call before a transaction begins or a row is added.
    if (!najitStroj(stroje, zapis.EvidCislo))
        return std::nullopt;
    db::TransactionGuard transakce(local);
    if (!hlaseni.isActive())
        hlaseni.open();
    hlaseni.append();
    hlaseni.setValue(QStringLiteral("EvidCislo"), zapis.EvidCislo);
    hlaseni.setValue(QStringLiteral("Nazev"), zapis.Nazev);
    hlaseni.setValue(QStringLiteral("TypHlas"), zapis.TypHlas);
    // Unchecked flags stay unset: the table's default says false.
    if (zapis.JeVystraha)
        hlaseni.setValue(QStringLiteral("JeVystraha"), true);
    if (zapis.JeStop)
        hlaseni.setValue(QStringLiteral("JeStop"), true);
    if (zapis.ProstojOd.isValid())
        hlaseni.setValue(QStringLiteral("ProstojOd"), zapis.ProstojOd);
    hlaseni.setValue(QStringLiteral("Popis"), zapis.Popis);
    hlaseni.setValue(QStringLiteral("ZkratkaHlas"), zkratkaHlaseni(zapis.Popis));
    hlaseni.setValue(QStringLiteral("Kdy"), zapis.Kdy);
    hlaseni.setValue(QStringLiteral("Kdo"), zapis.Kdo);
    for (const char* pole : {"Vyrizeno", "Odsunuto", "Prevzato"})
        hlaseni.setValue(QLatin1String(pole), false);
    for (const char* pole : kPoleStroje)
        hlaseni.setValue(QLatin1String(pole), stroje.value(QLatin1String(pole)));
    hlaseni.post();
    // The number is read after the first post, so storing it in the report's own IDalarmu takes a
    // second edit and post.
    const int porHlas = hlaseni.value(QStringLiteral("PorHlas")).toInt();
    if (zapis.zPrace) {
        hlaseni.edit();
        hlaseni.setValue(QStringLiteral("IDalarmu"), porHlas);
        hlaseni.post();
    }

    for (const QString& cesta : zapis.fotky) {
        if (cesta.isEmpty())
            continue;
        if (!dokumenty.isActive())
            dokumenty.open();
        dokumenty.append();
        dokumenty.setValue(QStringLiteral("PorHlas"), porHlas);
        dokumenty.setValue(QStringLiteral("FileName"), QFileInfo(cesta).fileName());
        dokumenty.setValue(QStringLiteral("FilePath"), cesta);
        dokumenty.setValue(QStringLiteral("FilePopis"), zapis.EvidCislo);
        dokumenty.post();
    }
    dokumenty.close();
    transakce.commit();
    return porHlas;
}

} // namespace vtx::fieldclient
