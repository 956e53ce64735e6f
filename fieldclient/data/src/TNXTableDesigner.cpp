/*
 * Creates, rebuilds and checks one table of the assigned database after the definition in
 * dictionary_. Each operation first goes through requireDatabase(), so a database has to be
 * assigned before any of them. The two flags ShowProgressBar and Interactive affect only
 * UpgradeTable, which can show a progress window and afterwards the values that could not be
 * carried over.
 */
#include "vtx/fieldclient/TNXTableDesigner.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TfrmNxUpgradeProgressBar.h"
#include "vtx/platform/Error.h"

#include <memory>
#include <optional>

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");

// With Interactive, each value left behind is shown until the user answers "Yes to All".
void showMisfits(const db::CopyReport& report) {
    QStringList texts;
    for (const db::CopyMisfit& m : report.unmatched)
        texts << QStringLiteral("%1: %2").arg(m.field, m.reason);
    for (const db::SkippedValue& s : report.skipped)
        texts << QStringLiteral("%1 (%2): %3").arg(s.field).arg(s.row).arg(s.reason);
    for (const QString& text : texts) {
        const core::MessageButton answer = core::MessageBoxes::current().show(
            core::MessageIcon::Error, kTitle, text, core::MessageButton::Yes | core::MessageButton::YesToAll);
        // Ends the whole listing, unmatched fields and skipped values alike; any other answer
        // moves on to the next text.
        if (answer == core::MessageButton::YesToAll)
            return;
    }
}

} // namespace

TNXTableDesigner::TNXTableDesigner(db::TableDef dictionary, QObject* parent)
    : QObject(parent), dictionary_(std::move(dictionary)) {
    // Reads the member, because the parameter has already been moved from.
    setObjectName(dictionary_.designer);
}

db::Database& TNXTableDesigner::requireDatabase() const {
    if (!database_)
        throw Error(ErrorCode::InvalidState, QStringLiteral("No dataset assigned"));
    return *database_;
}

// Drops the table before creating it, so rows it held are not kept; UpgradeTable is the way to
// keep them. An empty name means TableName().
void TNXTableDesigner::CreateTableFromDictionary(const QString& name) const {
    db::Database& db = requireDatabase();
    const QString table = name.isEmpty() ? TableName() : name;
    try {
        // Stays empty when the caller already has a transaction: drop and create then join it and
        // the commit is left to the caller.
        std::optional<db::TransactionGuard> work;
        if (!db.inTransaction())
            work.emplace(db);
        db::dropTable(db, table);
        db::createTable(db, dictionary_, table);
        if (work)
            work->commit();
    } catch (const std::exception&) {
        // Keeps the first error nested inside. A missing database is reported before the try block
        // and so keeps its own code.
        throw Error(ErrorCode::Structure, QStringLiteral("Chyba při vytváření tabulky."),
                    std::current_exception());
    }
}

void TNXTableDesigner::UpgradeTable() {
    db::Database& db = requireDatabase();
    if (!db.tableExists(TableName())) // before any window opens; the rebuild raises the same
        throw Error(ErrorCode::NotFound, QStringLiteral("The table does not exist"));
    std::unique_ptr<TfrmNxUpgradeProgressBar> progressForm;
    // Stays empty without a progress bar and is passed on like that.
    db::CopyProgress progress;
    if (ShowProgressBar) {
        progressForm = std::make_unique<TfrmNxUpgradeProgressBar>();
        progressForm->setWindowTitle(QStringLiteral(" Upgrade tabulky ") + TableName());
        progressForm->show();
        // Holds a bare pointer, so the window may be destroyed only after rebuildTable has
        // returned or thrown.
        progress = [form = progressForm.get()](qint64 done, qint64 total) {
            form->showProgress(done, total);
        };
    }
    db::CopyReport report;
    try {
        report = db::rebuildTable(db, dictionary_, {}, progress);
    } catch (const Error& e) {
        // Only a table in use becomes a message and a normal return; other errors go to the
        // caller, and progressForm closes the window on the way out.
        if (e.code() != ErrorCode::Busy)
            throw;
        progressForm.reset();
        core::showInformation(
            kTitle,
            QStringLiteral("Nepodařilo se opravit strukturu tabulky, pravděpodobně je nyní používána."));
        return;
    }
    // Closes the progress window before the messages about single values begin.
    progressForm.reset();
    if (Interactive)
        showMisfits(report);
}

// The comparison raises "The table does not exist" itself.
bool TNXTableDesigner::StructureMatches() const {
    return db::structureMatches(requireDatabase(), dictionary_);
}

bool TNXTableDesigner::TableExists() const {
    return requireDatabase().tableExists(TableName());
}

} // namespace vtx::fieldclient
