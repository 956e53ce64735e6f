/*
 * Marks a widget's input by its palette's Base colour alone; oznaceno reads that colour back, so
 * no separate flag has to be kept in step.
 */
#include "vtx/fieldclient/OznaceniVstupu.h"

#include "vtx/core/WindowsColour.h"

#include <QWidget>

namespace vtx::fieldclient {

void obarvit(QWidget* w, int windowsColour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, core::colourOf(windowsColour, QPalette()));
    w->setPalette(p);
}

void obarvitNormalne(QWidget* w) {
    obarvit(w, core::colour::clWindow);
}

bool oznaceno(const QWidget* w) {
    return core::windowsColourOf(w->palette().color(QPalette::Base)) == kBarvaChybi;
}

} // namespace vtx::fieldclient
