/*
 * Gives the demo plant its installation code and, for the installations in kTerminalImport, an
 * interface folder with one terminal batch. seedDemoInterface checks the code, writes it to the
 * database and then decides whether a folder is wanted; writeTerminalBatch looks up a storekeeper,
 * two stores and a stocked material and writes them as CSV records. The batch is built from rows
 * already in the database, so the demo data and its opening stock must be seeded first.
 */
#include "DemoInterface.h"

#include "vtx/core/CsvWriter.h"
#include "vtx/db/Database.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QRegularExpression>

namespace vtx::vtxdb {

namespace {

using db::SqlDialect;

// Quotes a table or column name for SQL. Values do not go through here; they are bound as
// parameters.
QString q(const char* identifier) {
    return SqlDialect::quote(QLatin1String(identifier));
}

// The installations whose application server imports the batches of the storekeepers' handheld terminals,
// and the one among them that names the storekeeper by personal number instead of user code.
const QStringList kTerminalImport{
    QStringLiteral("150968"), QStringLiteral("150953"), QStringLiteral("200001"), QStringLiteral("150998"),
    QStringLiteral("200008"), QStringLiteral("150841"), QStringLiteral("200012")};
// Must also stand in kTerminalImport: seedDemoInterface returns before the batch is written for
// codes outside that list.
const QString kByPersonalNumber = QStringLiteral("150968");

// Values of the demo plant, from a query with one result column.
QStringList column(db::Database& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery query = db.exec(sql, params);
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

QString first(db::Database& db, const QString& sql, const QVariantList& params = {}) {
    const QStringList values = column(db, sql, params);
    // A missing row means the demo data lacks something the batch needs, so it raises instead of
    // passing an empty value into the file.
    if (values.isEmpty())
        throw Error(ErrorCode::NotFound, QStringLiteral("the demo plant has no row for: %1").arg(sql));
    return values.first();
}

struct StockedItem {
    QString material;
    QString location;
};

// A material that lies at a location of the store in a quantity that an issue and a transfer can take.
StockedItem stockedItem(db::Database& db, const QString& store) {
    // The issue of 2 and the transfer of 1 in the batch together take 3 pieces, which the minimum
    // of 5 covers. The fixed order makes the same stock yield the same material and location on
    // each run.
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 >= 5 ORDER BY %1, %2")
                    .arg(q("KodMat"), q("Umisteni"), q("SkladStavUmist"), q("CisSklad"), q("Mnozstvi")),
                {store});
    if (!query.next())
        throw Error(ErrorCode::NotFound, QStringLiteral("the demo store %1 has no stock to move").arg(store));
    return {query.value(0).toString(), query.value(1).toString()};
}

// One line of a terminal batch: its 35 fields in the file's order.
struct BatchLine {
    // Also written a second time near the end of the record, as its 32nd field.
    QString row;
    int document = 0;
    int kind = 0; // 1 receipt, 2 issue, 4 transfer
    QString material;
    double quantity = 0;
    QString store;
    QString location;
    QString targetStore = {};
    QString targetLocation = {};
};

void writeTerminalBatch(db::Database& db, const DemoPlant& plant, const QString& path) {
    // The demo's storekeeper SKLAD, by the code the installation's terminals use.
    const char* code = plant.installationCode == kByPersonalNumber ? "OsCis" : "KODUIS";
    // The user is found by the name SKLAD; only the column read for the code depends on the
    // installation.
    const QString storekeeper =
        first(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(q(code), q("Uis"), q("JMENOUIS")),
              {QStringLiteral("SKLAD")});
    // Sorted by number, so stores[0] is the source of the movements and stores[1] the target of
    // the transfer.
    const QStringList stores =
        column(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(q("Cislo"), q("CisSklad")));
    if (stores.size() < 2)
        throw Error(ErrorCode::NotFound,
                    QStringLiteral("the demo plant needs two stores for a terminal batch"));
    const StockedItem item = stockedItem(db, stores[0]);
    // The lowest location code of the second store, which makes the choice repeatable.
    const QString targetLocation = first(
        db, QStringLiteral("SELECT min(%1) FROM %2 WHERE %3 = ?").arg(q("Kod"), q("CisSklUmist"), q("Sklad")),
        {stores[1]});
    // One line per case: a receipt of 10, an issue of 2, a transfer of 1 and an issue from an
    // unknown store. Only the transfer fills the target store and location; the other lines leave
    // them at their empty defaults.
    const QList<BatchLine> lines{
        {QStringLiteral("1"), 1, 1, item.material, 10, stores[0], item.location},
        {QStringLiteral("2"), 2, 2, item.material, 2, stores[0], item.location},
        {QStringLiteral("3"), 3, 4, item.material, 1, stores[0], item.location, stores[1], targetLocation},
        // A store that does not exist: its row turns red on the terminal tab.
        {QStringLiteral("4"), 4, 2, item.material, 1, QStringLiteral("99"), item.location},
    };
    // One fixed time, 07:30 on the plant's day, serves both the movement's date and time and the
    // stamps at the end of the record, so the batch does not depend on the clock.
    const QDateTime moment(plant.today, QTime(7, 30));
    core::CsvWriter writer(path);
    // Position gives a field its meaning, so the empty strings and null values hold the places of
    // unused fields. Removing one would shift everything after it: the material must stay 13th,
    // the quantity 15th and the target store 24th.
    for (const BatchLine& line : lines)
        writer.writeRecord({line.row,
                            line.document,
                            line.kind,
                            moment.date(),
                            moment.time(),
                            storekeeper,
                            QString(),
                            QVariant(),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            line.material,
                            QString(),
                            line.quantity,
                            QStringLiteral("ks"),
                            line.store,
                            line.location,
                            QString(),
                            QVariant(),
                            QString(),
                            QString(),
                            QString(),
                            line.targetStore,
                            line.targetLocation,
                            QVariant(),
                            QString(),
                            QVariant(),
                            QString(),
                            QString(),
                            QString(),
                            line.row,
                            moment.date(),
                            moment.time(),
                            moment});
    // Reached only when all four records were written; an exception on the way skips it.
    writer.commit();
}

} // namespace

void seedDemoInterface(db::Database& db, const DemoPlant& plant) {
    // Without a code the plant keeps the AdrKod it was seeded with and gets no interface folder.
    if (plant.installationCode.isEmpty())
        return;
    // Checked before the first update, so a malformed code changes nothing in the database.
    if (!QRegularExpression(QStringLiteral("^\\d{6}$")).match(plant.installationCode).hasMatch())
        throw Error(
            ErrorCode::General,
            QStringLiteral("an installation code has six digits, not \"%1\"").arg(plant.installationCode));
    // No WHERE clause: the code goes into each row of Param, as does the path into VtxAppServ
    // below.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(q("Param"), q("AdrKod")), {plant.installationCode});
    // Other installations still keep the code just written; they only go without folder and batch.
    if (!kTerminalImport.contains(plant.installationCode) || plant.interfaceFolder.isEmpty())
        return;
    // The folder comes before the path is stored, so a failure here does not leave VtxAppServ
    // pointing to a folder that could not be made.
    if (!makePrivateFolder(plant.interfaceFolder))
        throw Error(ErrorCode::Io,
                    QStringLiteral("cannot create the interface folder %1").arg(plant.interfaceFolder));
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(q("VtxAppServ"), q("Cesta")), {plant.interfaceFolder});
    writeTerminalBatch(db, plant, QDir(plant.interfaceFolder).filePath(QStringLiteral("demo_batch.csv")));
}

} // namespace vtx::vtxdb
