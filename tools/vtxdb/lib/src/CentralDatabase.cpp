#include "vtx/vtxdbcore/CentralDatabase.h"

#include "OwnTables.h"
#include "vtx/db/ClientRegistry.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"

#include <QFile>

namespace vtx::vtxdb {

namespace {

void refuseExistingTables(const db::Database& db) {
    const QStringList existing = ownTables(db);
    if (existing.isEmpty())
        return;
    throw Error(ErrorCode::InvalidState,
                QStringLiteral("%1 already holds %2 %3 (e.g. %4); use --force to replace them")
                    .arg(db.description())
                    .arg(existing.size())
                    .arg(existing.size() == 1 ? QStringLiteral("table") : QStringLiteral("tables"))
                    .arg(existing.mid(0, 2).join(QStringLiteral(", "))));
}

void removeSqliteFile(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

void initCentralDatabase(db::Database& db, const InitOptions& options) {
    if (!options.force)
        refuseExistingTables(db);
    // The engine's helpers (collation, functions) are no data of ours; they may stay when the rest rolls
    // back.
    db.ensurePrepared();
    db::TransactionGuard transaction(db);
    const QList<db::TableDef>& tables = db::Catalogue::central().tables();
    if (options.force) {
        for (const db::TableDef& table : tables)
            db::dropTable(db, table.name);
    }
    for (const db::TableDef& table : tables)
        db::createTable(db, table);
    addProjectTables(db);
    if (options.demo)
        seedDemoPlant(db, *options.demo);
    transaction.commit();
}

void addProjectTables(db::Database& db) {
    db::ClientRegistry::install(db);
    db::installInterfaceFiles(db);
    for (const char* table : {"PushKeys", "PushKeyFiles"})
        if (!db.tableExists(QString::fromLatin1(table)))
            db::createTable(db, db::Catalogue::central().require(QString::fromLatin1(table)));
}

QString initCentralDatabase(const Target& target, const InitOptions& options) {
    std::unique_ptr<db::Database> db = openTarget(target);
    const QString description = db->description();
    // A file that held nothing is ours to take back, so that a failed run leaves no empty database behind.
    const QString newFile =
        db->engine() == db::Engine::Sqlite && ownTables(*db).isEmpty() ? db->filePath() : QString();
    try {
        initCentralDatabase(*db, options);
    } catch (...) {
        db.reset();
        if (!newFile.isEmpty())
            removeSqliteFile(newFile);
        throw;
    }
    return description;
}

} // namespace vtx::vtxdb
