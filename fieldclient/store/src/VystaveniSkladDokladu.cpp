/*
 * Posts a stock document from the terminal to the central database and tells the user how it went.
 * Both public functions hand their document, texts and posting routine to vystavit(), which checks
 * for another posting client, runs core::postStockDocument() and turns the outcome into a message
 * and a bool. True means posted; for a blocked, busy or refused posting the warning has already
 * been shown when false comes back. A lost link is thrown on to the caller instead.
 */
#include "vtx/fieldclient/VystaveniSkladDokladu.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/SkladovyDokladPush.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

const QString kTitulek = QStringLiteral("KivoVTX");
const QString kOdradkovani = QStringLiteral("\n\r");

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

// The result points to the terminal's two databases, so it must not outlive them; vystavit() uses
// it within one call.
core::StockPoster poster(const SkladovyTerminal& terminal) {
    core::StockPoster p;
    p.local = &terminal.local;
    p.central = &terminal.central;
    p.JmenoUIS = terminal.prihlaseni.JmenoUIS;
    p.now = terminal.ted;
    p.texts = core::stockPostingTexts(translations::MessageTable::of(QStringLiteral("TfrmMain")));
    p.registerClient = terminal.registerClient;
    return p;
}

bool vystavit(const SkladovyTerminal& terminal, const TextyVystaveni& texty, bool oznamitUspech,
              const core::LocalStockDocument& doklad,
              const std::function<bool(core::StockPosting&)>& routine) {
    try {
        // This check comes before the posting starts. Another client may still get in between,
        // which is why the Busy outcome below shows the same text.
        if (core::JeSkladovyDokladBlokovan(terminal.central, terminal.otherClientPosting)) {
            core::showWarning(kTitulek, texty.blokovan);
            return false;
        }
        const core::StockPostingResult vysledek = core::postStockDocument(
            poster(terminal), routine, pushCommits(terminal.local, terminal.central, doklad));
        switch (vysledek.outcome) {
        case core::StockPostingOutcome::Posted:
            if (oznamitUspech)
                core::showInformation(kTitulek, texty.vystavena);
            return true;
        case core::StockPostingOutcome::Busy:
            core::showWarning(kTitulek, texty.blokovan);
            return false;
        case core::StockPostingOutcome::Refused:
            // nezdarila ends with a line break, so the reason from the result starts on its own
            // line.
            core::showWarning(kTitulek, texty.nezdarila + vysledek.ZpravaSynch);
            return false;
        }
    } catch (const Error& e) {
        // No message here: the caller has to deal with a lost link, and the wait icon is left as
        // it is.
        if (e.code() == ErrorCode::LinkLost)
            throw;
        // The callback is optional. It runs before the message box, which would otherwise open
        // with the wait icon still showing.
        if (terminal.skrytWaitIcon)
            terminal.skrytWaitIcon();
        core::showWarning(kTitulek, texty.nezdarila + errorText(e));
    }
    return false;
}

} // namespace

// The order within each set matters: first the text for a blocked posting, ending in ids(323),
// then the failure heading to which a reason is appended, then the success text.
TextyVystaveni textyVystaveni(core::StockDocumentKind druh) {
    const QString jinyPoridi = kOdradkovani + ids(323);
    switch (druh) {
    case core::StockDocumentKind::Receipt:
        return {QStringLiteral("Příjemku v VTX se nepodařilo vystavit!") + jinyPoridi,
                QStringLiteral("Příjemka ze skladu se nezdařila!") + kOdradkovani,
                QStringLiteral("Příjemka v VTX byla v pořádku vystavena.")};
    case core::StockDocumentKind::Issue:
        return {ids(322) + jinyPoridi, ids(320) + kOdradkovani,
                QStringLiteral("Výdejka v VTX byla v pořádku vystavena.")};
    default:
        return {QStringLiteral("Převodku v VTX se nepodařilo vystavit!") + jinyPoridi,
                QStringLiteral("Převodka ze skladu se nezdařila!") + kOdradkovani,
                QStringLiteral("Převodka v VTX byla v pořádku vystavena.")};
    }
}

bool vystavitSkladovyDoklad(const SkladovyTerminal& terminal, core::StockDocumentKind druh, qint64 cDokl,
                            bool oznamitUspech) {
    const core::LocalStockDocument doklad{cDokl};
    // Capturing by reference works because the routine is used inside vystavit(), while doklad and
    // druh still exist.
    return vystavit(terminal, textyVystaveni(druh), oznamitUspech, doklad, [&](core::StockPosting& p) {
        switch (druh) {
        case core::StockDocumentKind::Receipt:
            return p.VystavPrijemku(doklad);
        case core::StockDocumentKind::Issue:
            return p.VystavVydejku(doklad);
        // Kinds other than receipt and issue are posted as transfers, matching the default branch
        // in textyVystaveni().
        default:
            return p.VystavPrevodku(doklad);
        }
    });
}

// Success is silent here and shows only in the return value. The document is built before
// vystavit() is entered, so an error raised while building it reaches the caller without a message
// box.
bool vystavitVydejkuUdrzby(const SkladovyTerminal& terminal, const core::MaintenanceIssue& udrzba) {
    return vystavit(terminal, textyVystaveni(core::StockDocumentKind::Issue), false,
                    core::maintenanceIssueDocument(terminal.local, udrzba),
                    [&](core::StockPosting& p) { return p.VystavVydejkuUdrzby(udrzba); });
}

} // namespace vtx::fieldclient
