// The handheld-terminal import of one batch of 10,000 receipt lines in 1,000 documents: the server's job
// (ImportMobileMovements: the file converted whole, staged with its record in one transaction, archived, and
// every document posted under the posting lock in a transaction of its own, every row checked, the staged
// rows marked and deleted) against the inserts and updates that work implies, made through the engines' own
// APIs with prepared statements in the same transactions: the staged rows and the file record, the copy and
// delete of the file, and per document the counter read under lock, the header, the rows, the store levels
// and the material totals, the staged rows marked, the counter; then the marked rows deleted. The central
// database is a SQLite file or a database on the PostgreSQL cluster of VTX_TEST_PGHOST, VTX_TEST_PGPORT and
// VTX_TEST_PGUSER.

#include "BenchSupport.h"
#include "RawConnection.h"
#include "ScratchCentral.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/TerminalImport.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

// VTX_BENCH_SCALE times the documents of a batch, to show how memory grows.
const int kDocuments = 1000 * std::max(1, qEnvironmentVariableIntValue("VTX_BENCH_SCALE"));
// With the default 1000 documents this gives 10,000 lines, numbered 0 to 9999 in writeBatch.
constexpr int kRowsPerDocument = 10;
// Shares no factor with the step of 7 in writeBatch, so 1000 consecutive lines name 1000 different
// materials.
constexpr int kMaterials = 1000;
// Written over CISRAD of a staged row once it is posted. DeleteStaged finds the rows to remove by
// this text alone, so no unposted row may carry it.
const QString kProcessed = QStringLiteral("zpracovano");

// The table and column names are in mixed case, and PostgreSQL folds an unquoted name to lower
// case, so the raw SQL has to quote them.
QByteArray q(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier)).toUtf8();
}

// A value as the engine stores it, for binding on the raw side.
Value rawValue(const QVariant& stored) {
    // A null has no usable type to switch on, so it leaves first, as an empty Value.
    if (stored.isNull())
        return {};
    // Whole numbers and booleans share the 64-bit integer form, so a stored true binds as 1. What
    // is neither a number nor a boolean binds as UTF-8 text.
    switch (stored.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return qint64(stored.toLongLong());
    case QMetaType::Double:
        return stored.toDouble();
    default:
        return stored.toString().toUtf8();
    }
}

// The folder, the central database and the clock that both imports of one benchmark work on. The
// order of the members matters: scratch and journal take paths inside dir, and postgres and
// central are taken from scratch, so those two must come after it. Destruction runs the other way,
// which removes the folder last.
struct Site {
    QTemporaryDir dir;
    ScratchCentral scratch;
    const bool postgres = scratch.postgres;
    std::unique_ptr<db::Database>& central = scratch.db;
    QString Cesta;
    appserver::EventLog journal{dir.filePath(QStringLiteral("VtxAppServ.txt"))};
    // Starts at a set moment and is not advanced in this program's own code, so both imports are
    // given the same time to stamp.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(6, 0))};
    int batches = 0;

