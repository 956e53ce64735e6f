/*
 * Creates a database of 100,000 generated machines for a benchmark and removes it afterwards. The
 * constructor opens a SQLite file in a temporary directory, or creates a database with a random
 * name over an administrative PostgreSQL connection, and then fills m_Stroje with a single INSERT
 * from a number series. The destructor takes this down in reverse, closing the working connection
 * before the database is dropped.
 */
#include "MachineSite.h"

#include "vtx/db/SqlDialect.h"
#include "vtx/db/Structure.h"

#include <QUuid>

namespace vtx::bench {

const db::TableDef& machines() {
    return db::Catalogue::local().require(QStringLiteral("m_Stroje"));
}

const QStringList& machineLayoutFields() {
    static const QStringList fields = {
        "EvidCislo",      "Nazev",        "BodOdstavky",  "NaklStredisko", "VyrCislo",   "Utvar",
        "DatumInstalace", "Cena",         "Vyrobce",      "ZarucniDoba",   "MotoHodiny", "SumaNakladu",
        "NazevUdrzba1",   "DatumUdrzba1", "Interval1",    "Poznamka",      "Zkratka",    "Riziko",
        "Typ1",           "Umisteni",     "JeMimoProvoz", "StavDg"};
    return fields;
}

MachineSite::MachineSite(db::Engine e) : engine(e) {
    if (engine == db::Engine::Sqlite) {
        db = db::Database::openSqliteFile(dir.filePath(QStringLiteral("grid.db")));
    } else {
        const QString host = qEnvironmentVariable("VTX_TEST_PGHOST", QStringLiteral("127.0.0.1"));
        const int port = qEnvironmentVariableIntValue("VTX_TEST_PGPORT");
        const db::Credentials user{qEnvironmentVariable("VTX_TEST_PGUSER"), {}};
        // The administrative session stays on the postgres database, because PostgreSQL doesn't
        // let a session drop the database it is connected to.
        admin = db::Database::openPostgres(host, port, QStringLiteral("postgres"), user);
        dropOnExit = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(db::SqlDialect::quote(dropOnExit))).finish();
        db = db::Database::openPostgres(host, port, dropOnExit, user);
    }
    db::createTable(*db, machines());
    // Both series run from 0 to 99,999 inclusive: the recursion adds its last row at i = 99,998,
    // and generate_series includes its end.
    const QString rows =
        engine == db::Engine::Sqlite
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            : QStringLiteral("WITH n(i) AS (SELECT generate_series(0, %1)) ");
    // 7919 shares no factor with 100,000, so the machine numbers are all different but out of
    // order: i = 1 gives S007919, i = 13 gives S002947.
    const QString text = engine == db::Engine::Sqlite
                             ? QStringLiteral("printf('S%06d', (i * 7919) % 100000)")
                             : QStringLiteral("'S' || lpad(((i * 7919) % 100000)::text, 6, '0')");
    db->exec(rows.arg(kMachineRows - 1) +
             QStringLiteral(
                 "INSERT INTO \"m_Stroje\" (\"EvidCislo\", \"Nazev\", \"BodOdstavky\", \"NaklStredisko\", "
                 "\"VyrCislo\", \"Utvar\", \"Vyrobce\", \"ZarucniDoba\", \"MotoHodiny\", \"NazevUdrzba1\", "
                 "\"Interval1\", \"Poznamka\", \"Zkratka\", \"Riziko\", \"Typ1\", \"Umisteni\") "
                 "SELECT %1, 'Lis hydraulický ' || i, 'B' || (i % 40), 'NS' || (i % 25), 'VC-' || i, "
                 "'Lisovna ' || (i % 8), 'Šmeral Brno', 24 + i % 36, i * 13 % 90000, 'Týdenní kontrola', "
                 "7 + i % 90, 'Stroj v provozu, pravidelná údržba dle plánu.', 'Z' || (i % 1000), "
                 "'R' || (i % 4), 'T' || (i % 9), 'Hala ' || (i % 6) FROM n")
                 .arg(text))
        .finish();
}

// PostgreSQL refuses to drop a database that still has sessions, so db is closed first. On SQLite
// admin is null and the temporary directory removes the file.
MachineSite::~MachineSite() {
    db.reset();
    if (admin)
        admin->exec(QStringLiteral("DROP DATABASE %1").arg(db::SqlDialect::quote(dropOnExit))).finish();
}

} // namespace vtx::bench
