/*
 * Brings the CSV files of the interface folder into Pohyby and then has the staged rows posted.
 * ImportMobileMovements locks the folder, sets a busy marker and gives each file to importFile,
 * which waits until it is settled, reads, checks, parses, stages and archives it. Rows are
 * committed before the file is moved. If a run ends between the two, the next one finds the file's
 * record in the database and only clears the file away.
 */
#include "vtx/appserver/TerminalImport.h"

#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/appserver/TerminalBatch.h"
#include "vtx/appserver/TerminalPosting.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/FolderLock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace vtx::appserver {

namespace {

const QString kImportFailed = QStringLiteral("Import neproběhl v pořádku!");
const QString kBusyMarker = QStringLiteral("\\Busy.TXT");

// The rows and the record of the file share one transaction. If they were committed separately, a
// break between them could leave rows without a record, and the next run would stage the file
// twice.
void stage(const TerminalImport& run, const TerminalBatch& batch, const db::InterfaceFile& file) {
    const db::TableDef& Pohyby = db::Catalogue::central().require(QStringLiteral("Pohyby"));
    QStringList fields;
    for (const TerminalField& field : terminalBatchLayout())
        if (!field.name.isEmpty())
            fields << field.name;
    // The columns are the named layout fields in order, with Error last; the values below must be
    // appended in the same order.
    fields << QStringLiteral("Error");
    db::TransactionGuard transaction(run.central);
    // Where the file's rows begin, so that no document of the posting spans two files.
    QSqlQuery last = run.central.exec(QStringLiteral("SELECT COALESCE(max(%1), 0) FROM %2")
                                          .arg(db::SqlDialect::quote(QStringLiteral("CISLO")),
                                               db::SqlDialect::quote(QStringLiteral("Pohyby"))));
    // The highest CISLO before this file, or 0 for an empty table. With 120 there, the rows of
    // this file are those above 120.
    const qint64 stagedAfter = last.next() ? last.value(0).toLongLong() : 0;
    last.finish();
    db::RowInserter rows(run.central, Pohyby, fields);
    for (const QVariantList& values : batch.rows) {
        QVariantList stored;
        stored.reserve(fields.size());
        // Skips the same unnamed position as the column list, otherwise the values after it would
        // shift by one column.
        for (int i = 0; i < values.size(); ++i)
            if (!terminalBatchLayout().at(i).name.isEmpty())
                stored << values.at(i);
        // Rows start without an error.
        stored << false;
        rows.insert(stored);
    }
    // Finishes the inserts before the file is recorded and the transaction committed.
    rows.finish();
    db::recordInterfaceFile(run.central, file, run.clock.now(), stagedAfter);
    transaction.commit();
}

// A failed move is written to the journal and not thrown, because the outcome for the database is
// already settled. The file then stays in the folder and is met again by the next run.
void move(const TerminalImport& run, const InterfaceFolder& folder, const QString& path,
          const QString& target, const QString& prefix) {
    const MovedFile moved =
        folder.moveProcessedFile(path, target, prefix, [&] { run.progress(QStringLiteral("archive copy")); });
    if (!moved.moved) {
        run.journal.writeGroup(
            {QStringLiteral("Soubor %1 zůstává ve složce rozhraní, nepodařilo se jej přesunout do %2: %3")
                 .arg(QFileInfo(path).fileName(), folder.path(target), moved.failure)});
        return;
    }
    run.progress(QStringLiteral("input delete"));
}

// An empty optional means the file could not be opened; an empty array is a readable file with no
// content.
std::optional<QByteArray> readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Unlike move, this throws on failure. The loop in ImportMobileMovements catches it, so the other
// files still get their turn.
void removeInput(const TerminalImport& run, const QString& path) {
    QFile input(path);
    if (!input.remove())
        throw Error(ErrorCode::Io,
                    QStringLiteral("Cannot delete the file %1: %2").arg(path, input.errorString()));
    run.progress(QStringLiteral("input delete"));
}

// One input file, whole or not at all; left for the next run while it is still being written.
void importFile(const TerminalImport& run, const InterfaceFolder& folder, const QString& name) {
    const QString path = folder.path(QStringLiteral("\\") + name);
    if (!isFileSettled(path, run.pause))
        return;
    // Taken before reading and compared again afterwards. The byte count is checked as well, so a
    // file that changed or was read short is left for the next run.
    const FileLook look = lookAtFile(path);
    const std::optional<QByteArray> read = readWhole(path);
    if (!read)
        throw Error(ErrorCode::Io, QStringLiteral("Cannot read the file %1").arg(path));
    const QByteArray& bytes = *read;
    if (lookAtFile(path) != look || bytes.size() != look.size)
        return; // written to while it was read

    // One reading of the clock serves both the archive name stored with the file and the later
    // move.
    const QString prefix = archivePrefix(run.clock.now());
    const QString archive = QStringLiteral("\\zal\\");
    const db::InterfaceFile file{
        name, bytes.size(),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
        folder.freeArchiveName(archive, prefix, name)};
    // For a file staged earlier, the archived copy is compared with the input byte for byte. If
    // they are equal, the input is just deleted. A missing or different copy, which includes one
    // that cannot be opened, leads to a new move into the archive.
    if (const std::optional<db::InterfaceFile> staged = db::stagedInterfaceFile(run.central, file)) {
        run.journal.writeGroup({QStringLiteral("Soubor %1 už byl importován (%2), znovu se neimportuje.")
                                    .arg(name, staged->archiveName)});
        // Staged before; its copy was made unless that run ended first.
        if (readWhole(folder.path(archive + staged->archiveName)) == bytes)
            removeInput(run, path);
        else
            move(run, folder, path, archive, prefix);
        return;
    }
    const TerminalBatch batch = parseTerminalBatch(name, bytes);
    run.progress(QStringLiteral("parse"));
    // Nothing has been staged at this point. The file goes to the err folder, so the next run does
    // not report it again.
    if (!batch.failure.isEmpty()) {
        run.journal.writeGroup({kImportFailed, batch.failure});
        run.notifyImportError(batch.failure, {});
        move(run, folder, path, QStringLiteral("\\err\\"), prefix);
        return;
    }
    // If this throws, the file is not moved and stays in the folder for another attempt.
    stage(run, batch, file);
    run.progress(QStringLiteral("staging commit"));
    move(run, folder, path, archive, prefix);
}

} // namespace

