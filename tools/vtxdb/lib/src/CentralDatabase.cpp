#include "vtx/vtxdbcore/CentralDatabase.h"

#include "OwnTables.h"
#include "vtx/db/ClientRegistry.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/db/Structure.h"
#include "vtx/db/TableStructure.h"
#include "vtx/platform/Error.h"

#include <QFile>
#include <QSqlQuery>
#include <optional>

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

bool hasUniqueIndex(db::Database& db, const db::TableDef& table, const db::IndexDef& index) {
    const QString physical = db::SqlDialect::physicalIndexName(table.name, index.name);
    for (const db::IndexInfo& existing : db.dialect().readStructure(db, table.name).indexes)
        if (existing.name.compare(physical, Qt::CaseInsensitive) == 0)
            return existing.unique;
    return false;
}

// A key recorded twice means a push wrote its row twice; which of the central rows is right only a person can
// tell, so the keys are named instead of the index made.
void refuseDoubleKeys(db::Database& db, const db::TableDef& keys) {
    const QString key = db::SqlDialect::quote(QStringLiteral("PushKey"));
    const QString table = db::SqlDialect::quote(keys.name);
    QSqlQuery doubles = db.exec(
        QStringLiteral(
            "SELECT %1, %2, %3 FROM %4 WHERE %1 IN (SELECT %1 FROM %4 GROUP BY %1 HAVING COUNT(*) > 1) "
            "ORDER BY %1, %2, %3")
            .arg(key, db::SqlDialect::quote(QStringLiteral("CentralTable")),
                 db::SqlDialect::quote(QStringLiteral("CentralRow")), table));
    QStringList found;
    QString last;
    while (doubles.next()) {
        const QString row = doubles.value(1).toString() + QLatin1Char(' ') + doubles.value(2).toString();
        if (doubles.value(0).toString() == last) {
            found.last() += QStringLiteral(", ") + row;
        } else {
            last = doubles.value(0).toString();
            found << last + QStringLiteral(": ") + row;
        }
    }
    if (!found.isEmpty())
        throw Error(
            ErrorCode::InvalidState,
            QStringLiteral("%1: %2 holds %3 push keys recorded more than once, so they cannot be made "
                           "unique; remove the doubles and run again:\n%4")
                .arg(db.description(), keys.name)
                .arg(found.size())
                .arg(found.join(QLatin1Char('\n'))));
}

// Push keys recorded before their index was unique: a second commit of one key must fail, not write twice.
void makePushKeysUnique(db::Database& db) {
    const db::TableDef& keys = db::Catalogue::central().require(QStringLiteral("PushKeys"));
    for (const db::IndexDef& index : keys.indexes) {
        if (!index.unique || hasUniqueIndex(db, keys, index))
            continue;
        refuseDoubleKeys(db, keys);
        db::TableDef only = keys;
        only.indexes = {index};
        // The old index goes only together with the new one's making.
        std::optional<db::TransactionGuard> replaced;
        if (!db.inTransaction())
            replaced.emplace(db);
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1")
                    .arg(db::SqlDialect::quote(db::SqlDialect::physicalIndexName(keys.name, index.name))));
        for (const QString& statement : db.dialect().createIndexes(only, keys.name))
            db.exec(statement);
        if (replaced)
            replaced->commit();
    }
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
    makePushKeysUnique(db);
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
