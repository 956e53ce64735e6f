/*
 * Adds one unit of a material to a list of used materials: a code already listed has its quantity
 * raised by one, while a new code gets a row of its own with quantity 1.
 */
#include "vtx/fieldclient/MaterialPrace.h"

#include "vtx/db/Dataset.h"

namespace vtx::fieldclient {

void pridatMaterial(db::Dataset& material, const QString& kodMat) {
    if (!material.isActive())
        material.open();
    // An edit left open on another row is dropped here, so that post below saves only this change.
    if (material.state() != db::DatasetState::Browse)
        material.cancel();
    const QString kod = QStringLiteral("KodMat");
    const QString mnozstvi = QStringLiteral("Mnozstvi");
    if (material.locate({kod}, {kodMat}, {.caseInsensitive = true})) {
        material.edit();
        material.setValue(mnozstvi, material.value(mnozstvi).toDouble() + 1);
    } else {
        material.append();
        material.setValue(kod, kodMat);
        material.setValue(mnozstvi, 1.0);
    }
    material.post();
}

} // namespace vtx::fieldclient
