/*
 * Decides which stores a user sees and whether a change in the two local document grids may go
 * through. The post and remove methods all pass through changeUnderRule, which opens a
 * transaction, compares the shown rows with the stored ones, asks the matching Before rule and
 * only then changes and commits. The grids must be bound to a local database first, as local_ is
 * dereferenced without a test.
 */
#include "vtx/core/StockCalcFields.h"
#include "vtx/core/StockDocumentChecks.h"
#include "vtx/core/StoreRights.h"
#include "vtx/db/Database.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/fieldclient/TDMsklad.h"

#include <QSqlQuery>

namespace vtx::fieldclient {

namespace {

// The owner is the name in the header's Zapsal. Row rules pass the header as well, because
// ownership belongs to the whole document.
core::StockCheck ownerCheck(const db::Dataset& header, const TPrihlaseni& prihlaseni) {
    return core::checkDocumentOwner(header.value(QStringLiteral("Zapsal")).toString(), prihlaseni.JmenoUIS);
}

// A refused edit is cancelled before the user is told.
bool concludeEdit(db::Dataset& dataset, const core::StockCheck& check) {
    if (!check.accepted)
        dataset.cancel();
    return core::showStockCheck(check);
}

// Whether the row stored under the dataset's current row id still has the values the dataset shows in
// `identity`. A list read earlier may show a row that a posting took away since, and SQLite gives the row id
// of the last row to the next one written (a repair's issue slip, for one).
bool shownRowStored(db::Database& local, const db::Dataset& dataset, const QStringList& identity) {
    // Without a bookmark there is no row id to look up, so the row counts as not stored.
    const std::optional<qint64> id = dataset.bookmark();
    if (!id)
        return false;
    QStringList columns;
    for (const QString& field : identity)
        columns << db::SqlDialect::quote(field);
    QSqlQuery stored =
        local.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                       .arg(columns.join(QStringLiteral(", ")), db::SqlDialect::quote(dataset.table().name),
                            db::SqlDialect::quote(local.dialect().rowIdColumn())),
                   {*id});
    if (!stored.next())
        return false;
    // Values are compared as text, so a null and an empty string count as equal. One difference is
    // enough to treat the row as another one.
    for (qsizetype i = 0; i < identity.size(); ++i)
        if (stored.value(int(i)).toString() != dataset.value(identity[i]).toString())
            return false;
    return true;
}

} // namespace

// Asks the central rights, while tblCisSkladFilterRecord asks the local copy; user and store
// number are used alike in both.
bool TDMsklad::fftCisSkladFilterRecord(const db::Dataset& DataSet) {
    return core::mayUseStore(*fftSkladRightsAll, DataSet.value(QStringLiteral("Cislo")), prihlaseni_.KodUIS,
                             prihlaseni_.TypUIS);
}

bool TDMsklad::tblCisSkladFilterRecord(const db::Dataset& DataSet) {
    return core::mayUseStore(*tblSkladRights, DataSet.value(QStringLiteral("Cislo")), prihlaseni_.KodUIS,
                             prihlaseni_.TypUIS);
}

bool TDMsklad::tblSklDokHgridFilterRecord(const db::Dataset&) {
    return true;
}

// Empties the document before its header goes. A refused owner check returns before any row is
// touched. The rows are removed directly, without tblSklDokRgridBeforeDelete, since the owner has
// just been checked for all of them.
bool TDMsklad::tblSklDokHgridBeforeDelete() {
    if (!core::showStockCheck(ownerCheck(*tblSklDokHgrid, prihlaseni_)))
        return false;
    // A list already open may be out of date, so it is read again; a closed one is opened for the
    // loop and closed afterwards.
    const bool wasOpen = tblSklDokRgrid->isActive();
    if (wasOpen)
        tblSklDokRgrid->refresh();
    else
        tblSklDokRgrid->open();
    // Each removal shortens the list, so it starts from the first row again until none is left.
    // The master link keeps the loop within this document.
    while (!tblSklDokRgrid->isEmpty()) {
        tblSklDokRgrid->first();
        tblSklDokRgrid->remove();
    }
    if (!wasOpen)
        tblSklDokRgrid->close();
    return true;
}

