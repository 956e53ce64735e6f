// A receipt of many rows posted into the central database: the terminal's posting (postStockDocument with
// VystavPrijemku, pushed with the document's key) against a raw prepared-statement loop of the engines' own
// APIs (the sqlite3 C API, libpq) that writes the same final rows: the header and the rows under the final
// number, the store levels (and the location levels), the material totals, the counter, the push key, and the
// local document deleted, in one transaction per database. The working copy is a SQLite file; the central
// database a second SQLite file or a database on the PostgreSQL cluster of VTX_TEST_PGHOST, VTX_TEST_PGPORT
// and VTX_TEST_PGUSER.

#include "BenchSupport.h"
#include "RawConnection.h"
#include "ScratchCentral.h"
#include "vtx/core/StockPosting.h"
#include "vtx/core/StockQuantity.h"
#include "vtx/core/StockRowValues.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/CzechCollation.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/SkladovyDokladPush.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using namespace vtx;
using namespace vtx::bench;

namespace {

// Also the upper limit for the rows of a receipt: row i uses material i, and a row beyond the last
// material would find no MatCis record, so rawPosting's at(0) would throw.
constexpr int kMaterials = 1000;
constexpr int kLocations = 10;
const QDateTime postingTime(QDate(2026, 3, 18), QTime(10, 30));

// The central database of one benchmark: materials, a store with its locations, Param.
struct Site {
    // The order of the members matters: the folder exists before the scratch database is put in
    // it, and `postgres` and `central` are taken from `scratch` after it is built.
    QTemporaryDir dir;
    ScratchCentral scratch;
    const bool postgres = scratch.postgres;
    bool located = false;
    std::unique_ptr<db::Database> local;
    // A reference to the owner inside `scratch`, not a second owner; the connection closes when
    // `scratch` is destroyed.
    std::unique_ptr<db::Database>& central = scratch.db;
    qint64 localDocument = 0;

    Site(bool onPostgres, bool withLocations)
        : scratch(onPostgres, dir.path(), QStringLiteral("vtx_bench_stock_%1").arg(withLocations)),
          located(withLocations) {
        local = db::Database::openSqliteFile(dir.filePath(QStringLiteral("local.db")));
        for (const char* table : {"m_SklDokH", "m_SklDokR"})
            db::createTable(*local, db::Catalogue::local().require(table));
        db::TransactionGuard transaction(*central);
        for (const char* table : {"Param", "SklDokH", "SklDokR", "SkladStav", "SkladStavUmist", "MatCis",
                                  "CisSklad", "CisSklUmist", "PushKeys", "PushKeyFiles"})
            db::createTable(*central, db::Catalogue::central().require(table));
        // CisSkladDokl holds the number the next document gets: the first posting takes 1 and
        // leaves 2. SledSkladLokace is set from the same flag that makes rawPosting keep location
        // levels, so both sides do the same work.
        insert("Param", {{"CisSkladDokl", 1}, {"SledSkladLokace", located}});
        insert("CisSklad", {{"Cislo", "S1"}, {"Nazev", "Hlavní sklad"}});
        for (int i = 0; i < kLocations; ++i)
            insert("CisSklUmist", {{"Sklad", "S1"}, {"Kod", location(i)}});
        db::RowInserter materials(*central, db::Catalogue::central().require("MatCis"),
                                  {"KodMat", "NazevMat", "JinyKodMat", "Specifikace"});
        for (int i = 0; i < kMaterials; ++i)
            materials.insert({material(i), QStringLiteral("Materiál %1").arg(i), QStringLiteral("J%1").arg(i),
                              QStringLiteral("Spec %1").arg(i)});
        materials.finish();
        transaction.commit();
    }
    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(*central, db::Catalogue::central().require(table), values);
    }
    static QString material(int i) { return QStringLiteral("MAT%1").arg(i, 5, 10, QLatin1Char('0')); }
    static QString location(int i) { return QStringLiteral("A%1").arg(i); }

