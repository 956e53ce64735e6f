// Exporting 100,000 machines of m_Stroje, the 22 columns of the machine list in the order of its index, to
// CSV and to XLSX through the export dialog's Ok (the dataset on its index). Against the raw engine's
// forward-only query over the same rows, columns and order (sqlite3 C API on the layer's connection, libpq in
// single-row mode): for CSV feeding a plain C writer of the same bytes, for XLSX the same spreadsheet writer
// with the same values. The two CSV files are compared byte for byte.

#include "BenchSupport.h"
#include "MachineSite.h"
#include "PlainCsv.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/gridkit/TableExport.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

using db::FieldType;

// Index the layer's dataset walks. The raw queries don't use this name but spell the same order
// out in orderedRows, so the two must change together or the CSV comparison fails.
const QString kIndex = QStringLiteral("byEvidCisloAsc");

// Each field name is given twice, so the layer's heading is the bare field name, as in the header
// line CsvCells writes.
QList<gridkit::ExportColumn> columns() {
    QList<gridkit::ExportColumn> list;
    for (const QString& field : machineLayoutFields())
        list << gridkit::ExportColumn{field, field};
    return list;
}

// The position in this list is also the column number in the raw query's result, so defs[c]
// describes result column c. It holds pointers into the table definition, not copies.
QList<const db::FieldDef*> fieldDefs() {
    QList<const db::FieldDef*> defs;
    for (const QString& field : machineLayoutFields())
        defs << machines().field(field);
    return defs;
}

// Keeps the order of fieldDefs, so that values[c] in the raw spreadsheet exports lands in the
// column of field c.
QList<gridkit::ExportField> exportFields() {
    QList<gridkit::ExportField> fields;
    for (const db::FieldDef* def : fieldDefs())
        fields << gridkit::ExportField{def->name, *def};
    return fields;
}

// The query the dataset's index stands for, by the engine's own collation.
QString orderedRows(const db::Database& db) {
    QStringList names;
    for (const db::FieldDef* def : fieldDefs())
        names << db.dialect().readColumn(*def);
    // NULLS FIRST is spelled out because PostgreSQL otherwise sorts nulls last in ascending order,
    // while SQLite puts them first. The row id settles ties: two machines with the same EvidCislo
    // would otherwise come in no fixed order, and the files could differ.
    return QStringLiteral("SELECT %1 FROM \"m_Stroje\" ORDER BY \"EvidCislo\"%2 ASC NULLS FIRST, %3")
        .arg(names.join(QStringLiteral(", ")), db.dialect().collateCzech(), db.dialect().rowIdColumn());
}

// A stored text as the program holds the field's value.
QVariant fromText(const db::FieldDef& field, const QByteArray& text) {
    // The text and integer tests each cover a group of types, so they go first and the switch
    // handles single types only.
    if (db::isText(field.type) || field.type == FieldType::Memo)
        return QString::fromUtf8(text);
    if (db::isInteger(field.type))
        return text.toLongLong();
    switch (field.type) {
    case FieldType::Boolean:
        // Both engines' spellings count as true: "1" from SQLite and "t" from PostgreSQL.
        return text == "1" || text == "t";
    case FieldType::Double:
        return text.toDouble();
    case FieldType::Currency:
        // Text that does not parse as an amount becomes a default Currency; it does not stop the
        // export.
        return QVariant::fromValue(
            db::Currency::fromString(QString::fromLatin1(text)).value_or(db::Currency()));
    case FieldType::Date:
        return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case FieldType::DateTime:
        // Nineteen characters are exactly "yyyy-MM-dd HH:mm:ss", so a fraction such as ".123" is
        // cut off before parsing.
        return QDateTime::fromString(QString::fromLatin1(text.left(19)), Qt::ISODate);
    case FieldType::Time:
        return QTime::fromString(QString::fromLatin1(text.left(8)), Qt::ISODate);
    default:
        return QByteArray(text);
    }
}

