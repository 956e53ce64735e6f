/*
 * Runs the screen for one inventory of assets, with its header in tblInvHl and its rows in
 * tblInvRd. Opening finds the header, loads the rows and decides by DatumKonce whether the
 * inventory is finished; the flag ukoncena_ then locks the grid, chooses the buttons and stops
 * scans and additions. While it is unfinished, a scanned or typed number is looked for among the
 * rows first or in the machine list, and a machine not yet listed can be added. The location list
 * used by the cell editors is open only between showing and hiding the sheet.
 */
#include "vtx/fieldclient/TabInventura.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/DotykoveTlacitko.h"
#include "vtx/fieldclient/InventuraMajetku.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/ObrazovkyInventury.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kZalozka = QStringLiteral("TabInventura");
const QString kUmisteni = QStringLiteral("Umisteni");
const QString kPocet = QStringLiteral("Pocet");

// Windows colour numbers keep red in the lowest byte: 33023 is hexadecimal 80FF, that is red 255
// and green 128, which makes orange.
constexpr int kOranzova = 33023;
constexpr int kZelena = 32768;
constexpr int kNalezeny = 65280;
constexpr int kVyrazeny = 255;

const QList<std::pair<QString, QString>> kSloupce = {
    {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
    {QStringLiteral("Nazev"), QStringLiteral("Název")},
    {QStringLiteral("NaklStred"), QStringLiteral("Nákl.stř.")},
    {kUmisteni, QStringLiteral("Umístění")},
    {kPocet, QStringLiteral("Počet")},
    {QStringLiteral("JeInv"), QStringLiteral("Inv.")},
    {QStringLiteral("Vyrazeno"), QStringLiteral("Vyřazeno")},
    {QStringLiteral("Pozn"), QStringLiteral("Poznámka")},
    {QStringLiteral("DatumInv"), QStringLiteral("Kdy")},
    {QStringLiteral("KdoInv"), QStringLiteral("Kdo")},
};
// Columns not named here are made read-only when an inventory is opened.
const QStringList kUpravitelne = {kUmisteni, kPocet, QStringLiteral("Vyrazeno"), QStringLiteral("Pozn")};

// The location of a row picked from the local locations.
class EditorUmisteni final : public QStyledItemDelegate {
public:
    // Takes a reference to the data module's pointer, so an editor created later uses the dataset
    // that the pointer leads to at that time.
    EditorUmisteni(db::Dataset*& umisteni, QObject* parent)
        : QStyledItemDelegate(parent), umisteni_(umisteni) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new LookupCombo(QStringLiteral("Kod"),
                                    {{QStringLiteral("Kod"), QStringLiteral("Kód")},
                                     {QStringLiteral("Nazev"), QStringLiteral("Název")}},
                                    parent);
        box->setObjectName(QStringLiteral("dbUmisteniInv"));
        box->setListSource(umisteni_);
        // Without a filled background the text of the cell underneath would show through the
        // editor.
        box->setAutoFillBackground(true);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<LookupCombo*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<LookupCombo*>(editor)->text(), Qt::EditRole);
    }

private:
    db::Dataset*& umisteni_; // the data module's list
};

// The number of pieces with a spin editor.
class EditorPoctu final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* spin = new QSpinBox(parent);
        spin->setObjectName(QStringLiteral("dbPocetInv"));
        // The spin box pulls a value outside the range to its nearer end, so a stored -1 would
        // appear as 0.
        spin->setRange(0, 65535);
        return spin;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* spin = static_cast<QSpinBox*>(editor);
        // Takes over digits that were typed but not yet confirmed, so that value() does not return
        // the earlier number.
        spin->interpretText();
        model->setData(index, spin->value(), Qt::EditRole);
    }
};

// The colour shows because the constructor switched on the automatic background fill of the label.
void obarvitPozadi(QLabel* l, int barva) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, core::colourOf(barva));
    l->setPalette(p);
}

