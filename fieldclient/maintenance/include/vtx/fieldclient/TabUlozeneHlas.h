#pragma once

#include "vtx/core/GridColumn.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace vtx::core {
class DatasetNavigator;
class DatasetGrid;
} // namespace vtx::core

namespace vtx::fieldclient {

class TDM;
class TfrmMain;

// The reports saved on the terminal and not pushed yet (`TabUlozeneHlas`, "Uložené hlášení"), all rows of
// m_Hlaseni in the order they were written.
class TabUlozeneHlas : public QWidget {
    Q_OBJECT
public:
    TabUlozeneHlas(TfrmMain& form, TDM& dm, QWidget* parent = nullptr);

    void btnUlozeneHlasClick();
    void PgUp2Click();
    void PgDn2Click();
    // Rows written by another user are drawn grey, neither bold nor italic.
    void SMDBGridUlozeneHlasGetCellParams(int recNo, core::GridFont& font) const;

    core::DatasetGrid* SMDBGridUlozeneHlas;
    core::DatasetNavigator* DBNavigator6 = nullptr;
    QPushButton* PgUp2;
    QPushButton* PgDn2;
    QLabel* JvDBStatusLabel4;

private:
    // Shows the data module's list in the grid, once.
    void pripojitSeznam();
    void ukazatPozici();
    void poslatKlavesu(int key);

    TfrmMain& form_;
    TDM& dm_;
    QHBoxLayout* navigace_;
};

} // namespace vtx::fieldclient
