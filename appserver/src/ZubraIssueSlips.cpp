/*
 * Exports issue slips as CSV files, one per slip, and runs the whole interface: first the receipt
 * import, then this export. The field CDokl of the settings row remembers the last slip written,
 * and only slips with a higher number are taken. They are handled in ascending order, and the
 * counter is moved once at the end, to the last slip that succeeded.
 */
#include "CurrentRowEdit.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/appserver/ZubraInterface.h"
#include "vtx/core/CsvWriter.h"
#include "vtx/core/SelectRows.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

namespace vtx::appserver {

namespace {

QString q(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier));
}

// Writes one slip: a title line, then a line for each SklDokR row of the document with Zn equal to
// V. Number, date, time and worker come from the header and repeat on each line; an invalid
// posting time leaves date and time null.
void writeIssueSlip(db::Database& central, const QString& path, const QVariantMap& header) {
    const QVariant CDokl = header.value(QStringLiteral("CDokl"));
    const QDateTime posted = header.value(QStringLiteral("DatCasFixace")).toDateTime();
    const QList<QVariantMap> rows = core::selectRows(
        central, QStringLiteral("SklDokR"), QStringLiteral("%1 = ? AND %2 = ?").arg(q("CDokl"), q("Zn")),
        {CDokl, QStringLiteral("V")}, QStringLiteral("%1, %2").arg(q("Por"), q("KodPol")),
        {QStringLiteral("KodPol"), QStringLiteral("Vydej")});
    core::CsvWriter file(path, core::CsvDateForm::Padded);
    file.writeTexts({QStringLiteral("CisVydejka"), QStringLiteral("KodProdukt"), QStringLiteral("Mnozstvo"),
                     QStringLiteral("Datum"), QStringLiteral("Cas"), QStringLiteral("KodPracovnika")});
    for (const QVariantMap& row : rows)
        file.writeRecord({CDokl, row.value(QStringLiteral("KodPol")), row.value(QStringLiteral("Vydej")),
                          posted.isValid() ? QVariant(posted.date()) : QVariant(),
                          posted.isValid() ? QVariant(posted.time()) : QVariant(),
                          header.value(QStringLiteral("Zapsal"))});
    // Reached only when all records were written, since an exception above leaves the function
    // before the commit.
    file.commit();
}

} // namespace

void ExportZubraIssueSlips(const ZubraInterface& run) {
    const InterfaceFolder folder(run.VtxAppServ.value(QStringLiteral("Cesta")).toString());
    const qint64 exported = run.VtxAppServ.value(QStringLiteral("CDokl")).toLongLong();
    const QList<QVariantMap> headers = core::selectRows(
        run.central, QStringLiteral("SklDokH"), QStringLiteral("%1 = ? AND %2 > ?").arg(q("Zn"), q("CDokl")),
        {QStringLiteral("V"), exported}, q("CDokl"),
        {QStringLiteral("CDokl"), QStringLiteral("DatCasFixace"), QStringLiteral("Zapsal")});
    // Stays empty until a file succeeds, so that a run without new slips, or one failing on its
    // first slip, leaves the settings row untouched.
    std::optional<qint64> written;
    for (const QVariantMap& header : headers) {
        const QString number = header.value(QStringLiteral("CDokl")).toString();
        try {
            writeIssueSlip(
                run.central,
                folder.path(QStringLiteral("\\VTXvydejky\\Vydej_") + number + QStringLiteral(".CSV")),
                header);
        } catch (const std::exception&) {
            // The counter stays before this slip, so the next run writes it again.
            if (run.notifyImportError)
                run.notifyImportError(QStringLiteral("Chyba při exportu výdejky č.") + number);
            // Stopping here is what keeps the failed slip reachable. With the counter at 120 and
            // slips 121 to 123, a failure at 122 leaves the counter at 121; going on to 123 would
            // move it past 122 for good.
            break;
        }
        written = header.value(QStringLiteral("CDokl")).toLongLong();
        if (run.progress)
            run.progress(QStringLiteral("issue slip file"));
    }
    if (!written)
        return;
    editCurrentRow(&run.VtxAppServ, QStringLiteral("CDokl"), *written);
    run.VtxAppServ.post();
}

void RunZubraInterface(const ZubraInterface& run) {
    // Import and export are guarded separately, so a failed import is journalled and the export
    // still runs.
    try {
        ImportZubraReceipts(run);
    } catch (const std::exception& e) {
        run.journal.writeGroup({QStringLiteral("Import příjemek neproběhl v pořádku!"), errorText(e)});
    }
    try {
        // A slip that cannot be written is handled inside the export; what arrives here are
        // failures outside that loop's guard, such as reading the headers or posting the counter.
        ExportZubraIssueSlips(run);
    } catch (const std::exception& e) {
        run.journal.writeGroup({QStringLiteral("Export výdejek neproběhl v pořádku!"), errorText(e)});
    }
}

} // namespace vtx::appserver
