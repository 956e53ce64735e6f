#include "vtx/fieldclient/CentralPush.h"

#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace vtx::fieldclient {

QString ZpravaSynch;

void pridatZpravu(const QString& text) {
    ZpravaSynch += (ZpravaSynch.isEmpty() ? QString() : QStringLiteral("\n")) + text;
}

namespace {

db::FieldDef noteField(const char* name, db::FieldType type, int size = 0) {
    db::FieldDef field;
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.size = size;
    return field;
}

// The push's own notes in the working copy, beside its tables: the files and folders a try makes before its
// central commit, each noted before it is made (Committed false; a folder without Source: whether they count
// is known only when the key is looked up again), and the terminal files whose copies are committed, until
// they are deleted (Committed true).
const db::TableDef& copyNotes() {
    static const db::TableDef table = [] {
        db::TableDef notes;
        notes.name = QStringLiteral("vtx_push_copy");
        notes.fields = {noteField("PushKey", db::FieldType::ShortString, 36),
                        noteField("Source", db::FieldType::ShortString, 255),
                        noteField("Target", db::FieldType::ShortString, 255),
                        noteField("Committed", db::FieldType::Boolean)};
        return notes;
    }();
    return table;
}

void noteCopies(db::Database& local, const QString& key, const QList<PushFiles::Copy>& copies,
                bool committed) {
    if (copies.isEmpty())
        return;
    if (!local.tableExists(copyNotes().name))
        db::createTable(local, copyNotes());
    for (const PushFiles::Copy& copy : copies)
        db::insertRecord(local, copyNotes(),
                         {{QStringLiteral("PushKey"), key},
                          {QStringLiteral("Source"), copy.source},
                          {QStringLiteral("Target"), copy.target},
                          {QStringLiteral("Committed"), committed}});
}

// Committed at once, before the file or folder exists: a try killed between making it and its central
// commit leaves the note for the retry.
void notePlanned(db::Database& local, const QString& key, const QString& source, const QString& target) {
    db::TransactionGuard noted(local);
    noteCopies(local, key, {{source, target, true}}, false);
    noted.commit();
}

QString keyAndState() {
    return equals(QStringLiteral("PushKey")) + QStringLiteral(" AND ") + equals(QStringLiteral("Committed"));
}

// The folder and what is below it, each only where empty; links are not followed.
void removeEmptyFolders(const QString& folder) {
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return;
    for (const QString& sub :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
        removeEmptyFolders(dir.filePath(sub));
    QDir().rmdir(folder);
}

void forgetUncommitted(db::Database& local, const QString& key) {
    if (!local.tableExists(copyNotes().name))
        return;
    db::TransactionGuard removed(local);
    deleteRows(local, copyNotes(), keyAndState(), {key, false});
    removed.commit();
}

// Files and folders that an earlier try of the key made before a central commit that did not happen are
// nobody's, unless a push of another row has taken a file as its own since, or put one into a folder.
void removeUncommittedCopies(db::Database& local, db::Database& central, const QString& key) {
    if (!local.tableExists(copyNotes().name))
        return;
    const QList<QVariantMap> left = readRows(local, copyNotes(), keyAndState(), {key, false});
    if (left.isEmpty())
        return;
    const db::TableDef& files = centralTable("PushKeyFiles");
    QStringList folders;
    for (const QVariantMap& note : left) {
        const QString target = note.value(QStringLiteral("Target")).toString();
        if (note.value(QStringLiteral("Source")).toString().isEmpty())
            folders << target;
        else if (readRows(central, files, equals(QStringLiteral("Target")), {target}).isEmpty())
            QFile::remove(target);
    }
    for (const QString& folder : folders)
        removeEmptyFolders(folder);
    forgetUncommitted(local, key);
}

bool sameContent(const QString& a, const QString& b) {
    QFile first(a), second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!first.atEnd())
        if (first.read(kChunk) != second.read(kChunk))
            return false;
    return true;
}

// A try that ends before its central commit takes away what it made at once; its notes go with it, or stay
// for the retry when the working copy cannot be written now.
void removeMadeCopies(db::Database& local, const QString& key, const PushFiles& files) {
    for (const PushFiles::Copy& copy : files.copies())
        if (copy.made)
            QFile::remove(copy.target);
    for (const QString& folder : files.folders())
        removeEmptyFolders(folder);
    if (!files.noted())
        return;
    try {
        forgetUncommitted(local, key);
    } catch (const Error&) {
    }
}

// A new file at `target` with the content of `source`; false, leaving nothing, when either cannot be opened
// or the copy breaks off. The target is created here and nowhere else (a file of that name appearing
// meanwhile is not touched).
bool copyIntoNewFile(const QString& source, const QString& target) {
    QFile from(source);
    QFile to(target);
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kChunk);
        if (chunk.isEmpty() || to.write(chunk) != chunk.size()) {
            to.remove();
            return false;
        }
    }
    if (!to.flush()) {
        to.remove();
        return false;
    }
    return true;
}

