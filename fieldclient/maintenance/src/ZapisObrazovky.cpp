#include "vtx/fieldclient/ZapisObrazovky.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/translations/MessageTable.h"

#include <QWidget>

namespace vtx::fieldclient {

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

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

bool ano(const QString& text) {
    return core::ask(TfrmMain::NazevProgramu(), text, core::MessageButton::Yes | core::MessageButton::No) ==
           core::MessageButton::Yes;
}

bool nabidnoutSynchronizaci(TfrmMain& form, int idsOtazky, const std::function<void()>& odeslat) {
    if (!form.KontrolaPredSynchronizaci(false))
        return true;
    switch (form.TabParametry->rgOnlineSynch->itemIndex()) {
    case 0:
        break;
    case 1:
        return false;
    default:
        if (!ano(ids(437) + QStringLiteral("\n\r") + ids(idsOtazky)))
            return false;
    }
    odeslat();
    return true;
}

void zavritZapis(TfrmMain& form, const QString& zalozka) {
    form.hideScreen(zalozka);
    form.hideScreen(QStringLiteral("TabStroje"));
    form.showMenuPanel();
}

} // namespace vtx::fieldclient
