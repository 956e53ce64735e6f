/*
 * Maps a backslash-separated key path to a per-user QSettings store and reads and writes typed
 * values below it. The constructor splits the path into the store's two names and a group, and the
 * other methods build their key from that group through keyOf. Reads return nullopt for an absent
 * value and throw for an integer that cannot be used. Writes report no failure themselves, so a
 * caller that must know calls flush afterwards.
 */
#include "vtx/platform/RegistryKey.h"

#include "vtx/platform/Error.h"

#include <QSettings>

namespace vtx {

RegistryKey::RegistryKey(const QString& path) : path_(path) {
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        throw Error(ErrorCode::General,
                    QStringLiteral("settings key \"%1\" is not of the form \\Software\\<company>\\<program>")
                        .arg(path));
    settings_ =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, parts[1], parts[2]);
    // Parts beyond the third become the group: \Software\A\B\C\D opens the store of A and B with
    // group "C/D", and name "X" is then looked up as "C/D/X".
    group_ = parts.mid(3).join(QLatin1Char('/'));
}

RegistryKey::~RegistryKey() = default;
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;

static QString keyOf(const QString& group, const QString& name) {
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

bool RegistryKey::contains(const QString& name) const {
    return settings_->contains(keyOf(group_, name));
}

std::optional<int> RegistryKey::readInteger(const QString& name) const {
    const QVariant v = settings_->value(keyOf(group_, name));
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // Going through text accepts a number stored as a string, so " 12 " gives 12, while an empty
    // value throws.
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok)
        throw Error(ErrorCode::General,
                    QStringLiteral("the setting %1 of %2 holds \"%3\", not a whole number")
                        .arg(name, path_, v.toString()));
    return n;
}

std::optional<int> RegistryKey::readInteger(const QString& name, int lowest, int highest) const {
    const std::optional<int> n = readInteger(name);
    // Both bounds are allowed values, and an absent setting passes through unchecked.
    if (n && (*n < lowest || *n > highest))
        throw Error(ErrorCode::General, QStringLiteral("the setting %1 of %2 holds \"%3\", outside %4 to %5")
                                            .arg(name, path_)
                                            .arg(*n)
                                            .arg(lowest)
                                            .arg(highest));
    return n;
}

std::optional<QString> RegistryKey::readString(const QString& name) const {
    const QVariant v = settings_->value(keyOf(group_, name));
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void RegistryKey::writeInteger(const QString& name, int value) {
    settings_->setValue(keyOf(group_, name), value);
}

void RegistryKey::writeString(const QString& name, const QString& value) {
    settings_->setValue(keyOf(group_, name), value);
}

void RegistryKey::remove(const QString& name) {
    settings_->remove(keyOf(group_, name));
}

void RegistryKey::flush() {
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw Error(ErrorCode::Io,
                    QStringLiteral("cannot write the settings %1 (%2)").arg(path_, settings_->fileName()));
}

} // namespace vtx