QString uvozeny(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

TabInventura::TabInventura(TfrmMain& form, TDM& dm, ObrazovkyInventury& obrazovky, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm), obrazovky_(obrazovky) {
    setObjectName(kZalozka);
    lblPorInv = new QLabel(this);
    lblPorInv->setObjectName(QStringLiteral("lblPorInv"));
    lblPorInv->setAutoFillBackground(true);
    QFont tucne = lblPorInv->font();
    tucne.setBold(true);
    lblPorInv->setFont(tucne);
    SMDBGridInvRd = new core::DatasetGrid(this);
    SMDBGridInvRd->setObjectName(QStringLiteral("SMDBGridInvRd"));
    SMDBGridInvRd->setEditing(true);
    // The values are read by record number, so painting a row does not move the current record.
    SMDBGridInvRd->setCellParamsHandler([this](int recNo, const core::GridColumn&, core::CellParams& p) {
        const db::Dataset* radky = dm_.tblInvRd;
        if (!radky || !radky->isActive())
            return;
        if (radky->valueAt(recNo, radky->fieldIndex(QStringLiteral("JeInv"))).toBool()) {
            p.background = kNalezeny;
            p.font.color = core::colour::clBlack;
        }
        // Tested second, so it wins: a row both found and written off gets the red background and
        // is struck out, and keeps the black text set above.
        if (radky->valueAt(recNo, radky->fieldIndex(QStringLiteral("Vyrazeno"))).toBool()) {
            p.background = kVyrazeny;
            p.font.strikeOut = true;
        }
    });
    navigace =
        new NavigaceSeznamu(QStringLiteral("DBNavigatorInvRd"), QStringLiteral("LMDButton7"),
                            QStringLiteral("LMDButton16"), QStringLiteral("JvDBStatusLabelInvRd"), this);
    navigace->btnSmazat->hide(); // the office's assets stay; a missing one is left unmarked
    LMDButton28 = tlacitko(QStringLiteral("+"), "LMDButton28", this);
    btnFindStrojInventura = tlacitko(QStringLiteral("Barcode"), "btnFindStrojInventura", this);
    btnPreruseniInventury = tlacitko(QStringLiteral("Přerušení inventury"), "btnPreruseniInventury", this);
    LMDButton27 = tlacitko(QStringLiteral("Zavřít"), "LMDButton27", this);
    btnKonecInventury = tlacitko(QStringLiteral("Ukončení inventury"), "btnKonecInventury", this);

    auto* nahore = new QHBoxLayout;
    nahore->addWidget(lblPorInv, 1);
    nahore->addWidget(btnFindStrojInventura);
    nahore->addWidget(LMDButton28);
    auto* dole = new QHBoxLayout;
    dole->addWidget(navigace, 1);
    dole->addWidget(btnPreruseniInventury);
    dole->addWidget(LMDButton27);
    dole->addWidget(btnKonecInventury);
    auto* l = new QVBoxLayout(this);
    l->addLayout(nahore);
    l->addWidget(SMDBGridInvRd, 1);
    l->addLayout(dole);

    // Kept as a replaceable function. A cancelled dialog and an answer of blanks both come back as
    // empty text, which the caller takes as giving up.
    zadatText = [this](const QString& titulek, const QString& vyzva) {
        return QInputDialog::getText(this, titulek, vyzva).trimmed();
    };
    connect(LMDButton28, &QPushButton::clicked, this, &TabInventura::LMDButton28Click);
    connect(btnPreruseniInventury, &QPushButton::clicked, this, &TabInventura::btnPreruseniInventuryClick);
    connect(LMDButton27, &QPushButton::clicked, this, &TabInventura::LMDButton27Click);
    connect(btnKonecInventury, &QPushButton::clicked, this, &TabInventura::btnKonecInventuryClick);
    // The signals come for any sheet of the main window, so both handlers check that this one is
    // meant.
    connect(form.PageControl1, &MainPages::sheetShown, this, [this](QWidget* page) {
        if (page == this)
            TabInventuraShow();
    });
    connect(form.PageControl1, &MainPages::sheetHidden, this, [this](QWidget* page) {
        if (page == this)
            TabInventuraHide();
    });
}

void TabInventura::otevrit(qint64 porInv) {
    db::Dataset& hlavicky = *dm_.tblInvHl;
    // A start writes its header past the dataset: read the headers again.
    if (hlavicky.isActive())
        hlavicky.refresh();
    else
        hlavicky.open();
    // The header may be hidden by the dataset's filter, so a failed search is repeated with the
    // filter off. If the number is still not found, the method leaves with the previous screen in
    // place, and the filter stays off.
    if (!hlavicky.findKey({porInv})) {
        hlavicky.setFiltered(false);
        if (!hlavicky.findKey({porInv}))
            return;
    }
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    porInv_ = porInv;
    // A filled end date marks a finished inventory, which opens for reading only.
    ukoncena_ = !hlavicky.isNull(QStringLiteral("DatumKonce"));
    // The rows are read after the search has made the right header current.
    obnovitRadky();
    db::Dataset& radky = *dm_.tblInvRd;
    pripojitMrizku(*SMDBGridInvRd, radky, kSloupce);
    for (int i = 0; i < SMDBGridInvRd->columns().size(); ++i) {
        // The column is a copy, so the change takes effect only through setColumn.
        core::GridColumn sloupec = SMDBGridInvRd->column(i);
        sloupec.readOnly = !kUpravitelne.contains(sloupec.fieldName, Qt::CaseInsensitive);
        SMDBGridInvRd->setColumn(i, sloupec);
        // Only the unfinished inventory gets the editors laid over its cells.
        const bool umisteni = sloupec.fieldName.compare(kUmisteni, Qt::CaseInsensitive) == 0;
        const bool pocet = sloupec.fieldName.compare(kPocet, Qt::CaseInsensitive) == 0;
        // A null editor returns the column to the grid's own delegate. That matters when a
        // finished inventory is opened after an unfinished one.
        QAbstractItemDelegate* editor = nullptr;
        if (!ukoncena_ && umisteni)
            editor = new EditorUmisteni(dm_.tblUmisteni, SMDBGridInvRd);
        else if (!ukoncena_ && pocet)
            editor = new EditorPoctu(SMDBGridInvRd);
        // The view does not own its column delegates. The old one is therefore deleted here, and
        // only after the new one has taken its place.
        QAbstractItemDelegate* dosud = SMDBGridInvRd->itemDelegateForColumn(i);
        SMDBGridInvRd->setItemDelegateForColumn(i, editor);
        delete dosud;
    }
    SMDBGridInvRd->setReadOnly(ukoncena_);
    navigace->pripojit(&radky, SMDBGridInvRd);
    lblPorInv->setText(QStringLiteral("Inventura č. %1  [%2] %3")
                           .arg(porInv)
                           .arg(hlavicky.value(QStringLiteral("EvidCislo")).toString(),
                                hlavicky.value(QStringLiteral("Nazev")).toString()));
    obarvitPozadi(lblPorInv, ukoncena_ ? kZelena : kOranzova);
    // An unfinished inventory can be scanned into, added to, interrupted or ended; a finished one
    // can just be closed.
    btnPreruseniInventury->setVisible(!ukoncena_);
    btnKonecInventury->setVisible(!ukoncena_);
    LMDButton28->setVisible(!ukoncena_);
    btnFindStrojInventura->setVisible(!ukoncena_);
    LMDButton27->setVisible(ukoncena_);
    radky.first();
    form_.PageControl1->showSheet(kZalozka);
    SMDBGridInvRd->setFocus();
}

void TabInventura::obnovitRadky() {
    db::Dataset& radky = *dm_.tblInvRd;
    if (radky.isActive())
        radky.refresh();
    else
        radky.open();
}

void TabInventura::TabInventuraShow() {
    if (dm_.tblUmisteni && !dm_.tblUmisteni->isActive())
        dm_.tblUmisteni->open();
}

void TabInventura::TabInventuraHide() {
    if (dm_.tblUmisteni)
        dm_.tblUmisteni->close();
}

// The result tells whether the code was recognised, not whether a row changed. False comes only
// for a number that is neither among the rows nor in the machine list; a finished inventory
// ignores the scan and a declined question adds nothing, yet both give true.
bool TabInventura::NaskenovanyKod(const QString& kod) {
    if (ukoncena_ || !dm_.tblInvRd || !dm_.tblInvRd->isActive())
        return true;
    db::Dataset& radky = *dm_.tblInvRd;
    // The rows are searched first: a machine already listed is marked as found at once, without a
    // question.
    if (najitRadek(radky, kod)) {
        oznacitNalezeny(radky);
        SMDBGridInvRd->setFocus();
        return true;
    }
    const std::optional<StrojInventury> stroj = strojInventury(*dm_.tblStrojeLU, kod);
    // The machine list is needed for this one lookup and is closed before any message; stroj
    // carries what is used later.
    dm_.tblStrojeLU->close();
    if (!stroj) {
        core::showWarning(TfrmMain::NazevProgramu(),
                          ids(474) + QLatin1Char(' ') + uvozeny(kod) + QLatin1Char(' ') + ids(715));
        return false;
    }
    // The question names the number and the name of the machine, so the user can see what would be
    // added.
    if (ano(ids(712) + QStringLiteral("\n\r") + stroj->EvidCislo + QStringLiteral(" - ") + stroj->Nazev))
        pridatRadek(radky, *stroj);
    return true;
}

// Asks for confirmation first and for the number after it; an empty number ends the action.
void TabInventura::LMDButton28Click() {
    if (ukoncena_ || !ano(ids(1295)))
        return;
    const QString evidCislo = zadatText(ids(327), ids(1298));
    if (evidCislo.isEmpty())
        return;
    pridatStroj(evidCislo);
}

// Adds a machine by its typed number. Unlike a scan, a machine that is already listed brings a
// warning and its row is not marked as found.
void TabInventura::pridatStroj(const QString& evidCislo) {
    db::Dataset& radky = *dm_.tblInvRd;
    const std::optional<StrojInventury> stroj = strojInventury(*dm_.tblStrojeLU, evidCislo);
    dm_.tblStrojeLU->close();
    const QString cislo = ids(474) + QLatin1Char(' ') + uvozeny(evidCislo) + QLatin1Char(' ');
    if (!stroj) {
        core::showWarning(TfrmMain::NazevProgramu(), cislo + ids(715));
        return;
    }
    // The search uses the number from the machine list and not the typed text, so a different
    // spelling cannot bring the same machine in twice.
    if (najitRadek(radky, stroj->EvidCislo)) {
        core::showWarning(TfrmMain::NazevProgramu(), cislo + ids(1301));
        return;
    }
    pridatRadek(radky, *stroj);
    SMDBGridInvRd->setFocus();
}

// Leaves without writing an end to the header, so the inventory can be opened again and continued.
// The row being edited is posted first to keep its change.
void TabInventura::btnPreruseniInventuryClick() {
    db::Dataset& radky = *dm_.tblInvRd;
    if (radky.state() != db::DatasetState::Browse && radky.isActive())
        radky.post();
    form_.SkrytZalozky();
}

// The way out of a finished inventory: there is nothing to post, and the header filter is switched
// off.
void TabInventura::LMDButton27Click() {
    dm_.tblInvHl->setFiltered(false);
    form_.SkrytZalozky();
}

void TabInventura::btnKonecInventuryClick() {
    db::Dataset& radky = *dm_.tblInvRd;
    // Posted before the count below, so that the last edit is already saved when qInvRd is asked.
    if (radky.isActive() && radky.state() != db::DatasetState::Browse)
        radky.post();
    const qsizetype nenalezene = dm_.qInvRd().size();
    // The question shows how many rows qInvRd gave. If the user declines, the posted row stays
    // saved and the inventory goes on.
    if (!ano(ids(1257) + QStringLiteral("\n\r") + ids(1258) + QString::number(nenalezene)))
        return;
    // No inventory number is passed, so the header that otevrit found must still be the current
    // record here.
    UkoncitInventuru(*dm_.tblInvHl, form_.clock().now(), form_.Prihlaseni.CeleJmeno);
    // Set at once, so that a scan arriving after this point is ignored.
    ukoncena_ = true;
    form_.SkrytZalozky();
    // Synchronization is offered when the end is already written to the header. The filter and the
    // inventory counts are put right after it, whatever the user chose.
    nabidnoutSynchronizaci(form_, ids(1261), [this] { obrazovky_.synchronizovat(true); });
    if (dm_.tblInvHl->isFiltered())
        dm_.tblInvHl->setFiltered(false);
    obrazovky_.PoctyInventur();
}

} // namespace vtx::fieldclient