const db::FieldDef& keyField(const db::TableDef& table) {
    const db::FieldDef* key = table.pushKeyField();
    if (!key)
        throw Error(ErrorCode::InvalidState, QStringLiteral("table %1 has no push key").arg(table.name));
    return *key;
}

QList<QVariantMap> keyedRows(db::Database& local, const QString& localTable, const QString& where,
                             const QVariantList& params, const QStringList& orderBy) {
    const db::TableDef& table = db::Catalogue::local().require(localTable);
    const QString keyName = keyField(table).name;
    const QString rowId = db::SqlDialect::quote(local.dialect().rowIdColumn());
    QString missing = QStringLiteral("(%1 IS NULL OR %1 = '')").arg(db::SqlDialect::quote(keyName));
    if (!where.isEmpty())
        missing += QStringLiteral(" AND (%1)").arg(where);
    QSqlQuery without = local.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(rowId, db::SqlDialect::quote(table.name), missing),
        params);
    QVariantList ids;
    while (without.next())
        ids << without.value(0);
    if (!ids.isEmpty()) {
        db::TransactionGuard keyed(local);
        for (const QVariant& id : ids)
            updateRows(local, table, {{keyName, QUuid::createUuid().toString(QUuid::WithoutBraces)}},
                       rowId + QStringLiteral(" = ?"), {id});
        keyed.commit();
    }
    return readRows(local, table, where, params, orderBy);
}

// The central record of the key. A central database set up before the push keys lacks their table: the lookup
// fails, and only then is the catalogue asked, so that the message says how to mend it.
QList<QVariantMap> recordedPush(db::Database& central, const QString& key) {
    const db::TableDef& keys = centralTable("PushKeys");
    try {
        return readRows(central, keys, equals(QStringLiteral("PushKey")), {key});
    } catch (const Error& e) {
        if (e.code() != ErrorCode::Sql)
            throw;
        central.rollback(); // PostgreSQL answers nothing more in a failed transaction
        if (central.tableExists(keys.name))
            throw;
        throw Error(ErrorCode::Configuration,
                    QStringLiteral("%1 has no table %2; create it with \"vtxdb init --if-missing\"")
                        .arg(central.description(), keys.name));
    }
}

} // namespace

void PushFiles::plan(const QString& source, const QString& target) {
    if (!planned_)
        return;
    planned_(source, target);
    noted_ = true;
}

bool PushFiles::makeFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    QString top = path;
    for (QString parent = QFileInfo(top).path(); parent != top && !QFileInfo::exists(parent);
         parent = QFileInfo(top).path())
        top = parent;
    plan({}, top);
    folders_ << top;
    if (!QDir().mkpath(path))
        return false;
    // The document folder is the plant's: others enter what the push made there.
    for (QString made = path;; made = QFileInfo(made).path()) {
        shareWithSite(made);
        if (made == top)
            break;
    }
    return true;
}

QString PushFiles::copy(const QString& source, const QString& folder) {
    const QFileInfo from(source);
    if (!from.isFile())
        throw Error(ErrorCode::NotFound, QStringLiteral("the file %1 is not there").arg(source));
    const QDir into(folder);
    if (!makeFolder(folder))
        throw Error(ErrorCode::Io, QStringLiteral("cannot make the folder %1").arg(folder));
    QString target = into.filePath(from.fileName());
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (sameContent(source, target)) {
            copies_.append({source, target, false});
            return target;
        }
        const QString suffix = from.suffix().isEmpty() ? QString() : QLatin1Char('.') + from.suffix();
        target = into.filePath(QStringLiteral("%1_%2%3").arg(from.completeBaseName()).arg(n).arg(suffix));
    }
    plan(source, target);
    if (!copyIntoNewFile(source, target))
        throw Error(ErrorCode::Io, QStringLiteral("cannot copy %1 to %2").arg(source, target));
    shareWithSite(target);
    copies_.append({source, target, true});
    return target;
}

