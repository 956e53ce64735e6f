/*
 * Transfers finished inventories from m_InvHl and m_InvRd to the central database, row by row. For
 * each row the machine in Stroje is updated and, if the user's ImplOsOpr names an existing
 * maintenance kind, a work record is added to Udrzby as well. SynchInventury walks the finished
 * headers in order, keeps going when a single row fails, and deletes a header once none of its
 * rows remain. Messages go through a callback, so the same code can run with message boxes or
 * without them. A lost link ends the whole run with an exception.
 */
#include "vtx/fieldclient/InventoryPush.h"

#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/fieldclient/MachineLock.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/WorkNumbering.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

QString f(const char* name) {
    return QString::fromLatin1(name);
}

QString ids(int id) {
    return translations::IDS(f("TfrmMain"), id);
}

// A date-time "later than 0": set and after the zero day of the original's dates.
bool pozdejiNezNula(const QVariant& value) {
    // A null or unreadable value becomes an invalid QDateTime and gives false, and so does the
    // zero moment itself; one second later gives true.
    const QDateTime when = value.toDateTime();
    return when.isValid() && when > QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime denZ(const QDateTime& when) {
    return QDateTime(when.date(), QTime(0, 0));
}

// A value as the inventory screens show it for editing.
QString jakoText(const QVariant& value) {
    // A null gives empty text, so the note built from it still shows the label with nothing behind
    // it.
    if (value.isNull())
        return {};
    // The hour has no leading zero, as in 7:05:09.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    return value.toString();
}

// One row of a finished inventory with its header, as the push reads them.
struct RadekInventury {
    // Ties a row to its header because the moment and the note of the work record need both.
    // precist fills it and makes sure that the inventory has an end, on which kdy relies.
    QVariantMap radek;
    QVariantMap hlavicka;

    QString evidCislo() const { return radek.value(f("EvidCislo")).toString(); }
    bool oznacen() const { return pozdejiNezNula(radek.value(f("DatumInv"))); }
    // When the asset was seen: the row's mark, or the end of the inventory for a row never marked.
    QDateTime kdy() const {
        return oznacen() ? radek.value(f("DatumInv")).toDateTime()
                         : hlavicka.value(f("DatumKonce")).toDateTime();
    }

    QString poznamka() const {
        // Labels 1244 to 1249 are each followed by one header field, so the work record can be
        // traced back to its inventory. The row's own Pozn closes the text.
        const auto h = [this](const char* field) { return jakoText(hlavicka.value(f(field))); };
        return ids(1244) + h("PorInv") + QLatin1Char('\n') + ids(1245) + h("EvidCislo") +
               QStringLiteral("] ") + h("Nazev") + QLatin1Char('\n') + ids(1246) + h("DatumInv") +
               QLatin1Char('\n') + ids(1247) + h("KdoInv") + QLatin1Char('\n') + ids(1248) + h("DatumKonce") +
               QLatin1Char('\n') + ids(1249) + h("KdoKon") + QStringLiteral("\n\r") +
               jakoText(radek.value(f("Pozn")));
    }
};

RadekInventury precist(db::Database& local, const QString& key) {
    const QList<QVariantMap> radky = readRows(local, localTable("m_InvRd"), equals(f("PushKey")), {key});
    if (radky.isEmpty())
        throw Error(ErrorCode::NotFound, QStringLiteral("the inventory row to push is no longer in m_InvRd"));
    RadekInventury r{radky.first(), {}};
    // If the header is missing, value(0) yields an empty map. Its DatumKonce then counts as unset,
    // so the check below rejects the row as not finished.
    r.hlavicka =
        readRows(local, localTable("m_InvHl"), equals(f("PorInv")), {r.radek.value(f("PorInv"))}).value(0);
    if (!pozdejiNezNula(r.hlavicka.value(f("DatumKonce"))))
        throw Error(
            ErrorCode::InvalidState,
            QStringLiteral("the inventory %1 is not finished").arg(r.radek.value(f("PorInv")).toString()));
    return r;
}

// What the work record takes from the maintenance kind, and from the machine (its field, the machine's).
const char* const kZDruhu[] = {"TypUdr", "Interval", "Te", "To", "ZodOsoba", "ZodProfese", "RidU"};
const std::pair<const char*, const char*> kZeStroje[] = {{"BodOdstavky", "BodOdstavky"},
                                                         {"Utvar", "Utvar"},
                                                         {"JeNastroj", "JeNastroj"},
                                                         {"RizikoS", "Riziko"},
                                                         {"Typ1S", "Typ1"},
                                                         {"Typ2S", "Typ2"},
                                                         {"Typ3S", "Typ3"},
                                                         {"Typ4S", "Typ4"},
                                                         {"ZodOsobaStroj", "ZodOsobaStroj"},
                                                         {"SkMod", "SkMod"}};

// Nazev is read in addition to the copied fields because the work key is built from it.
QStringList poleDruhu() {
    QStringList pole{f("Nazev")};
    for (const char* field : kZDruhu)
        pole << f(field);
    return pole;
}

// Takes the second name of each pair, since these fields are read from Stroje; the first name is
// used when writing to Udrzby.
QStringList poleStroje() {
    QStringList pole;
    for (const auto& field : kZeStroje)
        pole << f(field.second);
    return pole;
}

// Writes one Udrzby record for the row. The caller must already hold a free key, and both maps
// must have been read with poleDruhu and poleStroje, or the copied fields would be empty.
void zapsatPraci(db::Database& central, const TPrihlaseni& uzivatel, const RadekInventury& r,
                 const QVariantMap& stupen, const QVariantMap& stroj, const KlicUdrzby& klic) {
    const QVariantMap& radek = r.radek;
    const QDateTime kdy = r.kdy();
    // One moment is split over separate date and time fields: 14:20 gives a Datum at midnight and
    // a Zacatek of 14:20. Start and end are equal, so the record has no duration.
    QVariantMap u{{f("Datum"), denZ(kdy)},
                  {f("DatKonec"), denZ(kdy)},
                  {f("Zacatek"), kdy.time()},
                  {f("Konec"), kdy.time()},
                  {f("DruhUdrzby"), klic.DruhUdrzby},
                  {f("ProfPC"), klic.ProfPC},
                  {f("EvidCisloStroje"), klic.EvidCisloStroje},
                  {f("Stupen"), 0},
                  {f("NazevStroje"), radek.value(f("Nazev"))},
                  {f("NaklStredisko"), radek.value(f("NaklStred"))},
                  {f("Umisteni"), radek.value(f("Umisteni"))},
                  {f("Zapsal"), uzivatel.JmenoUIS},
                  {f("NazevModul"), uzivatel.CeleJmeno},
                  {f("CisPracPri"), klic.CisPracPri()},
                  {f("DatumZapisu"), QDateTime::currentDateTime()},
                  // An asset not found is recorded as work not performed.
                  {f("JeNP"), !radek.value(f("JeInv")).toBool()},
                  {f("BoolSAP"), radek.value(f("Vyrazeno")).toBool()},
                  {f("Poznamka"), r.poznamka()},
                  {f("Popis40"), radek.value(f("Pozn")).toString().left(40)}};
    for (const char* field : kZDruhu)
        u.insert(f(field), stupen.value(f(field)));
    // For example, RizikoS in the record receives Riziko of the machine, a copy of its value at
    // the time of the push.
    for (const auto& [pole, zdroj] : kZeStroje)
        u.insert(f(pole), stroj.value(f(zdroj)));
    db::insertRecord(central, centralTable("Udrzby"), u);
}

// The asset's machine row, its fields set in the order the inventory fixes: a later step wins over an
// earlier one for Date01.
void upravitStroj(db::Database& central, const RadekInventury& r) {
    const QVariantMap& radek = r.radek;
    // The changes are gathered in a map and written by one update, so an overwritten Date01 does
    // not reach the database. A row with Vyrazeno, no mark and no JeInv first gets the day of kdy
    // and ends with DatumKonce.
    QVariantMap zmeny;
    if (radek.value(f("Vyrazeno")).toBool()) {
        zmeny.insert(f("JeMimoProvoz"), true);
        zmeny.insert(f("Date01"), denZ(r.kdy()));
    }
    zmeny.insert(f("ZarucniDoba"), radek.value(f("Pocet")));
    // A marked row stores when it was seen in DatumVyroby. A row without a mark has no such
    // moment, so the end of the inventory goes into Date01.
    if (r.oznacen())
        zmeny.insert(f("DatumVyroby"), radek.value(f("DatumInv")));
    else
        zmeny.insert(f("Date01"), r.hlavicka.value(f("DatumKonce")));
    zmeny.insert(f("Str01"), radek.value(f("Umisteni")));
    if (radek.value(f("JeInv")).toBool()) {
        zmeny.insert(f("JeStop"), false);
        // A null of the date-time type empties the field. As the last step it also undoes the date
        // set for a row with Vyrazeno, so a found asset ends without Date01 in either case.
        zmeny.insert(f("Date01"), QVariant(QMetaType::fromType<QDateTime>()));
    } else {
        zmeny.insert(f("JeStop"), true);
    }
    updateRows(central, centralTable("Stroje"), zmeny, equals(f("EvidCislo")), {r.evidCislo()});
}

QString nepodariloSe(const QVariant& porInv, const QString& proc) {
    return ids(1250) + porInv.toString() + QLatin1Char(' ') + ids(1251) + QStringLiteral("\n\r") + proc;
}

} // namespace

