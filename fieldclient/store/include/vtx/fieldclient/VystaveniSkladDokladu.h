#pragma once

#include "vtx/core/StockPosting.h"
#include "vtx/fieldclient/Prihlaseni.h"

#include <QDateTime>
#include <functional>

namespace vtx::fieldclient {

// What the terminal's postings of stock documents work with: the screens' postings right after a save and
// the synchronisation's upload steps.
struct SkladovyTerminal {
    db::Database& local;
    db::Database& central;
    const TPrihlaseni& prihlaseni;
    QDateTime ted;
    // Registers the terminal under its plain name (false) or as posting (true).
    std::function<void(bool posting)> registerClient;
    // Whether a client of this central database is registered as posting.
    std::function<bool()> otherClientPosting;
    // A failure raised by a posting: the wait icon goes.
    std::function<void()> skrytWaitIcon;
};

// The messages of one kind's posting.
struct TextyVystaveni {
    QString blokovan;  // "... se nepodařilo vystavit!" + "\n\r" + IDS_323
    QString nezdarila; // "... ze skladu se nezdařila!" + "\n\r", followed by the reason
    QString vystavena; // "... v VTX byla v pořádku vystavena."
};
TextyVystaveni textyVystaveni(core::StockDocumentKind druh);

// Posts one saved local document: the busy check first (another client posting: the warning, nothing
// posted), then the posting pushed with the document's key (`pushCommits`): the central commit first, the
// local document deleted after it, and a retry of a document whose central commit went through only deletes
// it. A refusal
// or failure warns with its reason and leaves the local document. oznamitUspech: a posted document is
// announced. A lost link raises; other failures are warned of. True when the document was posted.
bool vystavitSkladovyDoklad(const SkladovyTerminal& terminal, core::StockDocumentKind druh, qint64 cDokl,
                            bool oznamitUspech);
// The same for the issue slip of a performed maintenance, into the store chosen for it.
bool vystavitVydejkuUdrzby(const SkladovyTerminal& terminal, const core::MaintenanceIssue& udrzba);

} // namespace vtx::fieldclient