std::optional<PushResult> pushRow(db::Database& local, db::Database& central, const QString& localTable,
                                  const QString& key,
                                  const std::function<std::optional<CentralRow>(PushFiles&)>& write,
                                  const std::function<void(const PushResult&)>& finish) {
    deleteCopiedSources(local);
    const db::TableDef& files = centralTable("PushKeyFiles");
    PushResult result;
    QList<PushFiles::Copy> copies;
    db::TransactionGuard centralSide(central);
    const QList<QVariantMap> recorded = recordedPush(central, key);
    if (!recorded.isEmpty()) {
        result.central = {recorded[0].value(QStringLiteral("CentralTable")).toString(),
                          recorded[0].value(QStringLiteral("CentralRow"))};
        result.earlier = true;
        for (const QVariantMap& file : readRows(central, files, equals(QStringLiteral("PushKey")), {key}))
            copies.append({file.value(QStringLiteral("Source")).toString(),
                           file.value(QStringLiteral("Target")).toString(), false});
    } else {
        removeUncommittedCopies(local, central, key);
        PushFiles copied(
            [&](const QString& source, const QString& target) { notePlanned(local, key, source, target); });
        try {
            const std::optional<CentralRow> written = write(copied);
            if (!written) {
                removeMadeCopies(local, key, copied);
                return std::nullopt;
            }
            result.central = *written;
            db::insertRecord(central, centralTable("PushKeys"),
                             {{QStringLiteral("PushKey"), key},
                              {QStringLiteral("CentralTable"), written->table},
                              {QStringLiteral("CentralRow"), written->row.toString()},
                              {QStringLiteral("AppliedAt"), QDateTime::currentDateTime()}});
            for (const PushFiles::Copy& copy : copied.copies())
                db::insertRecord(central, files,
                                 {{QStringLiteral("PushKey"), key},
                                  {QStringLiteral("Source"), copy.source},
                                  {QStringLiteral("Target"), copy.target}});
        } catch (...) {
            removeMadeCopies(local, key, copied);
            throw;
        }
        for (const PushFiles::Copy& copy : copied.copies())
            copies << copy;
    }
    // Whether a commit that failed went through is not known: the copies stay for a retry to find.
    centralSide.commit();

    const db::TableDef& table = db::Catalogue::local().require(localTable);
    db::TransactionGuard localSide(local);
    deleteRows(local, table, equals(keyField(table).name), {key});
    if (finish)
        finish(result);
    if (local.tableExists(copyNotes().name))
        deleteRows(local, copyNotes(), keyAndState(), {key, false});
    noteCopies(local, key, copies, true);
    localSide.commit();
    deleteCopiedSources(local);
    return result;
}

QStringList pushKeys(db::Database& local, const QString& localTable, const QStringList& orderBy) {
    const QString keyName = keyField(db::Catalogue::local().require(localTable)).name;
    QStringList keys;
    for (const QVariantMap& row : keyedRows(local, localTable, {}, {}, orderBy))
        keys << row.value(keyName).toString();
    return keys;
}

QString pushKeyOf(db::Database& local, const QString& localTable, const QString& field,
                  const QVariant& value) {
    const QString keyName = keyField(db::Catalogue::local().require(localTable)).name;
    const QList<QVariantMap> rows = keyedRows(local, localTable, equals(field), {value}, {});
    return rows.isEmpty() ? QString() : rows.first().value(keyName).toString();
}

void deleteCopiedSources(db::Database& local) {
    if (!local.tableExists(copyNotes().name))
        return;
    const QString committed = equals(QStringLiteral("Committed"));
    const QList<QVariantMap> left = readRows(local, copyNotes(), committed, {true});
    if (left.isEmpty())
        return;
    db::TransactionGuard done(local);
    for (const QVariantMap& note : left) {
        const QString source = note.value(QStringLiteral("Source")).toString();
        if (!QFileInfo::exists(source) || QFile::remove(source))
            deleteRows(local, copyNotes(),
                       equals(QStringLiteral("Source")) + QStringLiteral(" AND ") + committed,
                       {source, true});
    }
    done.commit();
}

} // namespace vtx::fieldclient
