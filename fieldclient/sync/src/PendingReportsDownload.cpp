/*
 * Refills the local tables of pending reports and of their attachments from the central database.
 * The installation settings choose the filter, which becomes SQL with parameters, and both refills
 * build on that one condition, so attachments are limited to the selected reports. Both tables
 * belong to a single download step.
 */
#include "vtx/fieldclient/PendingReportsDownload.h"

#include "vtx/fieldclient/DownloadStep.h"
#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/SessionRecords.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

// Without pending reports from VTX, a row with Odsunuto set is selected even when Vyrizeno is
// true.
QString filtrNevyrizenychHlaseni(const TInstalace& instalace) {
    return instalace.hasPendingReportsFromVtx()
               ? QStringLiteral("([Prevzato] = false)")
               : QStringLiteral("([Vyrizeno] = false) OR ([Odsunuto] = true)");
}

void StahnoutNevyrizenaHlaseni(SynchContext& ctx) {
    const QString name = translations::IDS(QStringLiteral("TfrmMain"), 247);
    TableRefill reports(QStringLiteral("m_HlaseniVTX"), QStringLiteral("Hlaseni"));
    TableRefill attachments(QStringLiteral("m_DokumentyVTXHla"), QStringLiteral("DokumentyHla"));
    runDownloadStep(ctx, {name, {}, {reports.localTable, attachments.localTable}}, [&] {
        TInstalace instalace;
        NacistInstalaci(ctx.local, QStringLiteral("m_Param"), instalace);
        const db::FilterExpression::Sql pending =
            centralFilter(ctx, reports.centralTable, filtrNevyrizenychHlaseni(instalace));
        reports.where = pending.where;
        reports.params = pending.params;
        // The filter names the report's own fields, which the inner query resolves first.
        attachments.where =
            QStringLiteral(
                R"(EXISTS (SELECT 1 FROM "Hlaseni" WHERE "Hlaseni"."PorHlas" = "DokumentyHla"."PorHlas" )"
                R"(AND %1))")
                .arg(pending.where);
        // The condition stands once in the subquery, so its placeholders take the same parameters
        // in the same order.
        attachments.params = pending.params;
        refillTable(ctx, reports, runningCount(ctx, name));
        refillTable(ctx, attachments);
    });
}

} // namespace vtx::fieldclient