    explicit Site(bool onPostgres) : scratch(onPostgres, dir.path(), QStringLiteral("vtx_bench_terminal")) {
        Cesta = dir.filePath(QStringLiteral("if"));
        QDir().mkpath(Cesta);
        // Tables and starting rows go in as one transaction, committed only at the end of the
        // constructor.
        db::TransactionGuard transaction(*central);
        for (const char* table :
             {"Param", "SklDokH", "SklDokR", "SkladStav", "SkladStavUmist", "MatCis", "CisSklad",
              "CisSklUmist", "Pohyby", "Uis", "Pracovnici", "Message", "MsgTarget"})
            db::createTable(*central, db::Catalogue::central().require(table));
        db::installInterfaceFiles(*central);
        // The one row holding the document counter, which starts at 1. rawImport takes the first
        // row of Param without testing for it, so the row must exist before an import.
        insert("Param", {{"CisSkladDokl", 1}, {"SledSkladLokace", false}, {"AdrKod", "150953"}});
        insert("CisSklad", {{"Cislo", "S1"}, {"Nazev", "Hlavní sklad"}});
        // The user code 5 is the one writeBatch puts into field 5 of its lines.
        insert("Uis", {{"KODUIS", 5}, {"JMENOUIS", "SKLAD"}, {"CELEJMENO", "Skladník"}});
        db::RowInserter materials(*central, db::Catalogue::central().require("MatCis"),
                                  {"KodMat", "NazevMat"});
        // The codes MAT00000 to MAT00999, the same range writeBatch draws from. rawImport expects
        // to find the material of each row it posts.
        for (int i = 0; i < kMaterials; ++i)
            materials.insert({material(i), QStringLiteral("Materiál %1").arg(i)});
        materials.finish();
        transaction.commit();
    }
    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(*central, db::Catalogue::central().require(table), values);
    }
    // Pads to five digits: 7 becomes MAT00007. The table rows and the batch lines both take their
    // codes from here, so they match.
    static QString material(int i) { return QStringLiteral("MAT%1").arg(i, 5, 10, QLatin1Char('0')); }

    // A new batch file in the interface folder, outside the measured time; its path.
    QString writeBatch() {
        // Counted up before use, so the first batch is number 1. The number goes into both the
        // file name and the row numbers, which keeps the content of one batch different from the
        // next.
        ++batches;
        QByteArray text;
        for (int d = 0; d < kDocuments; ++d)
            for (int r = 0; r < kRowsPerDocument; ++r) {
                const int line = d * kRowsPerDocument + r;
                // One value per name in the field list of rawImport, in the same order. Fields not
                // set below stay empty and are staged as null.
                QList<QByteArray> f(35);
                f[0] = QByteArray::number(batches * 100000 + line); // CISRAD: another file every run
                // Document ids start at 1 and differ between neighbours, which the grouping in
                // rawImport relies on.
                f[1] = QByteArray::number(d + 1);
                f[2] = "1";
                f[3] = "2.3.2026";
                f[4] = "7:30";
                f[5] = "5";
                f[12] = material((line * 7) % kMaterials).toLatin1();
                // Runs from "1,5" to "10,5" within a document, with the decimal comma that the
                // conversion has to handle.
                f[14] = QByteArray::number(1 + r) + ",5";
                f[15] = "ks";
                f[16] = "S1";
                f[31] = f[0];
                f[32] = "2.3.2026";
                f[33] = "7:30:00";
                f[34] = "2.3.2026 7:30";
                text += f.join(';') + "\r\n";
            }
        // The path is used only after this function returns. By then the destructor of the local
        // QFile has flushed and closed the file.
        const QString path = QDir(Cesta).filePath(QStringLiteral("batch%1.csv").arg(batches));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the batch");
        return path;
    }
};

// Runs the server's import with handlers that do nothing. It is given the folder and not a path,
// so the batch must already lie there.
void layerImport(Site& site) {
    appserver::TerminalImport run{*site.central,
                                  site.journal,
                                  site.clock,
                                  site.Cesta,
                                  QStringLiteral("150953"),
                                  [](const QString&, const QString&) {},
                                  [](bool) {},
                                  [](const QString&) {},
                                  [] {}};
    appserver::ImportMobileMovements(run);
}

// The numbers under which rawImport prepares its statements and later runs them.
enum Statement {
    InsertStaged,
    InsertFile,
    ReadStaged,
    ReadParam,
    InsertHeader,
    ReadLevel,
    InsertLevel,
    UpdateLevel,
    ReadMaterial,
    UpdateMaterial,
    InsertRow,
    MarkStaged,
    UpdateParam,
    DeleteStaged,
};

