/*
 * Creates four tab pages, puts them into the main form's page control and makes each reachable in
 * two ways: by its panel button and by its name in the form's screen registry. All of this happens
 * once, in the constructor. Afterwards the object only has to stay alive, because the callbacks
 * reach the pages through it; as a child of the form it lives as long as the form does.
 */
#include "vtx/fieldclient/ObrazovkyDiagPoh.h"

#include "vtx/fieldclient/TabUlozenaDG.h"
#include "vtx/fieldclient/TabUlozenePoh.h"
#include "vtx/fieldclient/TabZapisDiag.h"
#include "vtx/fieldclient/TabZapisPoh.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QPushButton>

namespace vtx::fieldclient {

ObrazovkyDiagPoh::ObrazovkyDiagPoh(TfrmMain& form, TDM& dm) : QObject(&form) {
    zapisDiag_ = new TabZapisDiag(form, dm, form.PageControl1);
    ulozenaDG_ = new TabUlozenaDG(form, dm, form.PageControl1);
    zapisPoh_ = new TabZapisPoh(form, dm, form.PageControl1);
    ulozenePoh_ = new TabUlozenePoh(form, dm, form.PageControl1);
    // The object name is the key under which a sheet is replaced, so each page must have its name
    // set by the end of its own constructor.
    for (QWidget* page : {static_cast<QWidget*>(zapisDiag_), static_cast<QWidget*>(ulozenaDG_),
                          static_cast<QWidget*>(zapisPoh_), static_cast<QWidget*>(ulozenePoh_)})
        form.PageControl1->replaceSheet(page->objectName(), page);

    const struct {
        const char* button;
        std::function<void()> open;
    } screens[] = {
        {"btnZapisDG", [this] { zapisDiag_->btnZapisDGClick(); }},
        {"btnUlozenaDG", [this] { ulozenaDG_->btnUlozenaDGClick(); }},
        {"btnZapisPoh", [this] { zapisPoh_->btnZapisPohClick(); }},
        {"btnUlozenePoh", [this] { ulozenePoh_->btnUlozenePohClick(); }},
    };
    // connect stores its own copy of the open function, so the local table may go away when the
    // constructor ends.
    for (const auto& [button, open] : screens) {
        form.Panel->setScreenAvailable(QLatin1String(button), true);
        connect(form.Panel->button(QLatin1String(button)), &QPushButton::clicked, this, open);
    }
    // The two entry pages are registered with an opening method that takes true, not with their
    // button handler; the two list pages use the same handler for both ways in.
    form.registerScreen(zapisDiag_->objectName(), [this] { zapisDiag_->OtevritZapisDiag(true); });
    form.registerScreen(ulozenaDG_->objectName(), [this] { ulozenaDG_->btnUlozenaDGClick(); });
    form.registerScreen(zapisPoh_->objectName(), [this] { zapisPoh_->OtevritZapisPoh(true); });
    form.registerScreen(ulozenePoh_->objectName(), [this] { ulozenePoh_->btnUlozenePohClick(); });
}

} // namespace vtx::fieldclient
