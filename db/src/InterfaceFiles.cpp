#include "vtx/db/InterfaceFiles.h"

#include "vtx/db/Database.h"

namespace vtx::db {

void installInterfaceFiles(Database& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vtx_interface_files (file_name varchar(255) NOT NULL, "
                           "file_size bigint NOT NULL, content_hash char(64) NOT NULL, "
                           "archive_name varchar(255) NOT NULL, staged_at varchar(19) NOT NULL, "
                           "PRIMARY KEY (content_hash, file_name))"));
}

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

void recordInterfaceFile(const Database& db, const InterfaceFile& file, const QDateTime& stagedAt) {
    db.exec(
        QStringLiteral("INSERT INTO vtx_interface_files (file_name, file_size, content_hash, archive_name, "
                       "staged_at) VALUES (?, ?, ?, ?, ?)"),
        {file.name, file.size, file.hash, file.archiveName,
         stagedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))});
}

void forgetInterfaceFile(const Database& db, const InterfaceFile& file) {
    db.exec(QStringLiteral("DELETE FROM vtx_interface_files WHERE content_hash = ? AND file_name = ?"),
            {file.hash, file.name});
}

} // namespace vtx::db
