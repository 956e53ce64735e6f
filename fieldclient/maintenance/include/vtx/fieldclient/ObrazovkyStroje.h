#pragma once

#include "vtx/fieldclient/TabStroje.h"

#include <QObject>

namespace vtx::fieldclient {

class TabPlan;
class TDM;
class TfrmMain;

// The machines browser and the plan views on the main form: their pages, the menu buttons "Stroje" and
// "Plán", the reopening after a lost local link, the switch between list and tree on the settings page, and
// the entries that pick their machine in the browser. Owned by the form.
class ObrazovkyStroje : public QObject {
    Q_OBJECT
public:
    // zapisy: the entries in the order "Vybrat" serves them (fault report, work, diagnostics, movement).
    ObrazovkyStroje(TfrmMain& form, TDM& dm, const QList<TabStroje::Zapis>& zapisy);

    TabStroje* stroje() const { return stroje_; }
    TabPlan* plan() const { return plan_; }

private:
    TabStroje* stroje_;
    TabPlan* plan_;
};

} // namespace vtx::fieldclient
