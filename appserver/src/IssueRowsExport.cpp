/*
 * Writes the SklDokR rows whose Zn is "V" to a CSV file in the interface folder. The rows are
 * selected before the file is created, then the heading, the records and a final commit follow.
 */
#include "vtx/appserver/CsvExports.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/core/CsvWriter.h"
#include "vtx/core/SelectRows.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

namespace vtx::appserver {

void ExportIssueRowsCsv(const CsvExport& run) {
    const QString cesta = run.VtxAppServ.value(QStringLiteral("Cesta")).toString();
    // Without a folder there is no place for the file, so the job ends quietly before any query.
    if (cesta.isEmpty())
        return;
    const auto q = [](const char* name) { return db::SqlDialect::quote(QLatin1String(name)); };
    // The value "V" is bound as a parameter, while the column names are quoted into the text. Rows
    // are ordered by document, then by item within it.
    const QList<QVariantMap> rows =
        core::selectRows(run.central, QStringLiteral("SklDokR"), q("Zn") + QStringLiteral(" = ?"),
                         {QStringLiteral("V")}, QStringLiteral("%1, %2").arg(q("CDokl"), q("KodPol")),
                         {QStringLiteral("KodPol"), QStringLiteral("Sklad"), QStringLiteral("Vydej"),
                          QStringLiteral("NaklStred"), QStringLiteral("CDokl")});
    core::CsvWriter file(InterfaceFolder(cesta).path(QStringLiteral("\\Vortanex.CSV")));
    file.writeTexts({QStringLiteral("vyr"), QStringLiteral("sklad"), QStringLiteral("mnozstvi"),
                     QStringLiteral("stredisko"), QStringLiteral("doklad"), QStringLiteral("pozn")});
    // The values must follow the order of the headings above. The last one is null because pozn
    // has no source column, yet it keeps each record at six fields.
    for (const QVariantMap& row : rows)
        file.writeRecord({row.value(QStringLiteral("KodPol")), row.value(QStringLiteral("Sklad")),
                          row.value(QStringLiteral("Vydej")), row.value(QStringLiteral("NaklStred")),
                          row.value(QStringLiteral("CDokl")), QVariant()});
    file.commit();
}

} // namespace vtx::appserver
