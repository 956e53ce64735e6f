// Starting an asset inventory of an office with 10,000 assets below it, on a SQLite working copy: the
// office's subtree walked in the machine tree (built beforehand, as the screen has it) and StartInventury
// making the header and the rows of m_InvRd in one transaction, against the raw sqlite3 C API inserting the
// same header and the same rows (values ready in memory) through one prepared statement in one transaction,
// on the same connection and tables with the same indexes. The rows are deleted between turns, outside the
// timing.

#include "BenchSupport.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/InventuraMajetku.h"
#include "vtx/fieldclient/StromStroju.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

constexpr int kAssets = 10'000;
// A fixed moment, so that both sides store the same timestamp on every turn.
const QDateTime kStart(QDate(2026, 12, 18), QTime(7, 0));

const db::TableDef& local(const char* table) {
    return db::Catalogue::local().require(QLatin1String(table));
}

// One office (ID 1) with every other asset below it, ten to a parent, so the subtree is five levels deep.
struct Site {
    // Declared first, so destroyed last: the database file below lies in this folder and has to be
    // closed before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db = db::Database::openSqliteFile(dir.filePath(QStringLiteral("local.db")));
    std::unique_ptr<db::Dataset> machines;
    fieldclient::StromStroju tree{QStringLiteral("ID"), QStringLiteral("ParentID"), -1};
    struct Row {
        QByteArray evidCislo, nazev, naklStred, umisteni;
        int pocet;
    };
    std::vector<Row> rawRows; // the rows as the raw turn inserts them

    Site() {
        for (const char* table : {"m_Stroje", "m_InvHl", "m_InvRd"})
            db::createTable(*db, local(table));
        db::TransactionGuard transaction(*db);
        db::RowInserter insert(*db, local("m_Stroje"),
                               {"ID", "ParentID", "EvidCislo", "Nazev", "NaklStredisko", "Umisteni",
                                "ZarucniDoba", "Vyrobce", "VyrCislo", "Typ1"});
        // Asset 1 gets parent -1, the value the tree was built with; the others get (id - 2) / 10
        // + 1. Assets 2 to 11 fall under 1, asset 12 under 2 and asset 10,000 under 1000. A
        // parent's number is lower than its child's. Padding to five digits makes text order match
        // number order: MAJ-00002 comes before MAJ-00010.
        for (int id = 1; id <= kAssets; ++id)
            insert.insert({id, id == 1 ? -1 : (id - 2) / 10 + 1,
                           QStringLiteral("MAJ-%1").arg(id, 5, 10, QChar('0')),
                           QStringLiteral("Majetek číslo %1").arg(id), QStringLiteral("NS%1").arg(id % 40),
                           QStringLiteral("KANC-%1").arg(id % 300), id % 5 + 1, QStringLiteral("Výrobce"),
                           QStringLiteral("V-%1").arg(id), QStringLiteral("T%1").arg(id % 7)});
        insert.finish();
        transaction.commit();
        machines = std::make_unique<db::Dataset>(*db, local("m_Stroje"));
        // The index is chosen before opening; office() later passes findKey a single EvidCislo
        // value, which fits this index and no other column.
        machines->setIndexName(QStringLiteral("byEvidCisloAsc"));
        machines->open();
        tree.setSloupce({{QStringLiteral("EvidCislo"), {}}});
        tree.setDataset(machines.get());
        // The walk gives record numbers of the dataset, which serve below as positions in
        // `values`. Both therefore have to come from the same open dataset in the same order.
        const QList<int> nodes = fieldclient::UzlyPodstromu(tree, office());
        const QList<QVariantList> values =
            machines->visibleValues({"EvidCislo", "Nazev", "NaklStredisko", "Umisteni", "ZarucniDoba"});
        // The raw rows keep the order of the walk. rawStart takes the first of them as the office
        // for its header, so sorting them differently would change the header it writes.
        for (int recNo : nodes) {
            const QVariantList& v = values[recNo];
            rawRows.push_back({v[0].toString().toUtf8(), v[1].toString().toUtf8(), v[2].toString().toUtf8(),
                               v[3].toString().toUtf8(), v[4].toInt()});
        }
        // A broken parent formula or tree would leave the two sides writing different numbers of
        // rows, and the ratio would mean nothing; the run ends here instead.
        if (int(rawRows.size()) != kAssets)
            qFatal("the office's subtree has %d assets", int(rawRows.size()));
    }
    // The tree holds a plain pointer to the dataset, so it is detached before the dataset is
    // destroyed, and the dataset goes while its database is still open.
    ~Site() {
        tree.setDataset(nullptr);
        machines.reset();
    }
    // Moves the dataset to the office's record and returns that record's number, the form
    // UzlyPodstromu expects. The current record changes as a side effect.
    int office() {
        machines->findKey({QStringLiteral("MAJ-00001")});
        return machines->recNo();
    }
    // Qt hands out the driver's handle as a QVariant that contains a sqlite3*. constData() points
    // at that pointer, hence the extra dereference. The connection stays Qt's: callers finalize
    // their own statements but must not close it.
    sqlite3* handle() const {
        return *static_cast<sqlite3* const*>(db->connection().driver()->handle().constData());
    }
    // Rows go before their headers. Both sides then start each turn on empty tables and indexes,
    // so neither pays for rows the other left behind.
    void empty() {
        for (const char* table : {"m_InvRd", "m_InvHl"})
            db->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table))).finish();
    }
};

