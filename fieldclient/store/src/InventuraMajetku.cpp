/*
 * Keeps asset inventories in the local tables m_InvHl (headers) and m_InvRd (rows), tied together
 * by PorInv. Starting one copies a subtree of the machine tree into a new header and its rows:
 * UzlyPodstromu gives the record numbers, StartInventury turns them into rows. Later calls work on
 * the current row of a dataset, so a row has to be located before it is marked. An inventory
 * counts as unfinished as long as DatumKonce is null, and setting that date is what finishes it.
 */
#include "vtx/fieldclient/InventuraMajetku.h"

#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/TransactionScope.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/StromStroju.h"
#include "vtx/fieldclient/UlozeniHlaseni.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

const QString kEvidCislo = QStringLiteral("EvidCislo");
const QString kPorInv = QStringLiteral("PorInv");
const QString kJeInv = QStringLiteral("JeInv");

const db::TableDef& tabulka(const char* jmeno) {
    return db::Catalogue::local().require(QLatin1String(jmeno));
}

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

// An empty text stays unset, as a missing value does.
QVariant neprazdne(const QVariant& hodnota) {
    return hodnota.isNull() || hodnota.toString().isEmpty() ? QVariant() : hodnota;
}

// The condition goes into the SQL text unbound, directly after the quoted DatumKonce, so it has to
// be a fixed piece of SQL such as "IS NULL".
int pocetHlavicek(db::Database& local, const char* podminka) {
    QSqlQuery q =
        local.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 %3")
                       .arg(db::SqlDialect::quote(QStringLiteral("m_InvHl")),
                            db::SqlDialect::quote(QStringLiteral("DatumKonce")), QLatin1String(podminka)));
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

// Counts the nodes below uzel without uzel itself, by adding up the child counts. For a node with
// children B and C, where B has one child D, it adds 2, 1, 0 and 0 and returns 3, one less than
// the length of the list UzlyPodstromu gives.
int PocetUzluPodstromu(const StromStroju& strom, const QModelIndex& uzel) {
    int pocet = 0;
    QList<QModelIndex> cekajici{uzel};
    while (!cekajici.isEmpty()) {
        const QModelIndex u = cekajici.takeLast();
        const int deti = strom.rowCount(u);
        pocet += deti;
        for (int i = 0; i < deti; ++i)
            cekajici << strom.index(i, 0, u);
    }
    return pocet;
}

// Returns the node first and then its descendants, each parent before its children; StartInventury
// relies on the first entry being the office. With A over B and C, and D under B, the stack yields
// A, B, D, C. A record number without a node in the tree gives an empty list, which StartInventury
// refuses.
QList<int> UzlyPodstromu(const StromStroju& strom, int recNo) {
    QList<int> uzly;
    QList<QModelIndex> cekajici{strom.indexOf(recNo)};
    if (!cekajici.first().isValid())
        return uzly;
    while (!cekajici.isEmpty()) {
        const QModelIndex u = cekajici.takeLast();
        uzly << strom.recNo(u);
        // Children go on the stack last first, so that the first child comes out next.
        for (int i = strom.rowCount(u) - 1; i >= 0; --i)
            cekajici << strom.index(i, 0, u);
    }
    return uzly;
}

qint64 StartInventury(db::Database& local, const db::Dataset& stroje, const QList<int>& uzly,
                      const QDateTime& kdy, const QString& kdo,
                      const std::function<void(int pozice)>& prubeh) {
    if (uzly.isEmpty())
        throw Error(ErrorCode::InvalidState, QStringLiteral("an inventory needs an office"));
    // Five fields of the visible rows in a few batches: cheaper than whole rows one by one.
    const QList<QVariantList> viditelne =
        stroje.visibleValues({kEvidCislo, QStringLiteral("Nazev"), QStringLiteral("NaklStredisko"),
                              QStringLiteral("Umisteni"), QStringLiteral("ZarucniDoba")});
    QList<QVariantList> hodnoty;
    hodnoty.reserve(uzly.size());
    // The record numbers serve as zero-based positions among the visible rows, so stroje must
    // still have the filter and order from which the tree took them.
    for (int recNo : uzly)
        hodnoty << viditelne.at(recNo);
    // Header and rows share one transaction, committed only after the last row.
    db::TransactionScope transakce(local);
    // The header goes first because its insertion yields the PorInv that the rows carry. It takes
    // number and name from the first node, which exists because an empty list was refused above.
    const QVariant porInv = insertNumbered(local, tabulka("m_InvHl"),
                                           {{QStringLiteral("DatumInv"), kdy},
                                            {QStringLiteral("KdoInv"), kdo},
                                            {kEvidCislo, hodnoty[0][0]},
                                            {QStringLiteral("Nazev"), hodnoty[0][1]}});
    db::RowInserter radky(local, tabulka("m_InvRd"),
                          {kPorInv, kEvidCislo, QStringLiteral("Nazev"), QStringLiteral("NaklStred"),
                           QStringLiteral("Umisteni"), QStringLiteral("Pocet"), kJeInv,
                           QStringLiteral("Vyrazeno")});
    for (int pozice = 0; pozice < hodnoty.size(); ++pozice) {
        const QVariantList& uzel = hodnoty[pozice];
        // The values follow the column list given to the inserter, so both must change together.
        // Pocet receives the value read from ZarucniDoba, and JeInv starts as false until the
        // asset is found.
        radky.insert(
            {porInv, uzel[0], uzel[1], neprazdne(uzel[2]), neprazdne(uzel[3]), uzel[4], false, false});
        // The first node is not reported, so the positions run from 1 to the number of
        // descendants, the same figure PocetUzluPodstromu gives as a total.
        if (pozice > 0 && prubeh)
            prubeh(pozice);
    }
    // Has to come before the commit, so that the inserter completes its work inside the
    // transaction.
    radky.finish();
    transakce.commit();
    return porInv.toLongLong();
}

