/*
 * Creates the work entry page and two list pages of the same class, and connects them to the panel
 * buttons and the screen registry. It also ties the work entry to the report page in both
 * directions: the entry can start a report for its machine, and a report written that way is
 * passed back to be linked to the entry. These links are plain callbacks set on the two pages.
 */
#include "vtx/fieldclient/ObrazovkyPrace.h"

#include "vtx/fieldclient/SeznamPrace.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabZapisPrace.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/UlozeniHlaseni.h"

#include <QLineEdit>
#include <QPushButton>

namespace vtx::fieldclient {

ObrazovkyPrace::ObrazovkyPrace(TfrmMain& form, TDM& dm, FotoSloty& fotky, TabNoveHlas& noveHlaseni)
    : QObject(&form) {
    zapisPrace_ = new TabZapisPrace(form, dm, fotky, form.PageControl1);
    // One class serves both lists; the flag is false for hotovaPrace_ and true for
    // prerusenaPrace_.
    hotovaPrace_ = new SeznamPrace(form, dm, false, form.PageControl1);
    prerusenaPrace_ = new SeznamPrace(form, dm, true, form.PageControl1);
    for (QWidget* page : std::initializer_list<QWidget*>{zapisPrace_, hotovaPrace_, prerusenaPrace_})
        form.PageControl1->replaceSheet(page->objectName(), page);

    const struct {
        const char* button;
        std::function<void()> open;
    } screens[] = {
        {"btnZapisPrace", [this] { zapisPrace_->btnZapisPraceClick(); }},
        {"btnHotovaPrace", [this] { hotovaPrace_->otevrit(); }},
        {"btnPrerusenaPrace", [this] { prerusenaPrace_->otevrit(); }},
    };
    for (const auto& [button, open] : screens) {
        form.Panel->setScreenAvailable(QLatin1String(button), true);
        connect(form.Panel->button(QLatin1String(button)), &QPushButton::clicked, this, open);
    }
    // The button sits on the list page, but the entry page handles it, so the click crosses from
    // one to the other here.
    connect(prerusenaPrace_->LMDButton14, &QPushButton::clicked, zapisPrace_,
            &TabZapisPrace::LMDButton14Click);
    // The report page is captured by reference and must still exist whenever the entry calls this.
    // The machine name is read from the field at the time of the call, not now.
    zapisPrace_->otevritZapisHlaseni = [&noveHlaseni, this](const QString& evidCislo) {
        noveHlaseni.btnHlasZpraceClick(evidCislo, zapisPrace_->dbNazevUdr->text());
    };
    // The way back: the report's number and type are passed on as they are, but its description is
    // first shortened by zkratkaHlaseni.
    noveHlaseni.HlaseniZPrace = [this](int porHlas, const ZapisHlaseni& zapis) {
        zapisPrace_->navazatNapsaneHlaseni(porHlas, zkratkaHlaseni(zapis.Popis), zapis.TypHlas);
    };
    form.registerScreen(zapisPrace_->objectName(), [this] { zapisPrace_->OtevritZapisPrace(true); });
    form.registerScreen(hotovaPrace_->objectName(), [this] { hotovaPrace_->otevrit(); });
    form.registerScreen(prerusenaPrace_->objectName(), [this] { prerusenaPrace_->otevrit(); });
}

} // namespace vtx::fieldclient