    // A saved receipt of `rows` materials, outside the measured time.
    void saveReceipt(int rows, int run) {
        db::TransactionGuard transaction(*local);
        db::insertRecord(*local, db::Catalogue::local().require("m_SklDokH"),
                         {{"Zn", "P"}, {"Sklad", "S1"}, {"DrP", "PR"}, {"Zapsal", "SKLAD"}});
        // The number is read back from the table. Posted documents are deleted from the working
        // copy, so the highest number belongs to the header just inserted.
        QSqlQuery last = local->exec(QStringLiteral("SELECT max(\"CDokl\") FROM \"m_SklDokH\""));
        last.next();
        localDocument = last.value(0).toLongLong();
        last.finish();
        db::RowInserter lines(*local, db::Catalogue::local().require("m_SklDokR"),
                              {"CDokl", "Zn", "Sklad", "KodPol", "Prijem", "FakCena", "Umisteni", "Por"});
        // Quantity and price shift with `run`, so successive receipts differ: i = 5 in run 3 gives
        // quantity 1 + 8 % 7 = 2 and a scaled price of 10000 + 37 * 8 = 10296. The location
        // depends on i alone (i = 12 gives A2), so a material returns to the same place each time
        // and its location level is updated after the first receipt.
        for (int i = 0; i < rows; ++i)
            lines.insert({localDocument, "P", "S1", material(i), 1.0 + (i + run) % 7,
                          QVariant::fromValue(db::Currency::fromScaled(10000 + 37 * ((i + run) % 100))),
                          located ? location(i % kLocations) : QString(), i + 1});
        lines.finish();
        transaction.commit();
    }
};

// Both databases are lent to the poster and stay owned by the site. The client registration is an
// empty function, so it adds nothing to the time. An outcome other than Posted ends the run, since
// a refused posting would pass for a fast one.
void layerPosting(Site& site) {
    core::StockPoster poster;
    poster.local = site.local.get();
    poster.central = site.central.get();
    poster.JmenoUIS = QStringLiteral("SKLAD");
    poster.now = postingTime;
    poster.registerClient = [](bool) {};
    const core::StockPostingResult result = core::postStockDocument(
        poster, [&](core::StockPosting& posting) { return posting.VystavPrijemku({site.localDocument}); },
        fieldclient::pushCommits(*site.local, *site.central, {site.localDocument}));
    if (result.outcome != core::StockPostingOutcome::Posted)
        qFatal("the posting failed: %s", qPrintable(result.ZpravaSynch));
}

// Slots under which a connection keeps its prepared statements. One numbering serves both
// connections: ReadKey, ReadLines, DeleteLines and DeleteHeader are prepared on the working copy,
// the others on the central database.
enum Statement {
    ReadKey,
    ReadPushKey,
    InsertPushKey,
    ReadParam,
    ReadLines,
    ReadLevel,
    InsertLevel,
    UpdateLevel,
    ReadLocation,
    InsertLocation,
    UpdateLocation,
    ReadMaterial,
    UpdateMaterial,
    InsertRow,
    InsertHeader,
    UpdateParam,
    DeleteLines,
    DeleteHeader
};

