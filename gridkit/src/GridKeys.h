#pragma once

#include "vtx/gridkit/TDBGridSaver.h"

#include <QList>
#include <QString>

namespace vtx::gridkit {

// How a grid-wide key is written and which grids have it.
struct GridKeyDef {
    GridKey key;
    const char* written; // the name setters write
    const char* read;    // the name the restore looks up (names compare without regard to case)
    bool boolean;        // "1"/"0", else a decimal number
    bool bvOnly;         // only TbvDBGrid has it
};

const GridKeyDef& keyDef(GridKey key);
// The keys in the order the restore applies them (fonts and ReadOnly come after these).
const QList<GridKey>& restoreOrder();

} // namespace vtx::gridkit