// The same import through the engine alone.
void rawImport(Site& site, const QString& path) {
    // Opened anew for each call, so connecting and preparing the statements count towards the raw
    // time.
    const std::unique_ptr<RawConnection> owner = openRawCentral(site.scratch);
    RawConnection& central = *owner;
    const db::SqlDialect& dialect = site.central->dialect();
    const db::TableDef& Pohyby = db::Catalogue::central().require(QStringLiteral("Pohyby"));
    const QByteArray rowId = db::SqlDialect::quote(dialect.rowIdColumn()).toUtf8();
    // Turns a value into the form the dialect stores for that field, then into a bindable one. The
    // field must exist, as its definition is dereferenced untested.
    const auto stored = [&](const char* table, const char* field, const QVariant& value) {
        return rawValue(dialect.toStorage(
            *db::Catalogue::central().require(QLatin1String(table)).field(QLatin1String(field)), value));
    };

    // The staged fields in file order: every field of the line but the second row number.
    QByteArrayList fields;
    // Runs parallel to the values of a line. The unnamed field 31 keeps a null entry, so that the
    // positions after it still match the file.
    QList<const db::FieldDef*> defs;
    for (const char* name :
         {"CISRAD", "DOCID",  "TYPPOH", "DATPOH", "CASPOH", "KODUZV",    "KODFRM",    "CISOBJ",   "KODOBJ",
          "VP1SDH", "VP2SDH", "VP3SDH", "EANKOD", "CISSKK", "MNOZ",      "JEDSKK",    "KODSKL",   "KODLOK",
          "KODBTH", "DATVYR", "VP1SDP", "VP2SDP", "VP3SDP", "KODSKLKAM", "KODLOKKAM", "CISBAL",   "EANBAL",
          "VAHBAL", "CISPOL", "VS1OBJ", "VS2OBJ", "",       "SKKDATPOH", "SKKCASPOH", "DATUMCAS2"}) {
        fields << QByteArray(name);
        defs << (*name ? Pohyby.field(QLatin1String(name)) : nullptr);
    }
    QByteArrayList columns;
    for (const QByteArray& f : fields)
        if (!f.isEmpty())
            columns << q(f.constData());
    // Comes last, so its value has to be appended last to each staged row.
    columns << q("Error");
    // The 34 named fields and Error make 35 columns: 34 repeated marks and the closing one.
    central.prepare(InsertStaged, "INSERT INTO " + q("Pohyby") + " (" + columns.join(", ") + ") VALUES (" +
                                      QByteArray("?, ").repeated(columns.size() - 1) + "?)");
    central.prepare(InsertFile, "INSERT INTO vtx_interface_files (file_name, file_size, content_hash, "
                                "archive_name, staged_at) VALUES (?, ?, ?, ?, ?)");
    // The posting loop reads this result by position: 0 CISLO, 1 DOCID, 2 EANKOD, 3 MNOZ, 4
    // KODSKL, 5 KODUZV, 6 DATPOH. The order by CISLO is meant to keep the lines of a document
    // together, since the loop groups neighbours only.
    central.prepare(ReadStaged, "SELECT " + q("CISLO") + ", " + q("DOCID") + ", " + q("EANKOD") + ", " +
                                    q("MNOZ") + ", " + q("KODSKL") + ", " + q("KODUZV") + ", " + q("DATPOH") +
                                    " FROM " + q("Pohyby") + " WHERE " + q("Error") + " = ? ORDER BY " +
                                    q("CISLO"));
    // On PostgreSQL the counter row stays locked until the commit, so two postings cannot draw the
    // same number. SQLite has no FOR UPDATE; there BEGIN IMMEDIATE already holds the write lock.
    central.prepare(ReadParam, "SELECT " + q("CisSkladDokl") + ", " + rowId + " FROM " + q("Param") +
                                   (site.postgres ? " FOR UPDATE" : ""));
    central.prepare(InsertHeader, "INSERT INTO " + q("SklDokH") + " (" + q("CDokl") + ", " + q("Zn") + ", " +
                                      q("DrP") + ", " + q("Sklad") + ", " + q("DatumPoh") + ", " +
                                      q("Zapsal") + ", " + q("Dim2") + ", " + q("SumFakCena") + ", " +
                                      q("SumCenaMJ") + ", " + q("DatCasFixace") +
                                      ") VALUES (?, 'P', 'PT', ?, ?, ?, ?, ?, ?, ?)");
    central.prepare(ReadLevel, "SELECT " + rowId + ", " + q("Prijem") + ", " + q("Mnozstvi") + " FROM " +
                                   q("SkladStav") + " WHERE " + q("KodMat") + " = ? AND " + q("CisSklad") +
                                   " = ?");
    central.prepare(InsertLevel, "INSERT INTO " + q("SkladStav") + " (" + q("KodMat") + ", " + q("CisSklad") +
                                     ", " + q("Prijem") + ", " + q("Mnozstvi") + ", " + q("DatPoslPoh") +
                                     ") VALUES (?, ?, ?, ?, ?)");
    // Sets totals worked out here rather than adding in SQL, so the level must not change between
    // ReadLevel and this update.
    central.prepare(UpdateLevel, "UPDATE " + q("SkladStav") + " SET " + q("Prijem") + " = ?, " +
                                     q("Mnozstvi") + " = ?, " + q("DatPoslPoh") + " = ? WHERE " + rowId +
                                     " = ?");
    central.prepare(ReadMaterial, "SELECT " + rowId + ", " + q("Prijem") + ", " + q("Mnozstvi") + " FROM " +
                                      q("MatCis") + " WHERE " + q("KodMat") + " = ?");
    central.prepare(UpdateMaterial, "UPDATE " + q("MatCis") + " SET " + q("Prijem") + " = ?, " +
                                        q("Mnozstvi") + " = ? WHERE " + rowId + " = ?");
    central.prepare(InsertRow, "INSERT INTO " + q("SklDokR") + " (" + q("CDokl") + ", " + q("Zn") + ", " +
                                   q("DrP") + ", " + q("Sklad") + ", " + q("DatumPoh") + ", " + q("KodPol") +
                                   ", " + q("Prijem") + ", " + q("CenaMJ") + ", " + q("StavPred") + ", " +
                                   q("StavPo") + ", " + q("Dim2") + ", " + q("Dim4") + ", " + q("Umisteni") +
                                   ") VALUES (?, 'P', 'PT', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    central.prepare(MarkStaged,
                    "UPDATE " + q("Pohyby") + " SET " + q("CISRAD") + " = ? WHERE " + q("CISLO") + " = ?");
    central.prepare(UpdateParam,
                    "UPDATE " + q("Param") + " SET " + q("CisSkladDokl") + " = ? WHERE " + rowId + " = ?");
    central.prepare(DeleteStaged, "DELETE FROM " + q("Pohyby") + " WHERE " + q("CISRAD") + " = ?");

    // Staging: the file read whole, its lines converted, the rows and the file's record in one transaction.
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        qFatal("cannot read the batch");
    // Kept whole, because the same bytes are converted, hashed, measured and copied to the
    // archive.
    const QByteArray bytes = input.readAll();
    input.close();
    const Value no = stored("Pohyby", "Error", false);
    // IMMEDIATE takes SQLite's write lock at the start, not at the first write.
    central.exec(site.postgres ? "BEGIN" : "BEGIN IMMEDIATE");
    for (const QByteArray& line : bytes.split('\n')) {
        // The line break that ends the file leaves an empty piece after the split.
        if (line.trimmed().isEmpty())
            continue;
        // Trimming drops the CR that splitting at LF leaves behind. Quoted values are not handled;
        // writeBatch writes none.
        const QByteArrayList values = line.trimmed().split(';');
        std::vector<Value> row;
        for (int i = 0; i < values.size(); ++i) {
            const db::FieldDef* def = defs[i];
            // The second row number has no column. Binding it would shift the values after it by
            // one.
            if (!def)
                continue;
            const QByteArray& v = values[i];
            // Converted by the type of the field: "1,5" becomes 1.5 in a Double field, and
            // "2.3.2026" the second of March in a Date field. An empty value stays null.
            QVariant value;
            if (v.isEmpty())
                value = QVariant();
            else if (def->type == db::FieldType::Double)
                value = QByteArray(v).replace(',', '.').toDouble();
            else if (def->type == db::FieldType::Int16 || def->type == db::FieldType::Word16 ||
                     def->type == db::FieldType::Int32)
                value = v.toInt();
            else if (def->type == db::FieldType::Date)
                value = QDate::fromString(QString::fromLatin1(v), QStringLiteral("d.M.yyyy"));
            else if (def->type == db::FieldType::Time)
                value =
                    QTime::fromString(QString::fromLatin1(v),
                                      v.count(':') == 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
            else if (def->type == db::FieldType::DateTime)
                value = QDateTime::fromString(QString::fromLatin1(v), QStringLiteral("d.M.yyyy H:mm"));
            else
                value = QString::fromLatin1(v);
            row.push_back(rawValue(dialect.toStorage(*def, value)));
        }
        row.push_back(no);
        central.run(InsertStaged, row);
    }
    const QString name = QFileInfo(path).fileName();
    const QString archive = QStringLiteral("raw_") + name;
    central.run(InsertFile,
                {name.toUtf8(), qint64(bytes.size()),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), archive.toUtf8(),
                 site.clock.now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8()});
    // Committed before the file is archived and removed, so a failure in between leaves the input
    // in place and the rows staged.
    central.exec("COMMIT");
    QDir().mkpath(QDir(site.Cesta).filePath(QStringLiteral("zal")));
    QFile copy(QDir(site.Cesta).filePath(QStringLiteral("zal/") + archive));
    // Synced before the input goes, as the layer's copy is.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush() ||
        fsync(copy.handle()) != 0)
        qFatal("cannot archive the batch");
    copy.close();
    QFile::remove(path);

    // Posting: one transaction per document.
    const auto staged = central.run(ReadStaged, {no});
    const Value fixed = stored("SklDokH", "DatCasFixace", site.clock.now());
    const Value processed = kProcessed.toUtf8();
    // Has no step of its own; first moves to end after the commit. With ten rows per document the
    // groups are 0 to 9, 10 to 19 and so on.
    for (size_t first = 0; first < staged.size();) {
        size_t end = first;
        while (end < staged.size() && asInt(staged[end][1]) == asInt(staged[first][1]))
            ++end;
        central.exec(site.postgres ? "BEGIN" : "BEGIN IMMEDIATE");
        // Read inside the transaction, so that the lock covers the counter from here to its
        // update. An empty Param makes at() throw.
        const auto param = central.run(ReadParam, {}).at(0);
        const qint64 n = asInt(param[0]);
        const QByteArray docid = QByteArray::number(asInt(staged[first][1]));
        // Store, date and user come from the first line of the document and stand for all of it.
        central.run(InsertHeader,
                    {n, staged[first][4], staged[first][6], staged[first][5], docid,
                     stored("SklDokH", "SumFakCena", QVariant::fromValue(db::Currency())),
                     stored("SklDokH", "SumCenaMJ", QVariant::fromValue(db::Currency())), fixed});
        for (size_t i = first; i < end; ++i) {
            const auto& row = staged[i];
            const double quantity = asDouble(row[3]);
            const auto level = central.run(ReadLevel, {row[2], row[4]});
            double before = 0;
            // No level yet for this material in this store: the row starts with the quantity in
            // both totals, and before stays 0.
            if (level.empty()) {
                central.run(InsertLevel, {row[2], row[4], quantity, quantity, row[6]});
            } else {
                // With 10 received and 4 in stock, a quantity of 1.5 gives 11.5 and 5.5, and the
                // document row then records 4 before and 5.5 after.
                before = asDouble(level[0][2]);
                central.run(UpdateLevel,
                            {asDouble(level[0][1]) + quantity, before + quantity, row[6], level[0][0]});
            }
            const auto material = central.run(ReadMaterial, {row[2]}).at(0);
            central.run(UpdateMaterial,
                        {asDouble(material[1]) + quantity, asDouble(material[2]) + quantity, material[0]});
            central.run(InsertRow, {n, row[4], row[6], row[2], quantity,
                                    stored("SklDokR", "CenaMJ", QVariant::fromValue(db::Currency())), before,
                                    before + quantity, docid, QByteArray::number(asInt(row[0])), row[4]});
            // In the same transaction as the posting, so a row is never marked without its
            // document being stored.
            central.run(MarkStaged, {processed, row[0]});
        }
        // The next document reads n + 1, so the numbers run on without a gap.
        central.run(UpdateParam, {n + 1, param[1]});
        central.exec("COMMIT");
        first = end;
    }
    // Runs after the last commit as a statement of its own and removes the marked rows of all
    // documents at once.
    central.run(DeleteStaged, {processed});
}