// The same posting through the engines alone.
void rawPosting(Site& site) {
    // Opening both connections and preparing the statements happens inside the timed call, so
    // these costs count for the raw side on each turn.
    RawSqlite local(site.dir.filePath(QStringLiteral("local.db")));
    const std::unique_ptr<RawConnection> centralOwner = openRawCentral(site.scratch);
    RawConnection& central = *centralOwner;
    // The row id column differs between the engines, so its name comes from the dialect. Each
    // record is read with its row id and updated by it.
    const QString rowIdName = site.central->dialect().rowIdColumn();
    const QByteArray rowId = db::SqlDialect::quote(rowIdName).toUtf8();
    // Dates pass through the layer's own storage conversion, so the raw side writes the same form
    // for either engine. The movement date is cut to midnight, 18 March 00:00, while DatCasFixace
    // below keeps 10:30.
    const QByteArray when = site.central->dialect()
                                .toStorage(*db::Catalogue::central().require("SklDokR").field("DatumPoh"),
                                           QDateTime(postingTime.date(), QTime(0, 0)))
                                .toString()
                                .toUtf8();
    const QByteArray fixed =
        site.central->dialect()
            .toStorage(*db::Catalogue::central().require("SklDokH").field("DatCasFixace"), postingTime)
            .toString()
            .toUtf8();

    local.prepare(ReadKey, "SELECT \"PushKey\" FROM \"m_SklDokH\" WHERE \"CDokl\" = ?");
    central.prepare(ReadPushKey, "SELECT 1 FROM \"PushKeys\" WHERE \"PushKey\" = ?");
    central.prepare(InsertPushKey, "INSERT INTO \"PushKeys\" (\"PushKey\", \"CentralTable\", \"CentralRow\", "
                                   "\"AppliedAt\") VALUES (?, 'SklDokH', ?, ?)");
    // On PostgreSQL the lock on the counter's row makes a second posting wait instead of reading
    // the same number. SQLite needs no such clause, because BEGIN IMMEDIATE already keeps other
    // writers out.
    central.prepare(ReadParam, "SELECT \"CisSkladDokl\", " + rowId + " FROM \"Param\"" +
                                   (site.postgres ? " FOR UPDATE" : ""));
    local.prepare(ReadLines,
                  "SELECT \"KodPol\", \"Prijem\", \"FakCena\", \"Umisteni\" FROM \"m_SklDokR\" WHERE "
                  "\"CDokl\" = ? ORDER BY \"Por\"");
    // The code below reads these columns by position: l[0] is the row id, l[1] and l[2] the
    // receipts, l[3] and l[4] the opening stock, l[5] and l[6] the issues, l[7] the quantity, l[8]
    // the price and l[9] the last total. A column added in the middle shifts all that follow.
    central.prepare(ReadLevel,
                    "SELECT " + rowId +
                        ", \"Prijem\", \"PrijemKc\", \"PocStav\", \"PocStavKc\", \"Vydej\", \"VydejKc\", "
                        "\"Mnozstvi\", \"Cena\", \"PrijemBezPrevodekKc\" FROM \"SkladStav\" WHERE "
                        "\"KodMat\" = ? AND \"CisSklad\" = ?");
    central.prepare(InsertLevel,
                    "INSERT INTO \"SkladStav\" (\"KodMat\", \"CisSklad\", \"Prijem\", \"PrijemKc\", "
                    "\"Mnozstvi\", \"Cena\", \"PrijemBezPrevodekKc\", \"Umisteni\", \"JinyKodMat\", "
                    "\"Specifikace\", \"DatPoslPoh\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    central.prepare(UpdateLevel,
                    "UPDATE \"SkladStav\" SET \"Prijem\" = ?, \"PrijemKc\" = ?, \"Mnozstvi\" = ?, "
                    "\"Cena\" = ?, \"PrijemBezPrevodekKc\" = ?, \"Umisteni\" = ?, \"JinyKodMat\" = ?, "
                    "\"Specifikace\" = ?, \"DatPoslPoh\" = ? WHERE " +
                        rowId + " = ?");
    central.prepare(ReadLocation,
                    "SELECT " + rowId +
                        ", \"Prijem\", \"Mnozstvi\" FROM \"SkladStavUmist\" WHERE \"KodMat\" = ? AND "
                        "\"CisSklad\" = ? AND \"Umisteni\" = ?");
    central.prepare(InsertLocation,
                    "INSERT INTO \"SkladStavUmist\" (\"KodMat\", \"CisSklad\", \"Umisteni\", "
                    "\"Prijem\", \"Mnozstvi\", \"JinyKodMat\", \"Specifikace\", \"DatPoslPoh\") "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    central.prepare(UpdateLocation,
                    "UPDATE \"SkladStavUmist\" SET \"Prijem\" = ?, \"Mnozstvi\" = ?, \"JinyKodMat\" "
                    "= ?, \"Specifikace\" = ?, \"DatPoslPoh\" = ? WHERE " +
                        rowId + " = ?");
    // Read by position as well, but not in the order of ReadLevel: after the quantity in 7 come
    // JinyKodMat in 8, Specifikace in 9 and DatPocPrij in 10.
    central.prepare(ReadMaterial,
                    "SELECT " + rowId +
                        ", \"Prijem\", \"PrijemKc\", \"PocStav\", \"PocStavKc\", \"Vydej\", "
                        "\"VydejKc\", \"Mnozstvi\", \"JinyKodMat\", \"Specifikace\", \"DatPocPrij\" "
                        "FROM \"MatCis\" WHERE \"KodMat\" = ?");
    central.prepare(UpdateMaterial,
                    "UPDATE \"MatCis\" SET \"Prijem\" = ?, \"PrijemKc\" = ?, \"Mnozstvi\" = ?, "
                    "\"Cena\" = ?, \"DatPocPrij\" = ? WHERE " +
                        rowId + " = ?");
    central.prepare(InsertRow,
                    "INSERT INTO \"SklDokR\" (\"CDokl\", \"Zn\", \"DrP\", \"Sklad\", \"DatumPoh\", "
                    "\"KodPol\", \"Prijem\", \"Vydej\", \"Prevod\", \"FakCena\", \"CenaMJ\", "
                    "\"StavPred\", \"StavPo\", \"AktCenaPredFix\", \"Umisteni\", \"Por\") VALUES (?, "
                    "'P', 'PR', 'S1', ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?)");
    central.prepare(InsertHeader,
                    "INSERT INTO \"SklDokH\" (\"CDokl\", \"Zn\", \"DrP\", \"Sklad\", \"DatumPoh\", "
                    "\"SumFakCena\", \"SumCenaMJ\", \"Zapsal\", \"DatCasFixace\") VALUES (?, 'P', "
                    "'PR', 'S1', ?, ?, ?, 'SKLAD', ?)");
    central.prepare(UpdateParam, "UPDATE \"Param\" SET \"CisSkladDokl\" = ? WHERE " + rowId + " = ?");
    local.prepare(DeleteLines, "DELETE FROM \"m_SklDokR\" WHERE \"CDokl\" = ?");
    local.prepare(DeleteHeader, "DELETE FROM \"m_SklDokH\" WHERE \"CDokl\" = ?");

    // With a quantity of zero or less there is no meaningful unit cost, so the result is a zero
    // amount and unitCost is not called.
    const auto average = [](double quantity, db::Currency value) {
        return quantity > 0 ? core::unitCost(value, quantity) : db::Currency();
    };
    const Value key = local.run(ReadKey, {site.localDocument}).at(0).at(0);
    // IMMEDIATE takes SQLite's write lock at the start. A plain BEGIN would start as a reader, and
    // the later change to a writer could fail if another connection wrote in between. The central
    // transaction opens first and also commits first.
    central.exec(site.postgres ? "BEGIN" : "BEGIN IMMEDIATE");
    local.exec("BEGIN IMMEDIATE");
    // Checked inside the transaction that later inserts the key, so the check and the posting
    // stand or fall together.
    if (!central.run(ReadPushKey, {key}).empty())
        qFatal("the receipt was posted before");
    const auto param = central.run(ReadParam, {}).at(0);
    const qint64 n = asInt(param[0]);
    db::Currency sum;
    int por = 0;
    for (const auto& line : local.run(ReadLines, {site.localDocument})) {
        const QByteArray kod = std::get<QByteArray>(line[0]);
        const double q = asDouble(line[1]);
        // Money is converted by the connection it comes from or goes to: `local` for the receipt's
        // price, `central` for everything in the central tables.
        const db::Currency price = local.money(line[2]);
        const Value umisteni = line[3];
        const db::Currency v = core::quantityTimesPrice(q, price);
        sum = sum + v;
        // The material's record as it was before this row. Its two descriptive fields are copied
        // to the levels, and its totals are the base for the update further down.
        const auto material = central.run(ReadMaterial, {kod}).at(0);
        const Value jiny = material[8], spec = material[9];

        const auto levels = central.run(ReadLevel, {kod, QByteArray("S1")});
        // These stay at zero and an empty value when the store has no level of the material yet,
        // and the document row records them that way.
        double stavPred = 0;
        Value cenaPred;
        if (levels.empty()) {
            central.run(InsertLevel,
                        {kod, QByteArray("S1"), q, central.money(v), core::roundQuantity(q),
                         central.money(average(q, v)), central.money(v), umisteni, jiny, spec, when});
        } else {
            const auto& l = levels[0];
            cenaPred = l[8];
            const double prijem = asDouble(l[1]) + q;
            const db::Currency prijemKc = central.money(l[2]) + v;
            // Average cost is (receipts + opening stock - issues) in money over the same in
            // pieces; opening stock counts only when positive. With 10 received for 100, 5 opening
            // for 40 and 3 issued for 28, a row of 4 for 48 gives d = 14 + 5 - 3 = 16 and value =
            // 148 + 40 - 28 = 160, so 10 a piece. An opening stock of -5 would give 11 and 120.
            const double pocStav = asDouble(l[3]);
            const double d = prijem + (pocStav > 0 ? pocStav : 0) - asDouble(l[5]);
            const db::Currency value =
                prijemKc + (pocStav > 0 ? central.money(l[4]) : db::Currency()) - central.money(l[6]);
            // Taken from the level as read, before the update adds the row. The stored quantity
            // moves on by q and is not recomputed from d.
            stavPred = core::roundQuantity(asDouble(l[7]));
            central.run(UpdateLevel,
                        {prijem, central.money(prijemKc), core::roundQuantity(asDouble(l[7]) + q),
                         central.money(average(d, value)), central.money(central.money(l[9]) + v), umisteni,
                         jiny, spec, when, l[0]});
        }
        // With locations kept, the document row shows the stock of the location and not of the
        // store. If the store had 20 and the location 6, a receipt of 4 records 6 before and 10
        // after. The price before still comes from the store's level.
        if (site.located) {
            const auto at = central.run(ReadLocation, {kod, QByteArray("S1"), umisteni});
            if (at.empty())
                central.run(InsertLocation,
                            {kod, QByteArray("S1"), umisteni, q, core::roundQuantity(q), jiny, spec, when});
            else
                central.run(UpdateLocation,
                            {asDouble(at[0][1]) + q, core::roundQuantity(asDouble(at[0][2]) + q), jiny, spec,
                             when, at[0][0]});
            stavPred = at.empty() ? 0 : core::roundQuantity(asDouble(at[0][2]));
        }
        // The same calculation on the material's own totals in MatCis, which are not split by
        // store. DatPocPrij is written only while it is null, so later receipts keep the date of
        // the first.
        const double prijem = asDouble(material[1]) + q;
        const double pocStav = asDouble(material[3]);
        const double d = prijem + (pocStav > 0 ? pocStav : 0) - asDouble(material[5]);
        const db::Currency value = central.money(material[2]) + v +
                                   (pocStav > 0 ? central.money(material[4]) : db::Currency()) -
                                   central.money(material[6]);
        central.run(UpdateMaterial,
                    {prijem, central.money(central.money(material[2]) + v),
                     core::roundQuantity(asDouble(material[7]) + q), central.money(average(d, value)),
                     isNull(material[10]) ? Value(when) : material[10], material[0]});
        // The price goes into both FakCena and CenaMJ. Rows are numbered from 1 in the order read,
        // which follows the Por of the local document.
        central.run(InsertRow, {n, when, kod, q, central.money(price), central.money(price), stavPred,
                                core::roundQuantity(stavPred + q), cenaPred, umisteni, qint64(++por)});
    }
    // Written after the rows because the sum is complete only now. It adds up the row values as
    // quantityTimesPrice returned them, and fills both sum columns.
    central.run(InsertHeader, {n, when, central.money(sum), central.money(sum), fixed});
    central.run(UpdateParam, {n + 1, param[1]});
    central.run(InsertPushKey, {key, QByteArray::number(n), fixed});
    // The central database commits before the local document is deleted. If the program stopped
    // between the two, the document would still be there and its key in PushKeys would show it as
    // posted; in the reverse order a receipt could be lost.
    central.exec("COMMIT");
    local.run(DeleteLines, {site.localDocument});
    local.run(DeleteHeader, {site.localDocument});
    local.exec("COMMIT");
}

// The defaulted comparison orders keys by engine, then locations, then rows, which is what
// std::map needs.
struct Key {
    bool postgres;
    bool located;
    int rows;
    auto operator<=>(const Key&) const = default;
};
// Kept outside the benchmark function so that the figures outlive its Site and printSummary can
// compare sizes. A repeated call with the same arguments adds to the same pair.
std::map<Key, TimedPair> timings;

void BM_StockReceipt(benchmark::State& state) {
    const bool postgres = state.range(0) != 0;
    const bool located = state.range(1) != 0;
    const int rows = int(state.range(2));
    // Tested before the Site is built, because its constructor already connects to the cluster.
    if (postgres && skippedWithoutPostgres(state))
        return;
    Site site(postgres, located);
    TimedPair& t = timings[{postgres, located, rows}];
    int run = 0;
    // Each posting uses up its receipt, so every turn saves a new one first, outside the timing.
    // Counting `run` up also changes the quantities and prices.
    const auto turn = [&](void (*post)(Site&)) {
        site.saveReceipt(rows, ++run);
        return secondsOf([&] { post(site); });
    };
    // The first receipt creates the levels; the measured ones change them, as most receipts do.
    turn(layerPosting);
    // Raw is the baseline, the layer the measured side. Both post into the same central database,
    // so each finds the levels and the counter where the other left them.
    for (auto _ : state)
        state.SetIterationTime(t.run([&] { return turn(rawPosting); }, [&] { return turn(layerPosting); }));
    t.addCounters(state, "raw_ms", "layer_ms", "layer_over_raw");
}

// Two engines, with and without locations, at two sizes: eight combinations. Manual time leaves
// the saving of the receipts out of the reported figure.
BENCHMARK(BM_StockReceipt)
    ->ArgNames({"postgres", "located", "rows"})
    ->ArgsProduct({{0, 1}, {0, 1}, {100, 1000}})
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

void printSummary() {
    for (const bool postgres : {false, true})
        for (const bool located : {false, true}) {
            // The sizes 100 and 1000 have to match those registered above; otherwise nothing is
            // found and the line is left out.
            const auto small = timings.find({postgres, located, 100});
            const auto large = timings.find({postgres, located, 1000});
            // A filter on the command line or a skipped PostgreSQL leaves a pair missing or
            // without runs, and its means could not be divided.
            if (small == timings.end() || large == timings.end() || small->second.runs == 0 ||
                large->second.runs == 0)
                continue;
            // The last figure shows how the cost grows: 50 ms for 1000 rows is 0.05 ms a row, 6 ms
            // for 100 rows is 0.06, so it prints 0.83. A value near 1 means the time grows in step
            // with the rows.
            std::printf(
                "%s%s: layer/raw at 1000 rows %.2f (at 100 rows %.2f); layer's cost per row at 1000 rows "
                "over that at 100 rows %.2f\n",
                postgres ? "PostgreSQL" : "SQLite", located ? ", locations kept" : "", large->second.ratio(),
                small->second.ratio(),
                (large->second.measuredMs() / 1000) / (small->second.measuredMs() / 100));
        }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The result is held back until the summary is printed, so benchmarks that did finish are
    // reported even when the run returns an error.
    const int result = runBenchmarks(argc, argv);
    printSummary();
    return result;
}
