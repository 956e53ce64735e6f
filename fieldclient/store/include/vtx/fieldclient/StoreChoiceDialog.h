#pragma once

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/Prihlaseni.h"

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vtx::db {
class Database;
}
namespace vtx::core {
class DatasetNavigator;
class DatasetGrid;
} // namespace vtx::core

namespace vtx::fieldclient {

// What a store choice dialog works on; everything named here outlives the dialog.
struct StoreChoiceSources {
    db::Dataset& stores; // the list to choose from, limited to the user's stores (StoreList::stores())
    db::Dataset& rights; // the rights table of the same side (StoreList::rights())
    db::Database& local; // the working copy: the material page shows its m_SklDokR rows
    const TPrihlaseni& user;
    db::Database* central = nullptr; // material names and units of the material page; none: left empty
    db::Dataset* transferRows =
        nullptr; // rows of the transfer being entered (DMsklad.tblSklDokR); none: no rows
};

// The layout and behaviour that the online and the offline store choice share. Confirming keeps the chosen
// store as the current row of the store list.
class StoreChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ~StoreChoiceDialog() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Sklad": the stores
    QWidget* TabSheet2; // "Materiál": tblSklDokR, e.g. the material of a work record
    QWidget* TabSheet3; // "Převodka": the transfer's rows
    core::DatasetGrid* grdUIS;
    core::DatasetNavigator* navigator;
    QPushButton* btnOK;
    QPushButton* BitBtn2;
    core::DatasetGrid* SMDBGridStrojeDily;
    core::DatasetGrid* SMDBGrid1;
    // The dialog's own view of the working copy's m_SklDokR, with JednotkaLookUp and NazevMatLookUp; the
    // caller may filter it before the material page shows.
    db::Dataset tblSklDokR;

    // Accepts when the user may take the selected store, else warns and stays open.
    void btnOKClick();

protected:
    // formClass names the message table; memoName is the memo's object name.
    StoreChoiceDialog(const StoreChoiceSources& sources, const QString& formClass, const QString& memoName,
                      QWidget* parent);

    db::Dataset& stores() const { return sources_.stores; }
    QPlainTextEdit* memo() const { return memo_; }

private:
    void buildLayout(const QString& memoName);
    void pageChanged(int index);
    void tblSklDokRCalcFields(db::Dataset& row);

    StoreChoiceSources sources_;
    QString formClass_;
    QPlainTextEdit* memo_;
    std::unique_ptr<db::Dataset> materials_; // central MatCis by material code
    QWidget* shownPage_ = nullptr;
};

} // namespace vtx::fieldclient
