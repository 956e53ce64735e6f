/*
 * Registers three synchronization steps, one per kind of stock document, which read the headers
 * saved in the local database and pass them one by one to the posting functions. Receipts and
 * transfers go straight there once their stores are filled in. Issues depend on a central
 * parameter and split in two: plain ones are posted by document number, maintenance ones need a
 * store chosen through a callback.
 */
#include "vtx/fieldclient/StockUploadSteps.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/SkladovyZapis.h"
#include "vtx/fieldclient/VystaveniSkladDokladu.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

using core::StockDocumentKind;

// Only the first row of Param decides. An empty table counts as switched off, so the issue step
// then does nothing.
bool autoVydej(db::Database& central) {
    const QList<QVariantMap> param =
        readRows(central, db::Catalogue::central().require(QStringLiteral("Param")));
    return !param.isEmpty() && param.first().value(QStringLiteral("AutoVydej")).toBool();
}

// The header table is shared by the kinds, so the filter on Zn is what keeps a transfer out of the
// receipt step.
QList<QVariantMap> ulozeneDoklady(db::Database& local, const QString& zn) {
    return readRows(local, db::Catalogue::local().require(QStringLiteral("m_SklDokH")),
                    equals(QStringLiteral("Zn")), {zn}, {QStringLiteral("CDokl")});
}

// A column missing from the map counts as empty, because value() then gives an invalid QVariant
// with empty text. A number 0 has the text "0" and so counts as filled.
bool neprazdne(const QVariantMap& hlavicka, const char* pole) {
    return !hlavicka.value(QLatin1String(pole)).toString().isEmpty();
}

void vystavitVydejku(SynchContext& ctx, const SkladovyTerminal& terminal, const QVariantMap& hlavicka,
                     const VyberSkladuUdrzby& vyberSkladu) {
    // One filled reference is enough: a header with ProfPC 12 and no IDstroje is still a
    // maintenance issue.
    const bool udrzby =
        neprazdne(hlavicka, "IDstroje") || neprazdne(hlavicka, "IDprof") || neprazdne(hlavicka, "ProfPC");
    if (!udrzby) {
        vystavitSkladovyDoklad(terminal, StockDocumentKind::Issue,
                               hlavicka.value(QStringLiteral("CDokl")).toLongLong(), false);
        return;
    }
    const UdrzbaVydejky udrzba{hlavicka.value(QStringLiteral("IDstroje")).toString(),
                               hlavicka.value(QStringLiteral("IDprof")).toString(),
                               hlavicka.value(QStringLiteral("ProfPC")).toLongLong()};
    // The result is not used here: when no store was chosen, the warning has been shown and the
    // caller's loop goes on with the next header.
    vystavitVydejkuPrace(terminal, vyberSkladu(ctx, udrzba), udrzba);
}

} // namespace

// A missing store and an empty store name are treated alike: a warning, false, and nothing posted.
bool vystavitVydejkuPrace(const SkladovyTerminal& terminal, const std::optional<QString>& sklad,
                          const UdrzbaVydejky& udrzba) {
    if (!sklad || sklad->isEmpty()) {
        core::showWarning(QStringLiteral("KivoVTX"), translations::IDS(QStringLiteral("TfrmMain"), 318));
        return false;
    }
    return vystavitVydejkuUdrzby(terminal,
                                 {udrzba.EvidCisloStroje, udrzba.DruhUdrzby, udrzba.ProfPC, *sklad});
}

void addStockUploadSteps(SynchSteps& steps, std::function<SkladoveZpravy()> zpravy,
                         std::function<QDateTime()> ted, VyberSkladuUdrzby vyberSkladu) {
    const std::pair<SynchKrok, StockDocumentKind> kroky[] = {
        {SynchKrok::Prijemky, StockDocumentKind::Receipt},
        {SynchKrok::Prevodky, StockDocumentKind::Transfer},
        {SynchKrok::Vydejky, StockDocumentKind::Issue}};
    for (const auto& [krok, druh] : kroky) {
        // The capture is by copy because the step is run later, when the parameters of this
        // function no longer exist.
        steps.add(krok, [=](SynchContext& ctx) {
            if (druh == StockDocumentKind::Issue && !autoVydej(ctx.central))
                return;
            const SkladoveZpravy z = zpravy();
            // Built anew at each run, so all documents of one run share the same time and the same
            // message handlers.
            const SkladovyTerminal terminal{
                ctx.local, ctx.central, ctx.prihlaseni, ted(), z.registerClient, z.otherClientPosting, {}};
            for (const QVariantMap& hlavicka : ulozeneDoklady(ctx.local, znDokladu(druh))) {
                if (druh == StockDocumentKind::Issue)
                    vystavitVydejku(ctx, terminal, hlavicka, vyberSkladu);
                else if (neprazdne(hlavicka, "Sklad") &&
                         (druh != StockDocumentKind::Transfer || neprazdne(hlavicka, "SklKam")))
                    vystavitSkladovyDoklad(terminal, druh,
                                           hlavicka.value(QStringLiteral("CDokl")).toLongLong(), false);
            }
        });
    }
}

} // namespace vtx::fieldclient
