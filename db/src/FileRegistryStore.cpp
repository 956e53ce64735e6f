/*
 * Records which programs have a database open, as a JSON list in a file beside it. Every
 * operation, listing included, goes through update(), which locks, reads, drops entries of ended
 * processes, applies the change and writes back if needed. A store owns the one entry that carries
 * its id and leaves those of other live processes alone.
 */
#include "ProcessIdentity.h"
#include "RegistryStore.h"
#include "vtx/platform/Error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QUuid>
#include <functional>

namespace vtx::db {

namespace {

// Longest wait for another program's lock before the operation fails with an error.
constexpr int lockTimeoutMs = 10000;

// The keys must match those put() writes, as the identity read here decides whether an entry is
// dropped.
ProcessIdentity processOf(const QJsonObject& entry) {
    return {entry[QLatin1String("host")].toString(), entry[QLatin1String("pid")].toInteger(),
            entry[QLatin1String("start")].toString()};
}

ClientEntry clientEntryOf(const QJsonObject& entry) {
    const ProcessIdentity process = processOf(entry);
    return {entry[QLatin1String("name")].toString(),
            entry[QLatin1String("flag")].toBool(),
            process.host,
            process.pid,
            0,
            QDateTime::fromString(entry[QLatin1String("registered")].toString(), Qt::ISODateWithMs)};
}

QString lockErrorText(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another program holds it");
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create the lock file");
    default:
        return QStringLiteral("unknown error");
    }
}

// A JSON array of entries, one per registry object of any program on the database; every change is a
// whole new file under a lock file, so that programs registering at once keep each other's entries.
class FileRegistryStore : public RegistryStore {
public:
    // Each store draws its own id, so two stores in one process keep separate entries although
    // their process identity is the same.
    explicit FileRegistryStore(QString path)
        : path_(std::move(path)), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
          self_(ProcessIdentity::current()) {}

    // Replaces the store's earlier entry, if there is one, so repeated calls leave a single entry,
    // at the end of the list and with a new registration time.
    void put(const QString& name, bool flag) override {
        update([&](QJsonArray& entries) {
            removeOwn(entries);
            entries.append(QJsonObject{
                {QLatin1String("id"), id_},
                {QLatin1String("name"), name},
                {QLatin1String("flag"), flag},
                {QLatin1String("host"), self_.host},
                {QLatin1String("pid"), self_.pid},
                {QLatin1String("start"), self_.startMark},
                {QLatin1String("registered"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
            return true;
        });
    }

    void remove() override {
        // With no entry of its own removeOwn() returns false, and the file is rewritten only if
        // ended processes were dropped.
        update([&](QJsonArray& entries) { return removeOwn(entries); });
    }

    QList<ClientEntry> list() const override {
        QList<ClientEntry> result;
        // The change reports nothing changed, yet the call still takes the lock and may rewrite
        // the file to drop ended processes.
        for (const QJsonValue& entry : update([](QJsonArray&) { return false; }))
            result.append(clientEntryOf(entry.toObject()));
        return result;
    }

private:
    bool removeOwn(QJsonArray& entries) const {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].toObject()[QLatin1String("id")].toString() == id_) {
                entries.removeAt(i);
                return true;
            }
        }
        return false;
    }

    // Under the lock: reads the entries, drops those of ended processes, applies change (which says whether
    // it changed anything) and writes the entries back when they changed.
    QJsonArray update(const std::function<bool(QJsonArray&)>& change) const {
        // The lock is a separate file because write() replaces the registry file itself. It is
        // released when the function returns or throws.
        QLockFile lock(path_ + QStringLiteral(".lock"));
        if (!lock.tryLock(lockTimeoutMs))
            throw Error(ErrorCode::Io, QStringLiteral("cannot lock the client registry %1: %2")
                                           .arg(path_, lockErrorText(lock.error())));
        QJsonArray entries = read();
        const qsizetype before = entries.size();
        // Runs backwards so that a removal does not shift the entries still to be checked.
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            if (processOf(entries[i].toObject()).isGone())
                entries.removeAt(i);
        }
        // change() must stand first: after the size test it would be skipped whenever an ended
        // process had been dropped. Its answer is needed as well, since replacing an entry leaves
        // the size equal.
        if (change(entries) || entries.size() != before)
            write(entries);
        return entries;
    }

    QJsonArray read() const {
        QFile file(path_);
        // No file yet means no registrations; the first put() creates it.
        if (!file.exists())
            return {};
        if (!file.open(QIODevice::ReadOnly))
            throw Error(
                ErrorCode::Io,
                QStringLiteral("cannot read the client registry %1: %2").arg(path_, file.errorString()));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        // Damaged content raises before anything is written, so the file is not replaced by a list
        // that lacks its entries.
        if (error.error != QJsonParseError::NoError || !document.isArray())
            throw Error(ErrorCode::Io, QStringLiteral("the client registry %1 is damaged: %2")
                                           .arg(path_, document.isNull() ? error.errorString()
                                                                         : QStringLiteral("not a list")));
        return document.array();
    }

    void write(const QJsonArray& entries) const {
        // QSaveFile writes to a temporary file and replaces the registry only in commit(), so a
        // failed write leaves the previous list intact.
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(entries).toJson()) < 0 ||
            !file.commit())
            throw Error(
                ErrorCode::Io,
                QStringLiteral("cannot write the client registry %1: %2").arg(path_, file.errorString()));
    }

    const QString path_;
    const QString id_; // this registry's entry
    const ProcessIdentity self_;
};

} // namespace

// For "data.db" the list is "data.db.clients" and its lock "data.db.clients.lock".
std::unique_ptr<RegistryStore> openFileRegistryStore(const QString& databaseFile) {
    return std::make_unique<FileRegistryStore>(databaseFile + QStringLiteral(".clients"));
}

} // namespace vtx::db
