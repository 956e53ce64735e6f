/*
 * Creates the machine browser and the plan page and connects them to the panel buttons and the
 * screen registry. It also keeps the browser in step with three things outside it: the hierarchy
 * check box on the parameters page, the opening of the hierarchical machine data, and the machine
 * fields of the entry screens.
 */
#include "vtx/fieldclient/ObrazovkyStroje.h"

#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TabPlan.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QCheckBox>
#include <QPushButton>

namespace vtx::fieldclient {

ObrazovkyStroje::ObrazovkyStroje(TfrmMain& form, TDM& dm, const QList<TabStroje::Zapis>& zapisy)
    : QObject(&form) {
    stroje_ = new TabStroje(form, dm, form.PageControl1);
    plan_ = new TabPlan(form, dm, form.PageControl1);
    // The browser gets the same list of entries whose machine fields are watched at the end of
    // this constructor.
    stroje_->setZapisy(zapisy);
    for (QWidget* page : std::initializer_list<QWidget*>{stroje_, plan_})
        form.PageControl1->replaceSheet(page->objectName(), page);

    const struct {
        const char* button;
        std::function<void()> open;
    } screens[] = {
        {"btnStroje", [this] { stroje_->btnStrojeClick(); }},
        {"btnPlan", [this] { plan_->btnPlanClick(); }},
    };
    for (const auto& [button, open] : screens) {
        form.Panel->setScreenAvailable(QLatin1String(button), true);
        connect(form.Panel->button(QLatin1String(button)), &QPushButton::clicked, this, open);
    }
    form.registerScreen(stroje_->objectName(), [this] { stroje_->btnStrojeClick(); });
    form.registerScreen(plan_->objectName(), [this] { plan_->btnPlanClick(); });

    // toggled is emitted only when the box really changes state, so a setting that stays the same
    // does not trigger the browser's handler.
    connect(form.TabParametry->ParamHierStroje, &QCheckBox::toggled, stroje_,
            &TabStroje::ParamHierStrojePropertiesChange);
    // A tree without a data source takes tblStrojeHier when it opens.
    connect(&dm, &TDM::strojeHierOpened, stroje_, [this] {
        // In the flat view the opening of the hierarchical data changes nothing, so the handler is
        // left alone.
        if (stroje_->hierarchie())
            stroje_->ParamHierStrojePropertiesChange();
    });
    // A machine chosen in an entry: nothing more to pick here until it is cleared.
    for (const TabStroje::Zapis& z : zapisy)
        if (z.stroj)
            connect(z.stroj, &LookupCombo::changed, stroje_, [this](const QString& text) {
                // Choosing machine "A12" in an entry disables both buttons, and clearing that
                // field enables them again. Entries without a machine field were skipped above.
                stroje_->btnVybratStroj->setEnabled(text.isEmpty());
                stroje_->btnFindStrojSeznam->setEnabled(text.isEmpty());
            });
}

} // namespace vtx::fieldclient