// The export's text of a stored value, the plain C way. Text arrives as UTF-8, numbers as the engine gives
// them; dates and times as "yyyy-MM-dd HH:mm:ss.zzz" text.
class CsvCells {
public:
    // The header line is written on construction, so a row added afterwards always follows it.
    explicit CsvCells(const QString& file) : out_(file.toStdString()) {
        for (const db::FieldDef* def : fieldDefs()) {
            const QByteArray name = def->name.toUtf8();
            out_.text(name.constData(), size_t(name.size()));
        }
        out_.endLine();
    }
    // A null is a plain cell of length zero, while an empty string goes through text(); the two
    // take different paths in the writer.
    void null() { out_.plain(nullptr, 0); }
    void text(const char* utf8, size_t size) { out_.text(utf8, size); }
    void integer(long long value) {
        // The longest 64-bit value takes 20 characters with its sign. to_chars adds no terminator,
        // so the length comes from the end pointer it returns.
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        out_.plain(buffer, size_t(end - buffer));
    }
    void boolean(bool value) { value ? out_.plain("True", 4) : out_.plain("False", 5); }
    void real(double value) {
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0,3. The
        // point is then swapped for a decimal comma, so 1234.5 becomes 1234,5.
        char buffer[40];
        const int size = std::snprintf(buffer, sizeof buffer, "%.15g", value);
        for (int i = 0; i < size; ++i)
            if (buffer[i] == '.')
                buffer[i] = ',';
        out_.plain(buffer, size_t(size));
    }
    // Ten-thousandths, without trailing zeros.
    void currency(long long scaled) {
        char buffer[32];
        // Negating in unsigned arithmetic keeps the lowest 64-bit value defined. The sign is
        // printed on its own because the whole part can be zero: -5000 gives "-0,5000", then
        // "-0,5".
        const unsigned long long magnitude = scaled < 0 ? 0ULL - scaled : scaled;
        int size = std::snprintf(buffer, sizeof buffer, "%s%llu,%04llu", scaled < 0 ? "-" : "",
                                 magnitude / 10000, magnitude % 10000);
        // The comma stops this loop, so zeros of the whole part survive: 100000 prints as
        // "10,0000", shrinks to "10," and loses the comma below to give "10".
        while (buffer[size - 1] == '0')
            --size;
        if (buffer[size - 1] == ',')
            --size;
        out_.plain(buffer, size_t(size));
    }
    // "yyyy-MM-dd", "HH:mm:ss" or both, as "d.M.yyyy", "H:mm:ss" or "d.M.yyyy H:mm:ss".
    void temporal(FieldType type, const char* text) {
        // Works by fixed offsets, so the input must be zero-padded. In "2024-03-07 09:05:30.000"
        // atoi reads 7 at offset 8 and 3 at offset 5, stopping at the first non-digit, which gives
        // "7.3.2024"; the time starts at offset 11 and gives " 9:05:30".
        char buffer[32];
        int size = 0;
        const char* time = text;
        if (type != FieldType::Time) {
            size = std::snprintf(buffer, sizeof buffer, "%d.%d.%.4s", std::atoi(text + 8),
                                 std::atoi(text + 5), text);
            // A Date has no time part here; the next test keeps this pointer from being read for
            // it.
            time = text + 11;
        }
        // The two-character limits end the minutes at the colon and the seconds before any
        // fraction. For a Time, size is still 0, so the text starts at the head of the buffer
        // without a space.
        if (type != FieldType::Date)
            size += std::snprintf(buffer + size, sizeof buffer - size, "%s%d:%.2s:%.2s",
                                  type == FieldType::Time ? "" : " ", std::atoi(time), time + 3, time + 6);
        out_.plain(buffer, size_t(size));
    }
    void endLine() { out_.endLine(); }
    void finish() { out_.finish(); }

private:
    PlainCsv out_;
};

bool isTemporal(FieldType type) {
    return type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time;
}

void rawSqliteCsv(MachineSite& site, const QString& file) {
    // The driver's handle is a QVariant that holds the sqlite3 pointer, hence the pointer to a
    // pointer. The connection stays the layer's property: only the statement made here is
    // released.
    sqlite3* handle = *static_cast<sqlite3* const*>(site.db->connection().driver()->handle().constData());
    const auto defs = fieldDefs();
    CsvCells out(file);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(handle, orderedRows(*site.db).toUtf8().constData(), -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int c = 0; c < defs.size(); ++c) {
            // The declared type picks the branch, because booleans and currency both come as
            // integers. Currency is read as ten-thousandths: 125000 is written as "12,5".
            const FieldType type = defs[c]->type;
            // The bytes belong to the statement and do not outlast the next step, so the cell has
            // to be written within this pass.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, c));
            if (sqlite3_column_type(rows, c) == SQLITE_NULL)
                out.null();
            else if (db::isText(type) || type == FieldType::Memo)
                out.text(text, size_t(sqlite3_column_bytes(rows, c)));
            else if (type == FieldType::Boolean)
                out.boolean(sqlite3_column_int(rows, c) != 0);
            else if (type == FieldType::Currency)
                out.currency(sqlite3_column_int64(rows, c));
            else if (type == FieldType::Double)
                out.real(sqlite3_column_double(rows, c));
            else if (isTemporal(type))
                out.temporal(type, text);
            else
                out.integer(sqlite3_column_int64(rows, c));
        }
        out.endLine();
    }
    sqlite3_finalize(rows);
    out.finish();
}