// The current message box handler is looked up at the moment of showing, not when this callback is
// made.
ZpravaInventury zpravyVOknech() {
    return [](core::MessageIcon icon, const QString& text) {
        core::MessageBoxes::current().show(icon, QStringLiteral("KivoVTX"), text, core::MessageButton::Ok);
    };
}

// Pushes one row, found by its PushKey, and throws when it has to stay local. The returned result
// names the work record, or the machine's row if no work record was written.
PushResult odeslatRadekInventury(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel,
                                 const QString& key) {
    if (uzivatel.ImplOsOpr.isEmpty())
        throw Error(ErrorCode::InvalidState, ids(760));
    // The row is read and checked before pushRow starts, so an unfinished inventory fails before
    // any central work begins.
    const RadekInventury r = precist(local, key);
    const std::optional<PushResult> pushed =
        pushRow(local, central, f("m_InvRd"), key, [&](PushFiles&) -> std::optional<CentralRow> {
            const QString evidCislo = r.evidCislo();
            // If no maintenance kind has this name, the map is empty. This is not an error: the
            // machine is still updated, just without a work record.
            const QVariantMap stupen = readFields(central, centralTable("StupneUdrzby"), poleDruhu(),
                                                  equals(f("Nazev")), {uzivatel.ImplOsOpr})
                                           .value(0);
            std::optional<KlicUdrzby> klic;
            // Without a kind no work number is needed, so the machine is simply locked before its
            // row is read and changed.
            if (stupen.isEmpty())
                lockMachine(central, evidCislo);
            else
                klic = dalsiKlicPrace(central, evidCislo, stupen.value(f("Nazev")).toString());
            const QList<QVariantMap> stroj = readFields(central, centralTable("Stroje"), poleStroje(),
                                                        equals(f("EvidCislo")), {evidCislo});
            // An asset unknown to Stroje stops the push before anything is written for it.
            if (stroj.isEmpty())
                throw Error(ErrorCode::NotFound, ids(1000) + QLatin1Char(' ') + evidCislo);
            if (klic) {
                // The key must still be free. A used one throws ahead of the insert, so an
                // existing work record is not doubled.
                if (jeZaznamPrace(central, *klic))
                    throw Error(ErrorCode::InvalidState, pouzityPrikaz(*klic));
                zapsatPraci(central, uzivatel, r, stupen, stroj.first(), *klic);
            }
            upravitStroj(central, r);
            if (klic)
                return CentralRow{f("Udrzby"), cisloRadkuPrace(central, *klic)};
            return CentralRow{
                f("Stroje"),
                rowIds(central, centralTable("Stroje"), equals(f("EvidCislo")), {evidCislo}).value(0)};
        });
    // The callback either returns a CentralRow or throws, so the result can be dereferenced.
    return *pushed;
}

