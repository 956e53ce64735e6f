#pragma once

#include "vtx/fieldclient/SkladovyZapis.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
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
class NumberEdit;
class ObrazovkySklad;
class TDMsklad;
class TfrmMain;

// One stock document entry: the receipt `TabPrijemka`, the issue slip `tabVydejka` or the transfer
// `tabPrevodka`. The lines are DMsklad.memSklDokR while the screen is open; the store(s), the movement kind,
// the cost centre and the variable symbol are the screen's controls.
class TabSkladDoklad : public QWidget {
    Q_OBJECT
public:
    TabSkladDoklad(StockDocumentKind druh, TfrmMain& form, TDMsklad& dm, ObrazovkySklad& obrazovky,
                   QWidget* parent = nullptr);
    ~TabSkladDoklad() override;

    StockDocumentKind druh() const { return druh_; }
    // What AktualniZalozka holds while the screen is open: "TabPrijemka", "TabVydejka" or "TabPrevodka".
    QString aktualniZalozka() const;
    // Opens the screen for a new document with its store(s); the caller has chosen them. overPrace: a
    // transfer over the work-record screen.
    void otevrit(const QString& sklad, const QString& skladKam, const QString& popis, bool overPrace);
    bool jeOtevren() const;
    // After a lost local link: the screen again with its header and lines.
    void otevritZnovu();
    // A material from the catalogue or the scanner.
    void pridatMaterial(const QString& kodPol);

    void Ulozit(); // "Uložit"
    void Zrusit(); // "Zrušit"
    void eSkladClick();
    void eSkladKamClick();

    // The header as it would be saved now.
    HlavickaZapisu hlavicka() const;

    QLineEdit* eSklad;    // eSkladPrijem, eSkladVydej, eSkladOdPrevod
    QLineEdit* eSkladKam; // eSkladKamPrevod; nullptr for the other kinds
    LookupCombo* dbDruhPohybu;
    QLineEdit* dbNaklStred; // nullptr for a transfer
    QLineEdit* dbVarSymbol; // receipts only
    core::DatasetGrid* grid;
    NumberEdit* eMnozstvi; // the current line's quantity
    NumberEdit* eFakCena;  // receipts only
    // Over the focused cell of the column Umisteni (receipts, transfers: in the (source) store) and
    // UmisteniKam (transfers: in the target store); hidden when the column is left, the grid scrolls or Tab
    // is pressed.
    QComboBox* eUmisteni;
    QComboBox* eUmisteniKam;
    QPushButton* btnBarcode; // btnBarcodePrijem, btnBarcodeVydej, btnBarcodePrevod: reads materials
    QPushButton* btnUlozit;
    QPushButton* btnZrusit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zavrit();
    void otevritDruhyPohybu();
    // Marks what a save cannot go without (no message); editing or closing sets the window colour back.
    void oznacitChybejici(const HlavickaZapisu& h);
    void obnovitBarvy();
    void nabidnoutVystaveni(qint64 cDokl);
    void ukazatRadek();
    void zapsatRadek(const QString& pole, const QVariant& hodnota);
    void naplnitUmisteni(QComboBox* box, const QString& sklad);
    QComboBox* boxSloupce(int sloupec) const;
    void umistitUmisteni();
    void skrytUmisteni();

    StockDocumentKind druh_;
    TfrmMain& form_;
    TDMsklad& dm_;
    ObrazovkySklad& obrazovky_;
    std::unique_ptr<db::Dataset> druhyPohybu_; // m_DruhyPoh of this kind
    bool overPrace_ = false;
    QString popis_;         // the inactive panel's title
    bool ukazuje_ = false;  // the line editors are being filled
    int ukazanyRadek_ = -1; // the line the number inputs show
};

} // namespace vtx::fieldclient
