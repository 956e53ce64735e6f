/*
 * Makes a push button with an object name and a minimum height, owned by rodic if one is given.
 */
#include "vtx/fieldclient/DotykoveTlacitko.h"

#include <QPushButton>

namespace vtx::fieldclient {

QPushButton* tlacitko(const QString& text, const char* jmeno, QWidget* rodic, int vyska) {
    auto* b = new QPushButton(text, rodic);
    b->setObjectName(QLatin1String(jmeno));
    b->setMinimumHeight(vyska);
    return b;
}

} // namespace vtx::fieldclient
