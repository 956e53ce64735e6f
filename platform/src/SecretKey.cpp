/*
 * Returns a per-user random key by name, creating and storing it on first use. A file that is
 * missing, unreadable or not exactly kKeyBytes long counts as no key, and a new one is written in
 * its place. The key is returned only after it has been stored; otherwise writeKey throws.
 */
#include "vtx/platform/SecretKey.h"

#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

namespace vtx {

namespace {

constexpr qsizetype kKeyBytes = 32;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QByteArray readKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte more exposes a file that is too long: 33 bytes read is not 32.
    const QByteArray key = file.read(kKeyBytes + 1);
    return key.size() == kKeyBytes ? key : QByteArray();
}

void writeKey(const QString& path, const QByteArray& key) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists() && !(QDir().mkpath(QFileInfo(folder).absolutePath()) &&
                                    QDir().mkdir(folder, kOwnerOnly | QFile::ExeOwner)))
        throw Error(ErrorCode::Io, QStringLiteral("cannot create the folder %1").arg(folder));
    QSaveFile file(path);
    // Permissions are narrowed before the key is written, and the target name changes only at
    // commit.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write(key) != key.size() || !file.commit())
        throw Error(ErrorCode::Io,
                    QStringLiteral("cannot write the key file %1: %2").arg(path, file.errorString()));
}

} // namespace

QByteArray userSecretKey(const QString& name) {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Qorv/") + name + QStringLiteral(".key");
    QByteArray key = readKey(path);
    if (!key.isEmpty())
        return key;
    key.resize(kKeyBytes);
    QRandomGenerator::system()->generate(key.begin(), key.end());
    writeKey(path, key);
    return key;
}

} // namespace vtx
