#include "vtx/vtxdbcore/DemoPlant.h"

#include "DemoData.h"
#include "DemoStock.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"

#include <QFile>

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

void seedDemoPlant(db::Database& db, const DemoPlant& plant) {
    const db::Catalogue& central = db::Catalogue::central();
    for (const DemoRow& row : parseDemoData(plant)) {
        try {
            db::insertRecord(db, central.require(row.table), row.values);
        } catch (const Error& e) {
            throw Error(e.code(), QStringLiteral("demo data line %1 ([%2])").arg(row.line).arg(row.table),
                        std::current_exception());
        }
    }
    seedDemoStock(db);
}

} // namespace vtx::vtxdb
