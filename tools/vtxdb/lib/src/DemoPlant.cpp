#include "vtx/vtxdbcore/DemoPlant.h"

#include "DemoData.h"
#include "DemoInterface.h"
#include "DemoPhotos.h"
#include "DemoStock.h"
#include "DemoStockTaking.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Q_INIT_RESOURCE must run outside any namespace.
static void initDemoResource() {
    Q_INIT_RESOURCE(vtxdbdemo);
}

namespace vtx::vtxdb {

QString builtInDemoData() {
    initDemoResource();
    QFile file(QStringLiteral(":/vtx/vtxdb/plant.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::Io, QStringLiteral("cannot read the built-in demo data"));
    return QString::fromUtf8(file.readAll());
}

namespace {

// A report's attachment or a machine's document in the document folder gets a small text file, so that
// opening it shows something; a file already there is kept. A folder that cannot be written (a server path on
// this computer) leaves the row without its file, as a terminal would find a file that went.
void napsatPrilohu(const DemoPlant& plant, const DemoRow& row) {
    const QString cesta = row.values.value(QStringLiteral("FilePath")).toString();
    if (plant.documentFolder.isEmpty() || !cesta.startsWith(plant.documentFolder) || QFileInfo::exists(cesta))
        return;
    QFile file(cesta);
    if (!QDir().mkpath(QFileInfo(cesta).path()) || !file.open(QIODevice::WriteOnly))
        return;
    file.write((row.values.value(QStringLiteral("FilePopis")).toString() + QStringLiteral(": ") +
                row.values.value(QStringLiteral("FileName")).toString() + QLatin1Char('\n'))
                   .toUtf8());
}

} // namespace

void seedDemoPlant(db::Database& db, const DemoPlant& plant) {
    const db::Catalogue& central = db::Catalogue::central();
    for (const DemoRow& row : parseDemoData(plant)) {
        try {
            db::insertRecord(db, central.require(row.table), row.values);
            if (row.table == QLatin1String("DokumentyHla") || row.table == QLatin1String("Dokumenty"))
                napsatPrilohu(plant, row);
        } catch (const Error& e) {
            throw Error(e.code(), QStringLiteral("demo data line %1 ([%2])").arg(row.line).arg(row.table),
                        std::current_exception());
        }
    }
    seedDemoPhotos(db);
    seedDemoStock(db);
    seedDemoStockTaking(db, plant.today);
    seedDemoInterface(db, plant);
}

} // namespace vtx::vtxdb