VysledekInventury SynchInventury(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel,
                                 bool ZobrazitZpravu, const ZpravaInventury& zprava) {
    VysledekInventury vysledek;
    // Checked here as well as in odeslatRadekInventury, so that the user gets a single warning
    // instead of one for each row.
    if (uzivatel.ImplOsOpr.isEmpty()) {
        zprava(core::MessageIcon::Warning, ids(760));
        return vysledek;
    }
    const db::TableDef& hlavicky = localTable("m_InvHl");
    const db::TableDef& radky = localTable("m_InvRd");
    try {
        const QList<QVariantMap> ukoncene =
            readRows(local, hlavicky, db::SqlDialect::quote(f("DatumKonce")) + QStringLiteral(" IS NOT NULL"),
                     {}, {f("PorInv")});
        vysledek.ukoncenych = int(ukoncene.size());
        if (ukoncene.isEmpty())
            return vysledek;
        // This has to precede the reading of the rows, because odeslatRadekInventury finds a row
        // by its PushKey.
        pushKeys(local, radky.name, {f("PorInv"), f("EvidCislo")}); // rows of an older working copy
        for (const QVariantMap& hlavicka : ukoncene) {
            const QVariant porInv = hlavicka.value(f("PorInv"));
            for (const QVariantMap& radek :
                 readRows(local, radky, equals(f("PorInv")), {porInv}, {f("EvidCislo")})) {
                // The inner handler keeps one bad row from stopping the rest. With three rows and
                // one failure, odeslanych is 2, zustalo is 1, and the failed row's error is shown.
                try {
                    odeslatRadekInventury(local, central, uzivatel, radek.value(f("PushKey")).toString());
                    ++vysledek.odeslanych;
                } catch (const std::exception& e) {
                    // A lost link would fail every remaining row too, so it goes to the outer
                    // handler, which shows text 1255 and throws it on.
                    if (JeChyba11276(e))
                        throw;
                    ++vysledek.zustalo;
                    vysledek.posledniChyba = errorText(e);
                    zprava(core::MessageIcon::Warning, nepodariloSe(porInv, vysledek.posledniChyba));
                }
            }
            // The rows are read again rather than counted, so the header goes just when nothing is
            // left locally. A row that failed keeps its header, and precist finds the end date
            // there on the next run.
            if (readRows(local, radky, equals(f("PorInv")), {porInv}).isEmpty()) {
                db::TransactionGuard smazani(local);
                deleteRows(local, hlavicky, equals(f("PorInv")), {porInv});
                smazani.commit();
            }
        }
    } catch (const std::exception& e) {
        zprava(core::MessageIcon::Warning, ids(1255) + QStringLiteral("\n\r") + errorText(e));
        // Other errors outside a single row end the run quietly after the warning, and the caller
        // gets the counts reached so far.
        if (JeChyba11276(e))
            throw;
        return vysledek;
    }
    // The success text depends on at least one row having gone, so it can follow warnings about
    // rows that stayed.
    if (ZobrazitZpravu && vysledek.odeslanych > 0)
        zprava(core::MessageIcon::Information, ids(1253));
    return vysledek;
}

} // namespace vtx::fieldclient
