/*
 * Loads and stores two sets of database connection settings under one registry key. The sets share
 * their code and differ only in a suffix: the second one's values are named "Protocol2",
 * "ServerName2" and so on. Reading starts from the defaults, so a value that is missing keeps its
 * default.
 */
#include "vtx/fieldclient/NastaveniSpojeni.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"

#include <limits>

namespace vtx::fieldclient {

namespace {

// A missing value, or one whose reading throws Error, leaves target as it was. The message is
// added to problems if the caller gave a list, and reading goes on with the next value.
void readInteger(const RegistryKey& key, const QString& name, int& target, int lowest, int highest,
                 QStringList* problems) {
    try {
        if (const auto v = key.readInteger(name, lowest, highest))
            target = *v;
    } catch (const Error& e) {
        if (problems)
            *problems << e.message();
    }
}

bool readSet(const QString& path, const QString& suffix, NastaveniSpojeni& set, const QString& parameter1,
             QStringList* problems) {
    const NastaveniSpojeni defaults;
    set = defaults;
    // An alias given by the caller wins over the registry, whose AliasName is then not read at
    // all.
    if (!parameter1.isEmpty())
        set.AliasName = parameter1;
    const RegistryKey key(path);
    readInteger(key, QStringLiteral("Protocol") + suffix, set.Protocol, std::numeric_limits<int>::min(),
                std::numeric_limits<int>::max(), problems);
    set.ServerName = key.readString(QStringLiteral("ServerName") + suffix).value_or(defaults.ServerName);
    readInteger(key, QStringLiteral("Port") + suffix, set.Port, 0, 65535, problems);
    if (parameter1.isEmpty())
        set.AliasName = key.readString(QStringLiteral("AliasName") + suffix).value_or(defaults.AliasName);
    return true;
}

// The value names must match those in readSet. The alias is stored as it stands in the set, even
// if it came from parameter1.
bool writeSet(const QString& path, const QString& suffix, const NastaveniSpojeni& set) {
    RegistryKey key(path);
    key.writeInteger(QStringLiteral("Protocol") + suffix, set.Protocol);
    key.writeString(QStringLiteral("ServerName") + suffix, set.ServerName);
    key.writeString(QStringLiteral("AliasName") + suffix, set.AliasName);
    key.writeInteger(QStringLiteral("Port") + suffix, set.Port);
    key.flush();
    return true;
}

} // namespace

bool NacistNastaveni(const QString& key, NastaveniSpojeni& set, const QString& parameter1,
                     QStringList* problems) {
    return readSet(key, QString(), set, parameter1, problems);
}

bool UlozitNastaveni(const QString& key, const NastaveniSpojeni& set) {
    return writeSet(key, QString(), set);
}

bool NacistNastaveni2(const QString& key, NastaveniSpojeni& set, const QString& parameter1,
                      QStringList* problems) {
    return readSet(key, QStringLiteral("2"), set, parameter1, problems);
}

bool UlozitNastaveni2(const QString& key, const NastaveniSpojeni& set) {
    return writeSet(key, QStringLiteral("2"), set);
}

// Reads the second set's alias alone, without defaults: a missing value gives an empty string.
QString NacistAliasName2(const QString& key) {
    return RegistryKey(key).readString(QStringLiteral("AliasName2")).value_or(QString());
}

} // namespace vtx::fieldclient
