#pragma once

#include "vtx/core/GridColumn.h"

#include <QWidget>
#include <functional>

class QTabWidget;

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

class NavigaceSeznamu;
class RazeniTitulkem;
class TDM;
class TfrmMain;

// The maintenance plan, read-only: the whole plan narrowed by the user's plan filter of the day
// (`TabPlanAll`) and the plan lines on which the logged-in worker is planned (`TabOsobniPlan`). Both sort by
// a click on a column title and draw repair lines in red.
class TabPlan : public QWidget {
    Q_OBJECT
public:
    TabPlan(TfrmMain& form, TDM& dm, QWidget* parent = nullptr);

    void btnPlanClick();
    // The filter is rebuilt with the day's date at every show and removed at every hide.
    void TabPlanShow();
    void TabPlanHide();
    void TabOsobniPlanShow();
    void TabOsobniPlanHide();
    // A repair line ("Oprava") in a red font, neither bold nor italic.
    void SMDBGridPlanGetCellParams(int recNo, core::GridFont& font) const;
    void SMDBGridOsobniPlanGetCellParams(int recNo, core::GridFont& font) const;

    QTabWidget* PageControlPlan;
    QWidget* TabPlanAll;
    QWidget* TabOsobniPlan;
    core::DatasetGrid* SMDBGridPlan;
    core::DatasetGrid* SMDBGridOsobniPlan;
    NavigaceSeznamu* navigacePlanu;         // DBNavigator19, PgUp7, PgDn7, JvDBStatusLabel12
    NavigaceSeznamu* navigaceOsobnihoPlanu; // DBNavigator20, PgUp8, PgDn8, JvDBStatusLabel13
    RazeniTitulkem* razeniPlanu;
    RazeniTitulkem* razeniOsobnihoPlanu;

private:
    void pripojit();
    bool planNaObrazovce() const; // the whole plan is the page on screen
    // A show or hide step: an error goes to the application's handler.
    void chranene(const std::function<void()>& krok);
    TfrmMain& form_;
    TDM& dm_;
    QWidget* vnitrni_ = nullptr; // the inner tab in front
};

} // namespace vtx::fieldclient
