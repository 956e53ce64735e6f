/*
 * Helpers shared by the application server tests: they create central tables, write and read whole
 * files, build INI text and set the journal folder for a limited time. createCentralTables also
 * installs the client registry, whichever tables were named.
 */
#pragma once

#include "vtx/appserver/ProgramName.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/ClientRegistry.h"
#include "vtx/db/Database.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/RegistryKey.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace vtx::test {

// Central tables from the catalogue, all of them or the named ones.
inline void createCentralTables(db::Database& db, const QStringList& names = {}) {
    db.ensurePrepared();
    for (const db::TableDef& table : db::Catalogue::central().tables())
        if (names.isEmpty() || names.contains(table.name))
            db::createTable(db, table);
    db::ClientRegistry::install(db);
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A fatal assertion leaves only this function; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so the comparison in the test fails instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "VtxAppServ.INI" whose section MAIN names the connection.
inline QByteArray serverIni(const db::ConnectionSettings& c) {
    return QStringLiteral("[MAIN]\r\nProtocol=%1\r\nServerName=%2\r\nAliasName=%3\r\nPort=%4\r\n")
        .arg(c.protocol)
        .arg(c.serverName, c.alias)
        .arg(c.port)
        .toUtf8();
}

// The journal folder setting for the length of a test.
class ConfigDirSetting {
public:
    explicit ConfigDirSetting(const QString& folder) { write(folder); }
    ~ConfigDirSetting() { write({}); }

private:
    static void write(const QString& folder) {
        RegistryKey key(appserver::kVtxAppServKey);
        key.writeString(QStringLiteral("ConfigDir"), folder);
        // Written out at once, so that a separately opened settings object can see the value.
        key.flush();
    }
};

} // namespace vtx::test
