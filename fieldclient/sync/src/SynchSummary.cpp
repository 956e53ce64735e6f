/*
 * Counts the rows still waiting in the terminal's local tables and returns them as labelled lines.
 * Each line gets its number from pocetRadku, which opens the table through its own dataset,
 * filtered by a text expression, by a function or not at all. Lines with a zero count are dropped
 * at the end, so an empty list means nothing is waiting.
 */
#include "vtx/fieldclient/SynchSummary.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

int pocetRadku(db::Database& local, const QString& table, const QString& filter = {},
               db::Dataset::RecordFilter recordFilter = {}) {
    db::Dataset rows(local, db::Catalogue::local().require(table));
    // Worked out before recordFilter is moved away below, as a moved-from function can no longer
    // be tested for being set.
    const bool filtered = !filter.isEmpty() || recordFilter;
    if (!filter.isEmpty())
        rows.setFilter(filter);
    if (recordFilter)
        rows.setRecordFilter(std::move(recordFilter));
    rows.setFiltered(filtered);
    rows.open();
    return rows.recordCount();
}

} // namespace

QList<NesynchronizovanaPolozka> nesynchronizovanePolozky(db::Database& local, bool jenInventura) {
    const auto ids = [](int id) {
        return translations::IDS(QStringLiteral("TfrmMain"), id) + QStringLiteral(": ");
    };
    QList<NesynchronizovanaPolozka> polozky = {
        {ids(45), pocetRadku(local, QStringLiteral("m_Hlaseni"))},
        // Finished work only: interrupted work stays on the terminal until it is finished.
        {ids(46),
         pocetRadku(local, QStringLiteral("m_Udrzby"), {},
                    [](const db::Dataset& row) { return !row.value(QStringLiteral("JeNP")).toBool(); })},
        {ids(47), pocetRadku(local, QStringLiteral("m_DenikDg"))},
        {ids(48), pocetRadku(local, QStringLiteral("m_PohNastr"))},
        {ids(49), pocetRadku(local, QStringLiteral("m_SklDokH"), QStringLiteral("[Zn] = 'V'"))},
        {QStringLiteral("Příjemky: "),
         pocetRadku(local, QStringLiteral("m_SklDokH"), QStringLiteral("[Zn] = 'P'"))},
        {QStringLiteral("Převodky: "),
         pocetRadku(local, QStringLiteral("m_SklDokH"), QStringLiteral("[Zn] = 'M'"))},
    };
    // Added to the lines above, not put in their place. Only inventories with an end date count:
    // three finished and one open give 3.
    if (jenInventura)
        polozky.append(
            {ids(51), pocetRadku(local, QStringLiteral("m_InvHl"), QStringLiteral("[DatumKonce] <> null"))});
    polozky.removeIf([](const NesynchronizovanaPolozka& p) { return p.pocet == 0; });
    return polozky;
}

} // namespace vtx::fieldclient
