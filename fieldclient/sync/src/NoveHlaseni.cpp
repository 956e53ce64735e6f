/*
 * Reloads the pending reports and reads PorHlas from their last row, the highest number only if
 * the dataset is sorted by it.
 */
#include "vtx/fieldclient/NoveHlaseni.h"

#include "vtx/db/Dataset.h"

namespace vtx::fieldclient {

int posledniPorHlas(db::Dataset& nevyrizenaHlaseni) {
    if (nevyrizenaHlaseni.isActive())
        nevyrizenaHlaseni.refresh();
    else
        nevyrizenaHlaseni.open();
    nevyrizenaHlaseni.last();
    return nevyrizenaHlaseni.value(QStringLiteral("PorHlas")).toInt();
}

} // namespace vtx::fieldclient