// Built by the benchmark on first use and reset in main, while the application object still
// exists.
std::unique_ptr<Site> site;

// The walk of the subtree is inside the measured time here, while rawStart has its rows ready. The
// last argument is a callback that ignores its number.
qint64 layerStart() {
    const QList<int> nodes = fieldclient::UzlyPodstromu(site->tree, site->office());
    return fieldclient::StartInventury(*site->db, *site->machines, nodes, kStart, QStringLiteral("Jan Novák"),
                                       [](int) {});
}

void exec(sqlite3* handle, const char* sql) {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(handle));
}

qint64 rawStart() {
    sqlite3* handle = site->handle();
    // Without an explicit transaction SQLite would commit each insert separately, and the commits
    // would outweigh the inserts.
    exec(handle, "BEGIN");
    const QByteArray when = kStart.toString(Qt::ISODateWithMs).toUtf8();
    sqlite3_stmt* header = nullptr;
    sqlite3_prepare_v2(handle,
                       "INSERT INTO \"m_InvHl\" (\"DatumInv\", \"KdoInv\", \"EvidCislo\", \"Nazev\") VALUES "
                       "(?, ?, ?, ?)",
                       -1, &header, nullptr);
    const QByteArray who = QStringLiteral("Jan Novák").toUtf8();
    const Site::Row& office = site->rawRows.front();
    // SQLITE_STATIC makes SQLite read the caller's buffer without copying, so `when`, `who` and
    // the office's texts must stay alive and unchanged until the step. Lengths are in bytes:
    // "Majetek číslo 1" has 15 characters but 17 bytes in UTF-8.
    sqlite3_bind_text(header, 1, when.constData(), int(when.size()), SQLITE_STATIC);
    sqlite3_bind_text(header, 2, who.constData(), int(who.size()), SQLITE_STATIC);
    sqlite3_bind_text(header, 3, office.evidCislo.constData(), int(office.evidCislo.size()), SQLITE_STATIC);
    sqlite3_bind_text(header, 4, office.nazev.constData(), int(office.nazev.size()), SQLITE_STATIC);
    if (sqlite3_step(header) != SQLITE_DONE)
        qFatal("header: %s", sqlite3_errmsg(handle));
    sqlite3_finalize(header);
    // Read before the first row goes in, because each later insert on this connection replaces the
    // value. It becomes PorInv of all the rows.
    const qint64 porInv = sqlite3_last_insert_rowid(handle);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(
        handle,
        "INSERT INTO \"m_InvRd\" (\"PorInv\", \"EvidCislo\", \"Nazev\", \"NaklStred\", \"Umisteni\", "
        "\"Pocet\", \"JeInv\", \"Vyrazeno\") VALUES (?, ?, ?, ?, ?, ?, 0, 0)",
        -1, &rows, nullptr);
    for (const Site::Row& r : site->rawRows) {
        sqlite3_bind_int64(rows, 1, porInv);
        sqlite3_bind_text(rows, 2, r.evidCislo.constData(), int(r.evidCislo.size()), SQLITE_STATIC);
        sqlite3_bind_text(rows, 3, r.nazev.constData(), int(r.nazev.size()), SQLITE_STATIC);
        sqlite3_bind_text(rows, 4, r.naklStred.constData(), int(r.naklStred.size()), SQLITE_STATIC);
        sqlite3_bind_text(rows, 5, r.umisteni.constData(), int(r.umisteni.size()), SQLITE_STATIC);
        sqlite3_bind_int(rows, 6, r.pocet);
        if (sqlite3_step(rows) != SQLITE_DONE)
            qFatal("row: %s", sqlite3_errmsg(handle));
        // A stepped statement has to be reset before it accepts new bindings. The reset keeps the
        // old ones, but the loop binds all six again.
        sqlite3_reset(rows);
    }
    sqlite3_finalize(rows);
    exec(handle, "COMMIT");
    return porInv;
}

TimedPair start;

void BM_StartInventory(benchmark::State& state) {
    if (!site)
        site = std::make_unique<Site>();
    // The raw turn is the baseline and the layer's turn the measured side. empty() runs outside
    // secondsOf, which is why the benchmark reports manual time: the loop's own clock would count
    // the deletes.
    for (auto _ : state)
        state.SetIterationTime(start.run(
            [] {
                site->empty();
                return secondsOf(rawStart);
            },
            [] {
                site->empty();
                return secondsOf(layerStart);
            }));
    start.addCounters(state, "raw_ms", "start_ms", "start_over_raw");
}

BENCHMARK(BM_StartInventory)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    useOffscreenPlatform();
    QCoreApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    // Closes the database before `app` is destroyed at the end of main; left to static
    // destruction, it would outlive the application object.
    site.reset();
    std::printf("inventory start/raw %.2f (start %.1f ms, raw %.1f ms); target within 2\n", start.ratio(),
                start.measuredMs(), start.baselineMs());
    return 0;
}
