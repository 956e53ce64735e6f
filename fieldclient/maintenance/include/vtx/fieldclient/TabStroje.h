#pragma once

#include "vtx/fieldclient/LookupCombo.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace vtx::core {
class DatasetGrid;
}
namespace vtx::db {
class Dataset;
}
namespace vtx::gridkit {
class TEDBImage;
}

namespace vtx::fieldclient {

class NavigaceSeznamu;
class RazeniTitulkem;
class StromStrojuView;
class TDM;
class TfrmMain;

// The machines browser `TabStroje`: the list (`SMDBGridStroje` on tblStroje) or the tree
// (`SMDBGridStrojeHier` on tblStrojeHier) with a finder, and for the machine of the view its documents,
// parts, partners and photo. Beside an entry screen it is where the entry's machine is picked ("Vybrat").
class TabStroje : public QWidget {
    Q_OBJECT
public:
    TabStroje(TfrmMain& form, TDM& dm, QWidget* parent = nullptr);
    // Writes the tree's layout.
    ~TabStroje() override;

    // An entry screen that takes its machine from here: its sheet and its machine input.
    struct Zapis {
        QString zalozka;
        QPointer<LookupCombo> stroj;
    };
    // In the order "Vybrat" serves them: fault report, work, diagnostics, movement.
    void setZapisy(const QList<Zapis>& zapisy) { zapisy_ = zapisy; }

    // The tree is in use: the option `ParamHierStroje` or the inventory-only installation.
    bool hierarchie() const;
    // The machine source of the moment: tblStrojeHier with the tree, else tblStroje.
    db::Dataset* zdrojStroju() const;
    // "StrojeHier.grd" in the grid folder, or in its sub-folder of the active language.
    static QString souborRozvrzeni();

    void btnStrojeClick();
    void TabStrojeShow();
    void TabStrojeSeznamShow();
    void ParamHierStrojePropertiesChange();
    void SMDBGridStrojeTitleClick(int pozice);
    void SMDBGridStrojeHierColumnHeaderClick(const QString& pole, const QString& titulek);
    void LMDButton24Click();
    void DBFinderEditDblClick();
    void SMDBGridStrojeDocDblClick();
    void btnPrizpusobitImageClick();
    void NazvySloupcuHierarchie();
    void pmHierPopup();
    void Zmnitnzvy1Click();
    void btnVybratStrojClick();
    // What the select button does in the inventory-only installation (the office of a new inventory); set
    // by the inventory screens.
    std::function<void()> VybratKancelar;
    // btnVybratStroj shown and enabled beside an entry.
    void ukazatVybrat();

    QTabWidget* PageControl2;
    QWidget* TabStrojeSeznam;
    QWidget* TabStrojeDokumenty;
    QWidget* TabStrojeDily;
    QWidget* TabStrojePartneri;
    QWidget* TabStrojeFoto;
    QStackedWidget* pohledy;
    core::DatasetGrid* SMDBGridStroje;
    StromStrojuView* SMDBGridStrojeHier;
    RazeniTitulkem* razeni;
    NavigaceSeznamu* navigace; // DBNavigator3, PgUp, PgDn, JvDBStatusLabel1
    QLabel* FInderFieldName;
    QLabel* FinderField;
    QLineEdit* DBFinderEdit;
    QPushButton* LMDButton24;
    QPushButton* btnVybratStroj;
    QPushButton* btnFindStrojSeznam; // reads a machine
    core::DatasetGrid* SMDBGridStrojeDoc;
    QPushButton* btnFileOpen;
    core::DatasetGrid* SMDBGridStrojeDily;
    core::DatasetGrid* SMDBGridStrojePartneri;
    gridkit::TEDBImage* DBImage1; // the machine's photo, read-only here
    QPushButton* btnPrizpusobitImage;
    QList<QLabel*> nazvyStroje; // the machine's name at the top of each detail tab

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pripojitPohled();
    // The inner tab in front changed: the one that went is hidden, the new one shown.
    void vnitrniZalozka();
    // A show or hide step: an error goes to the application's handler.
    void chranene(const std::function<void()>& krok);
    void ukazatNazevStroje();
    void detailUkazan(QWidget* stranka);
    void detailSkryt(QWidget* stranka);
    db::Dataset* detail(QWidget* stranka) const;

    TfrmMain& form_;
    TDM& dm_;
    QList<Zapis> zapisy_;
    QMetaObject::Connection sledovaniZdroje_;
    QWidget* vnitrni_ = nullptr; // the inner tab in front
    bool nazvyPrevzaty_ = false; // the inventory-only tree took the list's titles
};

} // namespace vtx::fieldclient
