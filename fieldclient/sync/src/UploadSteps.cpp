/*
 * Registers the steps that send the terminal's own records to the central database. Fault reports,
 * diagnostics and tool movements go row by row through runUploadLoop, which turns a returned text
 * into a row that stayed and an exception into a failed row or a dead link. Inventories are sent
 * by a single call instead and write their own log lines.
 */
#include "vtx/fieldclient/UploadSteps.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/DiagnosticsPush.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/InventoryPush.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/UploadLoop.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");

void showZpravaSynch() {
    if (!ZpravaSynch.isEmpty())
        core::showWarning(kTitle, ZpravaSynch);
}

std::optional<QString> uploadReport(SynchContext& ctx, const QString& key) {
    // ZpravaSynch is shared text, so it is emptied first; otherwise a message left by an earlier
    // row would be shown again for this one.
    ZpravaSynch.clear();
    try {
        const std::optional<PushResult> pushed =
            odeslatHlaseni(ctx.local, ctx.central, ctx.prihlaseni, key, OdesilaHlaseni::Beh);
        showZpravaSynch();
        if (pushed)
            return std::nullopt;
    } catch (...) {
        // The message is shown on failure too, before runUploadLoop gets the exception and decides
        // whether the row stays or the step ends.
        showZpravaSynch();
        throw;
    }
    const QList<QVariantMap> action =
        readRows(ctx.local, db::Catalogue::local().require(QStringLiteral("m_Hlaseni")),
                 equals(QStringLiteral("PushKey")), {key});
    // value(0) gives an empty map if the row has gone from m_Hlaseni meanwhile, so the text is
    // still built, just without a number.
    return QStringLiteral("hlášení %1 je smazané, převzaté nebo vyřízené; akce zůstává v terminálu")
        .arg(action.value(0).value(QStringLiteral("IDalarmu")).toString());
}

void addUploadStep(SynchSteps& steps, SynchKrok krok, const QString& name, const char* table,
                   const char* order, PushResult (*push)(db::Database&, db::Database&, const QString&)) {
    // Copies its captures because the step runs long after this function has returned. table and
    // order are copied as bare pointers, so callers must pass strings that live as long as the
    // steps, such as literals.
    steps.add(krok, [=](SynchContext& ctx) {
        runUploadLoop(ctx, name, QString::fromLatin1(table), {QString::fromLatin1(order)},
                      [&ctx, push](const QString& key) -> std::optional<QString> {
                          // The result is dropped, so a push used here can report a row that was
                          // not sent only by throwing.
                          push(ctx.local, ctx.central, key);
                          return std::nullopt;
                      });
    });
}

// The inventory-only installation's upload: the finished inventories, their count on the line; a row that
// stayed marks the line. The inventory tables are announced, so that the screens count them again.
void uploadInventories(SynchContext& ctx) {
    const QString name = translations::IDS(QStringLiteral("TfrmMain"), 327);
    ctx.log.LogSynchKrok(name);
    const VysledekInventury vysledek =
        SynchInventury(ctx.local, ctx.central, ctx.prihlaseni, false, zpravyVOknech());
    ctx.log.LogSynchOK(name, vysledek.ukoncenych);
    // However many inventories stayed, the log gets one line with the last error.
    if (vysledek.zustalo > 0)
        ctx.log.LogSynchChyba(name, vysledek.posledniChyba);
    // Announced even when nothing was sent, unlike in runUploadLoop, which does so only after
    // visiting a row.
    if (ctx.tableReplaced)
        for (const char* table : {"m_InvHl", "m_InvRd"})
            ctx.tableReplaced(QString::fromLatin1(table));
}

} // namespace

void addUploadSteps(SynchSteps& steps) {
    // Registered without addUploadStep, because uploadReport can also return a reason for keeping
    // the row.
    steps.add(SynchKrok::Hlaseni, [](SynchContext& ctx) {
        runUploadLoop(ctx, translations::IDS(QStringLiteral("TfrmMain"), 174), QStringLiteral("m_Hlaseni"),
                      {QStringLiteral("PorHlas")},
                      [&ctx](const QString& key) { return uploadReport(ctx, key); });
    });
    addUploadStep(steps, SynchKrok::DenikDg, QStringLiteral("DenikDG"), "m_DenikDg", "PorOdectu",
                  &odeslatDenikDg);
    addUploadStep(steps, SynchKrok::DGoOdecty, QStringLiteral("DGoOdecty"), "m_DGoOdecty", "PorOdectu",
                  &odeslatDGoOdecet);
    addUploadStep(steps, SynchKrok::PohNastr, QStringLiteral("PohNastr"), "m_PohNastr", "PorPoh",
                  &odeslatPohyb);
    steps.add(SynchKrok::Inventura, &uploadInventories);
}

} // namespace vtx::fieldclient