void rawPostgresCsv(MachineSite& site, const QString& file) {
    PGconn* connection = *static_cast<PGconn* const*>(site.db->connection().driver()->handle().constData());
    const auto defs = fieldDefs();
    CsvCells out(file);
    PQsendQuery(connection, orderedRows(*site.db).toUtf8().constData());
    // Must come straight after the query is sent and before the first result is fetched; otherwise
    // libpq gathers the whole result in memory and the read is no longer row by row.
    PQsetSingleRowMode(connection);
    // Has to run until PQgetResult returns null: before that the connection is still busy and the
    // layer's export could not use it.
    while (PGresult* result = PQgetResult(connection)) {
        // A single-row query ends with one more result that has no rows; this test passes over it.
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
            for (int c = 0; c < defs.size(); ++c) {
                const FieldType type = defs[c]->type;
                const char* text = PQgetvalue(result, 0, c);
                if (PQgetisnull(result, 0, c)) {
                    out.null();
                } else if (db::isText(type) || type == FieldType::Memo) {
                    out.text(text, size_t(PQgetlength(result, 0, c)));
                } else if (type == FieldType::Boolean) {
                    out.boolean(text[0] == 't');
                } else if (type == FieldType::Currency) {
                    // Needs exactly four decimals, since the digits after the point are added as
                    // ten-thousandths: "12.5000" gives 120000 + 5000 = 125000. The sign is taken
                    // from the text because atoll reads "-0.5000" as 0; the fraction is then
                    // subtracted, giving -5000.
                    const char* point = std::strchr(text, '.');
                    long long scaled = std::atoll(text) * 10000;
                    const long long fraction = point ? std::atoll(point + 1) : 0;
                    out.currency(text[0] == '-' ? scaled - fraction : scaled + fraction);
                } else if (type == FieldType::Double) {
                    out.real(std::strtod(text, nullptr));
                } else if (isTemporal(type)) {
                    out.temporal(type, text);
                } else {
                    out.integer(std::atoll(text));
                }
            }
            out.endLine();
        }
        // Every result is released, including the closing one without rows.
        PQclear(result);
    }
    out.finish();
}

void rawSqlite(MachineSite& site, const QString& file) {
    sqlite3* handle = *static_cast<sqlite3* const*>(site.db->connection().driver()->handle().constData());
    const auto defs = fieldDefs();
    const auto writer = gridkit::createTableFileWriter(file, exportFields());
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(handle, orderedRows(*site.db).toUtf8().constData(), -1, &rows, nullptr);
    // One list serves all rows, so each column must be assigned in every pass, nulls included, or
    // the previous row's value would stay in the cell.
    QVariantList values(defs.size());
    while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int c = 0; c < defs.size(); ++c) {
            // Here the stored type decides, with two exceptions by declared type. Currency is
            // tested before the integers, as its scaled integer would otherwise be written 10,000
            // times too large; booleans are kept out of the integer branch so that fromText turns
            // "1" into true.
            const int type = sqlite3_column_type(rows, c);
            if (type == SQLITE_NULL)
                values[c] = QVariant();
            else if (defs[c]->type == FieldType::Currency)
                values[c] = QVariant::fromValue(db::Currency::fromScaled(sqlite3_column_int64(rows, c)));
            else if (type == SQLITE_INTEGER && defs[c]->type != FieldType::Boolean)
                values[c] = qlonglong(sqlite3_column_int64(rows, c));
            else if (type == SQLITE_FLOAT)
                values[c] = sqlite3_column_double(rows, c);
            else
                values[c] =
                    fromText(*defs[c], QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                                                  sqlite3_column_bytes(rows, c)));
        }
        writer->addRow(values);
    }
    sqlite3_finalize(rows);
    // The commit is part of the timed call, so work the writer leaves to the end counts towards
    // the raw time.
    writer->commit();
}

