#pragma once

#include <QString>

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// Adds one piece of a material to the work's material list (memUdrzbyMat): a listed material's quantity
// goes up by 1, another gets a row with 1. A pending edit of the list is dropped first.
void pridatMaterial(db::Dataset& material, const QString& kodMat);

} // namespace vtx::fieldclient
