#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

class NavigaceSeznamu;
class ObrazovkyInventury;
class TDM;
class TfrmMain;

// `TabInventura`: the rows of one local inventory (tblInvRd under the header current in tblInvHl). While
// the inventory is unfinished the assets are marked found by scanning their numbers, added by hand ("+"),
// their location, count, discard and note edited in the grid; the inventory is interrupted or finished here.
// A finished inventory is only looked at.
class TabInventura : public QWidget {
    Q_OBJECT
public:
    TabInventura(TfrmMain& form, TDM& dm, ObrazovkyInventury& obrazovky, QWidget* parent = nullptr);

    // Hides all sheets and shows the rows of this inventory, editable while it is unfinished.
    void otevrit(qint64 porInv);
    bool ukoncena() const { return ukoncena_; }
    qint64 porInv() const { return porInv_; }

    // A code the scanner read for this screen: the asset's row marked found; a machine not yet among the
    // rows is offered for adding; anything else is reported as not found (false).
    bool NaskenovanyKod(const QString& kod);

    void LMDButton28Click(); // "+": a row added by hand
    void btnPreruseniInventuryClick();
    void LMDButton27Click(); // "Zavřít"
    void btnKonecInventuryClick();
    void TabInventuraShow();
    void TabInventuraHide();

    // The input box for an asset number (title, prompt); empty when cancelled. Tests answer it.
    std::function<QString(const QString& titulek, const QString& vyzva)> zadatText;

    QLabel* lblPorInv; // the inventory's number, orange while unfinished, green when finished
    core::DatasetGrid* SMDBGridInvRd;
    NavigaceSeznamu* navigace; // with the page buttons LMDButton7 and LMDButton16
    QPushButton* LMDButton28;
    QPushButton* btnFindStrojInventura;
    QPushButton* btnPreruseniInventury;
    QPushButton* LMDButton27;
    QPushButton* btnKonecInventury;

private:
    void pridatStroj(const QString& evidCislo);
    void obnovitRadky();

    TfrmMain& form_;
    TDM& dm_;
    ObrazovkyInventury& obrazovky_;
    qint64 porInv_ = 0;
    bool ukoncena_ = false;
};

} // namespace vtx::fieldclient
