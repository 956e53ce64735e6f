#pragma once

#include <QWidget>

class QTabWidget;

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

class NavigaceSeznamu;
class TDM;
class TfrmMain;

// The readings saved on the terminal and not pushed yet (`TabUlozenaDG`, "Uložená diagnostika"): those of the
// machines' main diagnostics (m_DenikDg) on "Hlavní DG", those of further points (m_DGoOdecty) on
// "Ostatní DG"; the navigator and the counter follow the inner tab shown.
class TabUlozenaDG : public QWidget {
    Q_OBJECT
public:
    TabUlozenaDG(TfrmMain& form, TDM& dm, QWidget* parent = nullptr);

    void btnUlozenaDGClick();
    void LMDButton2Click(); // PgUp
    void LMDButton6Click(); // PgDn
    void TabDGHlavniShow();
    void TabDGostatniShow();

    QTabWidget* PageControlDG;
    QWidget* TabDGHlavni;
    QWidget* TabDGostatni;
    core::DatasetGrid* SMDBGridUlozenaDG;
    core::DatasetGrid* SMDBGridUlozenaDGostatni;
    NavigaceSeznamu* navigace; // DBNavigator7, LMDButton2, LMDButton6, JvDBStatusLabel5

private:
    // Shows the data module's list in the grid, once.
    void pripojitSeznamy();

    TfrmMain& form_;
    TDM& dm_;
};

} // namespace vtx::fieldclient