// Argument 0 measures SQLite and 1 PostgreSQL, which is skipped when no test cluster is available.
// One Site serves all iterations, so the tables of posted documents grow from run to run.
void BM_TerminalImport(benchmark::State& state) {
    const bool postgres = state.range(0) == 1;
    if (postgres && skippedWithoutPostgres(state))
        return;
    Site site(postgres);
    // A first batch each creates the store levels; the measured ones change them.
    site.writeBatch();
    layerImport(site);
    rawImport(site, site.writeBatch());
    TimedPair timing;
    for (auto _ : state) {
        const double layer = timing.run(
            [&] {
                // Written before the clock starts, so that only the import is timed; the layer's
                // side below does the same.
                const QString path = site.writeBatch();
                return secondsOf([&] { rawImport(site, path); });
            },
            [&] {
                site.writeBatch();
                return secondsOf([&] { layerImport(site); });
            });
        // The reported time is the layer's alone. The raw time shows only in the counters and the
        // printed line.
        state.SetIterationTime(layer);
    }
    timing.addCounters(state, "raw_ms", "layer_ms", "layer_over_raw");
    // The peak covers the whole process since its start: both imports, and any benchmark run
    // before this one. Memory of a PostgreSQL server is not in it. Linux gives the figure in
    // kilobytes, hence the division by 1024.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "%s: %d lines in %d documents: layer %.0f ms, raw %.0f ms, layer/raw median %.2f, of the sums "
        "%.2f; peak memory %ld MB\n",
        postgres ? "PostgreSQL" : "SQLite", kDocuments * kRowsPerDocument, kDocuments, timing.measuredMs(),
        timing.baselineMs(), timing.medianRatio(), timing.ratio(), usage.ru_maxrss / 1024);
}

// A larger batch is for the memory: one run of each.
BENCHMARK(BM_TerminalImport)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kDocuments > 1000 ? 1 : 3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Takes the options Qt knows out of argc and argv before the benchmarks read the rest, and has
    // to live until they are done.
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
