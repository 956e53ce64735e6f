/*
 * Records what a user does with a pending fault report: postpone it, take it over or give it back.
 * UlozitAkci writes the action as a new m_Hlaseni row that points at the report through IDalarmu
 * and changes the report's row in m_HlaseniVTX, both in one transaction. Such action rows are what
 * cekaAkce looks for, and zakazAkce turns a find into a refusal. UlozitAkci does not repeat this
 * test, so zakazAkce has to be asked before it.
 */
#include "vtx/fieldclient/AkceNevyrizenych.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QFileInfo>

namespace vtx::fieldclient {

namespace {

const QString kKivoVTX = QStringLiteral("KivoVTX");

const db::TableDef& tabulka(const char* name) {
    return db::Catalogue::local().require(QLatin1String(name));
}

QString f(const char* name) {
    return QLatin1String(name);
}

} // namespace

// A match on IDalarmu is not enough: a report written from the work entry refers to itself there,
// so druhAkce has to tell actions from new reports.
bool cekaAkce(db::Database& local, int porHlas) {
    for (const QVariantMap& radek : readRows(local, tabulka("m_Hlaseni"), equals(f("IDalarmu")), {porHlas}))
        if (druhAkce(radek) != AkceHlaseni::NoveHlaseni)
            return true;
    return false;
}

std::optional<int> zakazAkce(db::Database& local, RezimAkce rezim, int porHlas) {
    if (!cekaAkce(local, porHlas))
        return std::nullopt;
    return rezim == RezimAkce::Prevzeti ? 1228 : 1088;
}

// For report 52 a postponement asks ids(1090) + "52?", while a return puts the number between two
// texts and adds no question mark.
QString otazkaAkce(RezimAkce rezim, int porHlas) {
    const QString cislo = QString::number(porHlas);
    switch (rezim) {
    case RezimAkce::Odsunuti:
        return ids(1090) + cislo + QLatin1Char('?');
    case RezimAkce::Prevzeti:
        return ids(1099) + cislo + QLatin1Char('?');
    case RezimAkce::Vraceni:
        break;
    }
    return ids(1106) + cislo + ids(1107);
}

std::optional<int> UlozitAkci(db::Database& local, const TPrihlaseni& uzivatel, int porHlas,
                              const ZapisAkce& zapis) {
    db::TransactionGuard transakce(local);
    const QList<QVariantMap> seznam =
        readRows(local, tabulka("m_HlaseniVTX"), equals(f("PorHlas")), {porHlas});
    if (seznam.isEmpty())
        return std::nullopt;
    const QVariantMap& hlaseni = seznam.first();

    QVariantMap akce{{f("EvidCislo"), hlaseni.value(f("EvidCislo"))}, {f("IDalarmu"), porHlas}};
    if (!zapis.poznamka.isEmpty())
        akce.insert(f("Popis"), zapis.poznamka);
    // Holds the columns to change in m_HlaseniVTX, while `akce` is the new m_Hlaseni row; a column
    // put in one does not reach the other.
    QVariantMap zmena;
    QString popis = hlaseni.value(f("Popis")).toString();
    switch (zapis.rezim) {
    case RezimAkce::Odsunuti:
        if (!zapis.TypRes.isEmpty())
            akce.insert(f("TypRes"), zapis.TypRes);
        akce.insert(f("Odsunuto"), true);
        akce.insert(f("KdyVyr"), zapis.ted);
        akce.insert(f("KdoVyr"), kKivoVTX);
        zmena.insert(f("Odsunuto"), true);
        // The old TypRes comes from the row as read before the update, so the history shows both
        // the old type and the new one.
        popis += radekHistorie(uzivatel, zapis.ted, ids(188), zapis.poznamka) + QLatin1Char('\n') +
                 ids(1094) + hlaseni.value(f("TypRes")).toString() + ids(1095) + zapis.TypRes;
        zmena.insert(f("TypRes"), zapis.TypRes);
        break;
    case RezimAkce::Prevzeti:
        akce.insert(f("Odsunuto"), false);
        akce.insert(f("Prevzato"), true);
        akce.insert(f("Vyrizeno"), true);
        akce.insert(f("KdyPrevzal"), zapis.ted);
        akce.insert(f("KdoPrevzal"), kKivoVTX);
        zmena.insert(f("Prevzato"), true);
        popis += radekHistorie(uzivatel, zapis.ted, ids(219), zapis.poznamka);
        break;
    case RezimAkce::Vraceni:
        akce.insert(f("Odsunuto"), true);
        akce.insert(f("Vyrizeno"), false);
        akce.insert(f("JeVraceno"), true);
        akce.insert(f("KdyVyr"), zapis.ted);
        akce.insert(f("KdoVyr"), kKivoVTX);
        zmena.insert(f("Odsunuto"), true);
        zmena.insert(f("Vyrizeno"), false);
        zmena.insert(f("JeVraceno"), true);
        popis += radekHistorie(uzivatel, zapis.ted, ids(184), zapis.poznamka);
        break;
    }
    zmena.insert(f("Popis"), popis);
    // Inserted before the photos because they carry its number: if report 52 gets action 7, the
    // m_DokumentyHla rows hold PorHlas 7.
    const int porAkce = insertNumbered(local, tabulka("m_Hlaseni"), akce).toInt();
    for (const QString& cesta : zapis.fotky) {
        if (cesta.isEmpty())
            continue;
        db::insertRecord(local, tabulka("m_DokumentyHla"),
                         {{f("PorHlas"), porAkce},
                          {f("FileName"), QFileInfo(cesta).fileName()},
                          {f("FilePath"), cesta},
                          {f("FilePopis"), hlaseni.value(f("EvidCislo"))}});
    }
    updateRows(local, tabulka("m_HlaseniVTX"), zmena, equals(f("PorHlas")), {porHlas});
    transakce.commit();
    return porAkce;
}

} // namespace vtx::fieldclient
