#include "KitResources.h"

#include <QtCore/qglobal.h>

// Outside any namespace, as the resource initialiser needs.
static void initGridkitResources() {
    Q_INIT_RESOURCE(gridkit);
}

namespace vtx::gridkit {

void ensureKitResources() {
    static const bool registered = (initGridkitResources(), true);
    Q_UNUSED(registered);
}

} // namespace vtx::gridkit
