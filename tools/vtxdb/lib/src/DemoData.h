#pragma once

#include "vtx/vtxdbcore/DemoPlant.h"

#include <QList>
#include <QVariantMap>

namespace vtx::vtxdb {

struct DemoRow {
    int line = 0;
    QString table;
    QVariantMap values; // field name -> text, placeholders expanded; empty values left out
};

// Reads the section format of DemoPlant. Table and field names are taken as written; the insert checks them.
QList<DemoRow> parseDemoData(const DemoPlant& plant);

} // namespace vtx::vtxdb
