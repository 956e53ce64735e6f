#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vtx::db {
class Dataset;
}

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

class TDM;
class TfrmMain;

// The work records saved on the terminal and not pushed yet, in the order they were written: the finished
// ones (`TabHotovaPrace`) or the interrupted ones (`TabPrerusenaPrace`, with "POKRAČOVAT"), each with the
// record's material, workers and photos below.
class SeznamPrace : public QWidget {
    Q_OBJECT
public:
    SeznamPrace(TfrmMain& form, TDM& dm, bool prerusena, QWidget* parent = nullptr);

    // btnHotovaPraceClick / btnPrerusenaPraceClick.
    void otevrit();
    // PgUp3Click / PgDn3Click, PgUp4Click / PgDn4Click.
    void PgUpClick();
    void PgDnClick();

    core::DatasetGrid* seznam; // SMDBGridHotovaPrace / SMDBGridPrerusenaPrace
    QTabWidget* detaily;
    core::DatasetGrid* material;
    core::DatasetGrid* pracovnici;
    core::DatasetGrid* fotky;
    QPushButton* PgUp;
    QPushButton* PgDn;
    QPushButton* LMDButton14 = nullptr; // "POKRAČOVAT", interrupted list only

private:
    void pripojit();
    db::Dataset* zaznamy() const;
    void poslatKlavesu(int key);

    TfrmMain& form_;
    TDM& dm_;
    const bool prerusena_;
};

// Shows the dataset in the grid; the columns are made the first time only, so that a layout the grid holds
// stays.
void zobrazitVMrizce(core::DatasetGrid& mrizka, db::Dataset& dataset,
                     const QList<std::pair<QString, QString>>& sloupce);

} // namespace vtx::fieldclient
