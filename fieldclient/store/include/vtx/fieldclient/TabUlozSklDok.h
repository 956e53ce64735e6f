#pragma once

#include <QWidget>

class QPushButton;
class QTabWidget;

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

class NumberEdit;

class TDMsklad;

// `tabUlozSklDok` ("Skladové doklady"): the saved local documents that wait to be posted, one page per kind,
// headers above their rows. Rows may change their quantity and price, and headers and rows may be deleted,
// under the data module's rules (only by the user who wrote the document).
class TabUlozSklDok : public QWidget {
    Q_OBJECT
public:
    explicit TabUlozSklDok(TDMsklad& dm, QWidget* parent = nullptr);

    // Opens both views and shows the receipts.
    void otevrit();
    // tabUlozSklDokHide: both views close.
    void tabUlozSklDokHide();
    void TabPrijemkyShow() { ukazatDruh(0); }
    void TabVydejkyShow() { ukazatDruh(1); }
    void TabPrevodkyShow() { ukazatDruh(2); }

    // The current document with its rows, or the current row, goes.
    void SmazatDokladClick();
    void SmazatRadekClick();
    // The current row takes the quantity and price of the editors.
    void UlozitRadekClick();

    QTabWidget* PageControl;
    QWidget* TabPrijemky;
    QWidget* TabVydejky;
    QWidget* TabPrevodky;
    core::DatasetGrid* SMDBGridSklDokH;
    core::DatasetGrid* SMDBGridSklDokR;
    NumberEdit* eMnozstvi;
    NumberEdit* eFakCena;
    QPushButton* btnSmazatDoklad;
    QPushButton* btnSmazatRadek;
    QPushButton* btnUlozitRadek;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ukazatDruh(int stranka);
    void ukazatRadek();
    QString poleMnozstvi() const;

    TDMsklad& dm_;
};

} // namespace vtx::fieldclient
