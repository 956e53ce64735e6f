#pragma once

#include <QWidget>

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

class NavigaceSeznamu;
class TDM;
class TfrmMain;

// The movements saved on the terminal and not pushed yet (`TabUlozenePoh`, "Uložené pohyby"), all rows of
// m_PohNastr in the order they were written.
class TabUlozenePoh : public QWidget {
    Q_OBJECT
public:
    TabUlozenePoh(TfrmMain& form, TDM& dm, QWidget* parent = nullptr);

    void btnUlozenePohClick();
    void PgUp5Click();
    void PgDn5Click();

    core::DatasetGrid* SMDBGridUlozenePoh;
    NavigaceSeznamu* navigace; // DBNavigator2, PgUp5, PgDn5, JvDBStatusLabel9

private:
    // Shows the data module's list in the grid, once.
    void pripojitSeznam();

    TfrmMain& form_;
    TDM& dm_;
};

} // namespace vtx::fieldclient