// Values arrive as text in this query mode, so fromText converts every non-null one by its
// declared type, without the stored-type branches rawSqlite needs.
void rawPostgres(MachineSite& site, const QString& file) {
    PGconn* connection = *static_cast<PGconn* const*>(site.db->connection().driver()->handle().constData());
    const auto defs = fieldDefs();
    const auto writer = gridkit::createTableFileWriter(file, exportFields());
    PQsendQuery(connection, orderedRows(*site.db).toUtf8().constData());
    PQsetSingleRowMode(connection);
    QVariantList values(defs.size());
    while (PGresult* result = PQgetResult(connection)) {
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
            for (int c = 0; c < defs.size(); ++c)
                values[c] =
                    PQgetisnull(result, 0, c)
                        ? QVariant()
                        : fromText(*defs[c], QByteArray(PQgetvalue(result, 0, c), PQgetlength(result, 0, c)));
            writer->addRow(values);
        }
        PQclear(result);
    }
    writer->commit();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The index is chosen before opening, so the rows are read in its order. The request only points
// to the dataset, which must live until the export returns. A failed export ends the process, so
// its time is never reported.
void layerExport(MachineSite& site, const QString& file) {
    db::Dataset dataset(*site.db, machines());
    dataset.setIndexName(kIndex);
    dataset.open();
    gridkit::TableExportRequest request{file, columns(), &dataset, false};
    if (!gridkit::SaveTableToFileOk(request))
        qFatal("the export failed");
}

// Kept outside the benchmark function because main prints from it after the runs. Adding a key to
// a std::map leaves references to other entries valid.
std::map<std::pair<db::Engine, QString>, TimedPair> timings;
std::map<db::Engine, std::unique_ptr<MachineSite>> sites; // dropped before the application ends

void BM_TableExport(benchmark::State& state, const QString& suffix) {
    const auto engine = db::Engine(state.range(0));
    // Leaves before a site or a timing entry is made, so a skipped engine gets no line in the
    // final report.
    if (engine == db::Engine::Postgres && qEnvironmentVariableIsEmpty("VTX_TEST_PGPORT")) {
        state.SkipWithError("no PostgreSQL: start scripts/pg-test-cluster.sh and set VTX_TEST_PGPORT");
        return;
    }
    // Built on the engine's first use, outside the timed loop, and then shared by the CSV and XLSX
    // runs.
    auto& site = sites[engine];
    if (!site)
        site = std::make_unique<MachineSite>(engine);
    test::ScriptedMessageBoxes boxes; // an error box must not wait for a person
    // Each side has its own file, so both results still exist for the comparison after the loop.
    const QString raw = site->dir.filePath(QStringLiteral("raw.") + suffix);
    const QString layer = site->dir.filePath(QStringLiteral("layer.") + suffix);
    const bool csv = suffix == QLatin1String("csv");
    const auto rawExport = [&] {
        if (engine == db::Engine::Sqlite)
            csv ? rawSqliteCsv(*site, raw) : rawSqlite(*site, raw);
        else
            csv ? rawPostgresCsv(*site, raw) : rawPostgres(*site, raw);
    };
    TimedPair& t = timings[{engine, suffix}];
    for (auto _ : state)
        state.SetIterationTime(t.run([&] { return secondsOf(rawExport); },
                                     [&] { return secondsOf([&] { layerExport(*site, layer); }); }));
    t.addCounters(state, "raw_ms", "export_ms", "export_over_raw");
    // Runs after the loop, so reading the files costs no measured time; it compares what the last
    // iteration left. Spreadsheets are not compared.
    if (csv && readAll(raw) != readAll(layer))
        state.SkipWithError("the raw CSV differs from the layer's");
}

// The engine travels as an integer argument that the benchmark casts back, and the manual time
// makes the library report the value set in each iteration.
BENCHMARK_CAPTURE(BM_TableExport, csv, QStringLiteral("csv"))
    ->ArgName("engine")
    ->Arg(int(db::Engine::Sqlite))
    ->Arg(int(db::Engine::Postgres))
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TableExport, xlsx, QStringLiteral("xlsx"))
    ->ArgName("engine")
    ->Arg(int(db::Engine::Sqlite))
    ->Arg(int(db::Engine::Postgres))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which loads its platform plugin when constructed.
    useOffscreenPlatform();
    QApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    // As a global, the map would otherwise be destroyed after main returns, when the application
    // object is already gone. The timings are separate and stay readable below.
    sites.clear();
    for (const auto& [key, t] : timings)
        std::printf(
            "%s %s: export/raw median %.2f, of the sums %.2f (export %.1f ms, raw %.1f ms, mean of %d; "
            "target 1.5 at most)\n",
            key.first == db::Engine::Sqlite ? "SQLite" : "PostgreSQL", qPrintable(key.second),
            t.medianRatio(), t.ratio(), t.measuredMs(), t.baselineMs(), t.runs);
    return 0;
}