// The order matters: the count of unfinished inventories comes first, then that of the finished
// ones.
PoctyInventur spocitatInventury(db::Database& local) {
    return {pocetHlavicek(local, "IS NULL"), pocetHlavicek(local, "IS NOT NULL")};
}

// One line, as a menu button has room for one.
static QString titulekSPoctem(int id, int pocet) {
    return ids(id) + QStringLiteral(" (") + QString::number(pocet) + QLatin1Char(')');
}

QString titulekNeukoncenych(int pocet) {
    return titulekSPoctem(1270, pocet);
}

QString titulekUkoncenych(int pocet) {
    return titulekSPoctem(1272, pocet);
}

// The values are read from the current row, so this depends on najitStroj having placed the cursor
// on the machine; the cursor of stroje is left there.
std::optional<StrojInventury> strojInventury(db::Dataset& stroje, const QString& evidCislo) {
    if (!najitStroj(stroje, evidCislo))
        return std::nullopt;
    return StrojInventury{
        stroje.value(kEvidCislo).toString(), stroje.value(QStringLiteral("Nazev")).toString(),
        stroje.value(QStringLiteral("NaklStredisko")).toString(),
        stroje.value(QStringLiteral("Umisteni")).toString(), stroje.value(QStringLiteral("ZarucniDoba"))};
}

// Ignores case and, when it succeeds, leaves the cursor on the row, ready for oznacitNalezeny. A
// closed dataset counts as not found.
bool najitRadek(db::Dataset& radky, const QString& evidCislo) {
    return radky.isActive() && radky.locate({kEvidCislo}, {evidCislo}, {.caseInsensitive = true});
}

// Changes the current row, so najitRadek must have succeeded first. Marking a row a second time
// leaves it marked.
void oznacitNalezeny(db::Dataset& radky) {
    radky.edit();
    radky.setValue(kJeInv, true);
    radky.post();
}

// Unlike the rows made at the start, an added one is marked as found at once. Empty cost centre
// and location stay unset, matching what neprazdne does there.
void pridatRadek(db::Dataset& radky, const StrojInventury& stroj) {
    radky.append();
    radky.setValue(kEvidCislo, stroj.EvidCislo);
    radky.setValue(QStringLiteral("Nazev"), stroj.Nazev);
    if (!stroj.NaklStredisko.isEmpty())
        radky.setValue(QStringLiteral("NaklStred"), stroj.NaklStredisko);
    if (!stroj.Umisteni.isEmpty())
        radky.setValue(QStringLiteral("Umisteni"), stroj.Umisteni);
    radky.setValue(kJeInv, true);
    radky.setValue(QStringLiteral("Pocet"), stroj.ZarucniDoba);
    radky.post();
}

// Works on the current header. The end date moves the inventory from the first count of
// spocitatInventury to the second.
void UkoncitInventuru(db::Dataset& hlavicky, const QDateTime& kdy, const QString& kdo) {
    hlavicky.edit();
    hlavicky.setValue(QStringLiteral("DatumKonce"), kdy);
    hlavicky.setValue(QStringLiteral("KdoKon"), kdo);
    hlavicky.post();
}

int pocetRadku(db::Database& local, qint64 porInv) {
    QSqlQuery q = local.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ")
                                     .arg(db::SqlDialect::quote(QStringLiteral("m_InvRd"))) +
                                 equals(kPorInv),
                             {porInv});
    return q.next() ? q.value(0).toInt() : 0;
}

// Rows and header are deleted in one transaction, the rows first, so that none is left pointing to
// a header that is gone.
void VymazatInventuru(db::Database& local, qint64 porInv) {
    db::TransactionScope transakce(local);
    deleteRows(local, tabulka("m_InvRd"), equals(kPorInv), {porInv});
    deleteRows(local, tabulka("m_InvHl"), equals(kPorInv), {porInv});
    transakce.commit();
}

} // namespace vtx::fieldclient