// Works on a copy of the job so that missing callbacks can be replaced by ones that do nothing,
// and pause by a one-second sleep. The code below then calls them without testing.
void ImportMobileMovements(const TerminalImport& job) {
    TerminalImport run = job;
    if (!run.notifyImportError)
        run.notifyImportError = [](const QString&, const QString&) {};
    if (!run.registerClient)
        run.registerClient = [](bool) {};
    if (!run.progress)
        run.progress = [](const QString&) {};
    if (!run.pause)
        run.pause = [] { QThread::sleep(1); };
    const InterfaceFolder folder(run.Cesta);
    // Held until the function returns. It is declared before the marker and so destroyed after it,
    // which means the marker is gone before another process can take the folder.
    FolderLock lock(run.Cesta);
    try {
        // A folder in use makes tryLock return false, while other trouble is thrown; each case
        // gets its own journal entry, and both end the run.
        if (!lock.tryLock()) {
            run.journal.writeGroup(
                {QStringLiteral("Složka rozhraní %1 je používána jiným procesem.").arg(run.Cesta)});
            return;
        }
    } catch (const std::exception& e) {
        run.journal.writeGroup({kImportFailed, errorText(e)});
        return;
    }
    const QString busy = folder.path(kBusyMarker);
    // Removes the busy file on each way out, including the early return for a lost link. It is set
    // up only once the lock is held, so a run that was turned away does not delete the marker of
    // the one at work.
    struct BusyMarker {
        QString path;
        ~BusyMarker() { QFile::remove(path); }
    } marker{busy};
    QFile created(busy);
    // A marker left behind by an earlier run is used as it is and removed at the end like a new
    // one.
    if (!created.exists())
        created.open(QIODevice::WriteOnly);
    created.close();
    for (const QString& name : folder.inputFiles(QStringLiteral("*.csv"))) {
        // Caught per file, so one bad file does not keep the others from being imported.
        try {
            importFile(run, folder, name);
        } catch (const Error& e) {
            run.journal.writeGroup({kImportFailed, e.fullMessage()});
            // Without the database link the remaining files would fail as well. Returning here
            // also skips the posting below.
            if (e.code() == ErrorCode::LinkLost)
                return; // the next run finds every file as it was
        } catch (const std::exception& e) {
            run.journal.writeGroup({kImportFailed, errorText(e)});
        }
    }
    // Once per run, so that rows cleared by an operator are taken without a new file.
    try {
        // Runs even when the folder held no files or some of them failed.
        postTerminalDocuments(run);
    } catch (const std::exception& e) {
        run.journal.writeGroup({kImportFailed, errorText(e)});
    }
}

} // namespace vtx::appserver
