/*
 * Keeps a register of staged interface files in the table vtx_interface_files, where a file is
 * identified by content hash and name together. installInterfaceFiles() has to run before the
 * others, which expect the table and its staged_after column to exist.
 */
#include "vtx/db/InterfaceFiles.h"

#include "vtx/db/Database.h"

#include <QSqlRecord>

namespace vtx::db {

void installInterfaceFiles(Database& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vtx_interface_files (file_name varchar(255) NOT NULL, "
                           "file_size bigint NOT NULL, content_hash char(64) NOT NULL, "
                           "archive_name varchar(255) NOT NULL, staged_at varchar(19) NOT NULL, "
                           "PRIMARY KEY (content_hash, file_name))"));
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column is checked for
    // and added separately. A newly created table gets it here too.
    if (!db.connection()
             .record(QStringLiteral("vtx_interface_files"))
             .contains(QStringLiteral("staged_after")))
        db.exec(QStringLiteral("ALTER TABLE vtx_interface_files ADD COLUMN staged_after bigint"));
}

// The size must match as well as the key. The result is the caller's file with the archive name
// filled in from the register.
std::optional<InterfaceFile> stagedInterfaceFile(const Database& db, const InterfaceFile& file) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT archive_name FROM vtx_interface_files WHERE content_hash = ? AND "
                               "file_name = ? AND file_size = ?"),
                {file.hash, file.name, file.size});
    if (!q.next())
        return std::nullopt;
    InterfaceFile staged = file;
    staged.archiveName = q.value(0).toString();
    return staged;
}

// The time is stored as 19 characters without a zone, the width of its column. A second record
// with the same hash and name violates the primary key.
void recordInterfaceFile(const Database& db, const InterfaceFile& file, const QDateTime& stagedAt,
                         std::optional<qint64> stagedAfter) {
    db.exec(
        QStringLiteral("INSERT INTO vtx_interface_files (file_name, file_size, content_hash, archive_name, "
                       "staged_at, staged_after) VALUES (?, ?, ?, ?, ?, ?)"),
        {file.name, file.size, file.hash, file.archiveName,
         stagedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
         stagedAfter ? QVariant(*stagedAfter) : QVariant(QMetaType(QMetaType::LongLong))});
}

// Rows recorded without staged_after drop out, as NULL fails the >= test. The bound is inclusive,
// and equal starts are repeated.
QList<qint64> stagedFileStarts(const Database& db, qint64 fromRow) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT staged_after FROM vtx_interface_files WHERE staged_after >= ? "
                               "ORDER BY staged_after"),
                {fromRow});
    QList<qint64> starts;
    while (q.next())
        starts << q.value(0).toLongLong();
    return starts;
}

void forgetInterfaceFile(const Database& db, const InterfaceFile& file) {
    db.exec(QStringLiteral("DELETE FROM vtx_interface_files WHERE content_hash = ? AND file_name = ?"),
            {file.hash, file.name});
}

} // namespace vtx::db
