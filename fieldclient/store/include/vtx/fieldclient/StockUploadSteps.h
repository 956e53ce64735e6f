#pragma once

#include "vtx/fieldclient/SynchSteps.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vtx::fieldclient {

// The run's view of the terminal's messaging while it posts stock documents.
struct SkladoveZpravy {
    std::function<void(bool posting)> registerClient;
    std::function<bool()> otherClientPosting;
};

// The work record an issue slip belongs to.
struct UdrzbaVydejky {
    QString EvidCisloStroje;
    QString DruhUdrzby;
    qint64 ProfPC = 0;
};
// The store for the issue slip of a work record; nothing when the choice was cancelled.
using VyberSkladuUdrzby =
    std::function<std::optional<QString>(SynchContext& ctx, const UdrzbaVydejky& udrzba)>;

// Posts the issue slip of a pushed work record into `sklad`, the store chosen for it (IDS_318 when none was
// chosen), with the warnings of vystavitVydejkuUdrzby. True when it was posted.
struct SkladovyTerminal;
bool vystavitVydejkuPrace(const SkladovyTerminal& terminal, const std::optional<QString>& sklad,
                          const UdrzbaVydejky& udrzba);

// Registers the stock steps of the run: the saved receipts, then transfers, then issue slips, each posted on
// its own. Issue slips go only while the central Param.AutoVydej is set; those of a work record (IDstroje,
// IDprof or ProfPC set) into the store vyberSkladu gives. The steps write no log line: a document that is
// not posted is warned of and stays.
void addStockUploadSteps(SynchSteps& steps, std::function<SkladoveZpravy()> zpravy,
                         std::function<QDateTime()> ted, VyberSkladuUdrzby vyberSkladu);

} // namespace vtx::fieldclient
