#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vtx::db {

class Database;

// An input file of the application server's interface folder, known by its content.
struct InterfaceFile {
    QString name;
    qint64 size = 0;
    QString hash; // SHA-256 of the content, hex
    QString archiveName;
};

// The table "vtx_interface_files" of the files whose rows the application server staged, each recorded in
// the transaction that staged them: a file found in the folder again (a crash before its move) is only
// archived, never staged twice. Created beside the central tables; repeatable.
void installInterfaceFiles(Database& db);
// The record of a file of that name and content; nothing when it was never staged.
std::optional<InterfaceFile> stagedInterfaceFile(const Database& db, const InterfaceFile& file);
// In the caller's transaction. stagedAfter: the last row of the staging table before the file's rows (they
// follow it), for a job that must tell its files' rows apart there.
void recordInterfaceFile(const Database& db, const InterfaceFile& file, const QDateTime& stagedAt,
                         std::optional<qint64> stagedAfter = std::nullopt);
// The stagedAfter of the recorded files from `fromRow` on, ascending: two staged rows from fromRow on came
// from one file when none of them lies at or above the first and below the second.
QList<qint64> stagedFileStarts(const Database& db, qint64 fromRow);
// Drops the record once the file has left the folder, for jobs that take a file of the same content again.
void forgetInterfaceFile(const Database& db, const InterfaceFile& file);

} // namespace vtx::db
