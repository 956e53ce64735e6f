#pragma once

#include <QString>
#include <functional>

namespace vtx {
class Clock;
}
namespace vtx::db {
class Database;
}

namespace vtx::appserver {

class EventLog;

// What a run of the terminal import works with.
struct TerminalImport {
    db::Database& central;
    EventLog& journal;
    const Clock& clock;
    QString Cesta;
    QString installationCode; // Param.AdrKod
    // Tells the users who hear of interface errors (NotifyImportError: the text, the terminal's user code).
    std::function<void(const QString& text, const QString& userCode)> notifyImportError;
    // Registers the server under its plain name (false) or as posting, with "SKLAD" and the time (true).
    std::function<void(bool posting)> registerClient;
    // The job's progress sink: the name of each step as soon as it is done ("parse", "staging commit",
    // "archive copy", "input delete", "document numbering", "document row", "document commit").
    std::function<void(const QString& step)> progress;
    // Between two looks at a file that may still be written; a second in service.
    std::function<void()> pause;
};

// Stages every complete terminal batch of the interface folder into Pohyby, each file whole or not at all
// and recorded with its rows in one transaction, and moves it to "\zal\"; a file that does not convert goes
// to "\err\" with nothing staged. Then posts the staged rows once (postTerminalDocuments). The folder is
// locked for the run, and "\Busy.TXT" marks it. Failures are written to the journal, never raised.
void ImportMobileMovements(const TerminalImport& run);

} // namespace vtx::appserver