bool TDMsklad::tblSklDokRgridBeforeDelete() {
    return core::showStockCheck(ownerCheck(*tblSklDokHgrid, prihlaseni_));
}

bool TDMsklad::tblSklDokHgridBeforePost() {
    return concludeEdit(*tblSklDokHgrid, ownerCheck(*tblSklDokHgrid, prihlaseni_));
}

bool TDMsklad::tblSklDokRgridBeforePost() {
    // The owner comes first: the row's quantities and price are examined only when the document
    // may be changed at all, and one refusal is shown at most.
    core::StockCheck check = ownerCheck(*tblSklDokHgrid, prihlaseni_);
    if (check.accepted)
        check = core::checkStockRowValues(
            core::stockDocumentKind(tblSklDokRgrid->value(QStringLiteral("Zn")).toString()),
            core::quantitiesOfRow(*tblSklDokRgrid),
            tblSklDokRgrid->value(QStringLiteral("FakCena")).value<db::Currency>(),
            {prihlaseni_.LzeNulCenyPrij, prihlaseni_.JeUpozorNulCenyPrij});
    return concludeEdit(*tblSklDokRgrid, check);
}

// A row counts as stored only if its header does too, so a row of a replaced document is turned
// down even when its own values still match.
bool TDMsklad::shownDocumentStored(const db::Dataset& dataset) {
    const QStringList document{QStringLiteral("PushKey"), QStringLiteral("CDokl"), QStringLiteral("Zn")};
    if (!shownRowStored(*local_, *tblSklDokHgrid, document))
        return false;
    // The addresses tell whether the header itself was asked about; it needs no second query.
    return &dataset == &*tblSklDokHgrid ||
           shownRowStored(*local_, dataset,
                          {QStringLiteral("CDokl"), QStringLiteral("Zn"), QStringLiteral("KodPol")});
}

// Takes the rule and the change as member pointers so that all four public operations keep the
// same order. False means that the list was out of date or the rule refused; in both cases the
// commit is not reached.
bool TDMsklad::changeUnderRule(db::Dataset& dataset, bool (TDMsklad::*rule)(),
                               void (db::Dataset::*change)()) {
    // Opened before the comparison, so that comparison, rule and change, including the rows
    // removed with a header, belong to one transaction.
    db::TransactionGuard transaction(*local_);
    // Nothing changes but what the list shows; it shows what is stored again instead.
    if (!shownDocumentStored(dataset)) {
        if (dataset.state() != db::DatasetState::Browse)
            dataset.cancel();
        // The header is read again before the rows, which depend on it through the master link.
        tblSklDokHgrid->refresh();
        if (tblSklDokRgrid->isActive())
            tblSklDokRgrid->refresh();
        return false;
    }
    if (!(this->*rule)())
        return false;
    (dataset.*change)();
    transaction.commit();
    return true;
}

bool TDMsklad::postSklDokHgrid() {
    return changeUnderRule(*tblSklDokHgrid, &TDMsklad::tblSklDokHgridBeforePost, &db::Dataset::post);
}

bool TDMsklad::removeSklDokHgrid() {
    return changeUnderRule(*tblSklDokHgrid, &TDMsklad::tblSklDokHgridBeforeDelete, &db::Dataset::remove);
}

bool TDMsklad::postSklDokRgrid() {
    return changeUnderRule(*tblSklDokRgrid, &TDMsklad::tblSklDokRgridBeforePost, &db::Dataset::post);
}

bool TDMsklad::removeSklDokRgrid() {
    return changeUnderRule(*tblSklDokRgrid, &TDMsklad::tblSklDokRgridBeforeDelete, &db::Dataset::remove);
}

} // namespace vtx::fieldclient
