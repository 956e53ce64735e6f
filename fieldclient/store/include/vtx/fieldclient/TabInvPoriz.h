#pragma once

#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;

namespace vtx::core {
class DatasetGrid;
}
namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

class LookupCombo;
class ObrazovkySklad;
class TDMsklad;
class TfrmMain;

// `TabInvPoriz` ("Pořízení inventury"): the stock-taking capture of one store. The storekeeper scans a
// location, then the materials piece by piece; the counts are the captured rows DMsklad.tblInvPoriz
// (m_InvPoriz), which "SYNCHRONIZOVAT" pushes into the open central stock-taking. The rows stay when the
// screen closes; the first row fixes the store.
class TabInvPoriz : public QWidget {
    Q_OBJECT
public:
    // What the barcode buttons ask the scanner input to read next on this screen.
    static constexpr int kCilUmisteni = 1;
    static constexpr int kCilMaterial = 2;

    TabInvPoriz(TfrmMain& form, TDMsklad& dm, ObrazovkySklad& obrazovky, QWidget* parent = nullptr);
    ~TabInvPoriz() override;

    // Opens the capture: the store of the captured rows, or, without rows, the one the store question gives.
    void Pozeninventury1Click();
    // After a lost local link: the screen again with its store.
    void otevritZnovu();
    bool jeOtevren() const;

    // The scanner input's entries for this screen: a location code (scan target 1) goes to the location box,
    // a material code (scan target 2) is counted there. False when the code names nothing (it has been
    // reported).
    bool nacistUmisteni(const QString& kod);
    bool nacistMaterial(const QString& kod);

    void btnInvPorizSYNCHRONIZOVATClick();
    void LMDButton11Click(); // "Zavřít"
    void eUmisteniInvPorizPropertiesInitPopup();
    void dbInvStavClick();

    QLineEdit* eSkladInvPoriz;
    LookupCombo* eUmisteniInvPoriz;
    QPushButton* btnBarcodeUmisteniInvPoriz;
    QPushButton* btnBarcodeInvPoriz;
    core::DatasetGrid* SMDBGridInvPoriz;
    QPushButton* btnInvPorizSYNCHRONIZOVAT;
    QPushButton* LMDButton11;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void otevrit(const QString& sklad);
    void otevritUmisteni(const QString& sklad);
    // The captured rows, open and in the grid.
    db::Dataset& radky();
    // A count typed in the grid is stored before anything else reads the rows.
    void ulozitRozepsane();
    QString polePozice(int sloupec) const;

    TfrmMain& form_;
    TDMsklad& dm_;
    ObrazovkySklad& obrazovky_;
    std::unique_ptr<db::Dataset> umisteni_; // m_CisSklUmist of the store
};

} // namespace vtx::fieldclient
