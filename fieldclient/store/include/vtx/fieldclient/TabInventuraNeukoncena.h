#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QPushButton;

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

class NavigaceSeznamu;
class ObrazovkyInventury;
class TDM;
class TfrmMain;

// `TabInventuraNeukoncena`: the local inventories, either the unfinished ones (to be continued or deleted) or
// the finished ones that wait to be pushed (to be looked at or pushed all at once), on tblInvHl.
class TabInventuraNeukoncena : public QWidget {
    Q_OBJECT
public:
    TabInventuraNeukoncena(TfrmMain& form, TDM& dm, ObrazovkyInventury& obrazovky, QWidget* parent = nullptr);

    // The list of this state; nothing is shown when it is empty.
    void btnInventuraNeukoncenaClick();
    void btnInventuraUkoncenaClick();
    // The selected inventory's rows (also the list's double click).
    void btnDokoncitInventuruClick();
    void DelInvClick();
    void btnSynchronizovatInventuruClick();

    core::DatasetGrid* SMDBGridInvHl;
    NavigaceSeznamu* navigace; // with the page buttons LMDButton25 and LMDButton26
    QPushButton* btnDokoncitInventuru;
    QPushButton* btnSynchronizovatInventuru;
    QMenu* pmInvHl;
    QAction* DelInv;

private:
    void ukazat(bool ukoncene);

    TfrmMain& form_;
    TDM& dm_;
    ObrazovkyInventury& obrazovky_;
};

} // namespace vtx::fieldclient
