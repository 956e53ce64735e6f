/*
 * Lets the user pick a store and accepts the choice only if the user's rights allow it. The choice
 * is the current row of the stores dataset that the caller passed in, so the grid, the navigator
 * and the OK button all work on the same record. Two more pages show the material rows of the
 * local documents and the rows of a transfer; their datasets are opened when the page is first
 * needed. Material names and units come from the central database through calculated fields, and
 * the dialog works without them.
 */
#include "vtx/fieldclient/StoreChoiceDialog.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Catalogue.h"
#include "vtx/fieldclient/StoreRights.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");
constexpr QSize designSize(760, 560);

// The page gets its parent at once, so the tab widget owns it and the caller must not delete it.
QWidget* addPage(QTabWidget* pages, const QString& name, const QString& title) {
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    pages->addTab(page, title);
    return page;
}

// A list to choose from: whole rows are selected, no indicator.
core::DatasetGrid* addGrid(QWidget* page, const QString& name) {
    auto* grid = new core::DatasetGrid(page);
    grid->setObjectName(name);
    // Two bits change and the grid's other default options stay as they are.
    grid->setOptions((grid->options() & ~core::DatasetGrid::Indicator) | core::DatasetGrid::RowSelect);
    return grid;
}

// The icon is taken from the parent's style, so it follows the look of the platform.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        QStyle::StandardPixmap icon) {
    auto* button = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    button->setObjectName(name);
    button->setMinimumSize(110, 40);
    return button;
}

} // namespace

StoreChoiceDialog::StoreChoiceDialog(const StoreChoiceSources& sources, const QString& formClass,
                                     const QString& memoName, QWidget* parent)
    : QDialog(parent), tblSklDokR(sources.local, db::Catalogue::local().require(QStringLiteral("m_SklDokR"))),
      sources_(sources), formClass_(formClass) {
    setWindowTitle(QStringLiteral("Výběr skladu"));
    // The dataset is only prepared here; pageChanged opens it when its page is shown.
    tblSklDokR.setObjectName(QStringLiteral("tblSklDokR"));
    tblSklDokR.setIndexName(QStringLiteral("byCDokl"));
    // Both fields are filled by tblSklDokRCalcFields. They are added ahead of buildLayout, whose
    // grid names them as columns.
    tblSklDokR.addCalculatedField(QStringLiteral("JednotkaLookUp"), QMetaType::QString);
    tblSklDokR.addCalculatedField(QStringLiteral("NazevMatLookUp"), QMetaType::QString);
    tblSklDokR.setCalcFieldsHandler([this](db::Dataset& row) { tblSklDokRCalcFields(row); });
    // Without a central database materials_ stays null, which the calculation handler takes as a
    // sign to leave names and units empty.
    if (sources_.central) {
        materials_ = std::make_unique<db::Dataset>(
            *sources_.central, db::Catalogue::central().require(QStringLiteral("MatCis")));
        materials_->setIndexName(QStringLiteral("byKodMat"));
    }
    buildLayout(memoName);
    // The design size is an upper limit: a screen with 640 by 480 free pixels gets a dialog of 640
    // by 480, a larger one gets 760 by 560.
    if (QScreen* screen = this->screen())
        resize(designSize.boundedTo(screen->availableGeometry().size()));
}

StoreChoiceDialog::~StoreChoiceDialog() = default;

void StoreChoiceDialog::buildLayout(const QString& memoName) {
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(memoName);
    memo_->setReadOnly(true);
    // Room for three lines of text and 12 pixels around them: a line spacing of 16 gives a height
    // of 60.
    memo_->setMaximumHeight(memo_->fontMetrics().lineSpacing() * 3 + 12);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = addPage(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Sklad"));
    TabSheet2 = addPage(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Materiál"));
    TabSheet3 = addPage(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Převodka"));

    grdUIS = addGrid(TabSheet1, QStringLiteral("grdUIS"));
    grdUIS->setDataset(sources_.stores, {{QStringLiteral("Cislo"), QStringLiteral("Číslo")},
                                         {QStringLiteral("Nazev"), QStringLiteral("Název")}});
    navigator = new core::DatasetNavigator(sources_.stores, TabSheet1);
    btnOK = makeButton(TabSheet1, QStringLiteral("btnOK"), QStringLiteral("OK"), QStyle::SP_DialogOkButton);
    BitBtn2 = makeButton(TabSheet1, QStringLiteral("BitBtn2"), QStringLiteral("Zpět"),
                         QStyle::SP_DialogCancelButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(BitBtn2);
    auto* storePage = new QVBoxLayout(TabSheet1);
    storePage->addWidget(grdUIS, 1);
    storePage->addLayout(buttons);

    SMDBGridStrojeDily = addGrid(TabSheet2, QStringLiteral("SMDBGridStrojeDily"));
    SMDBGridStrojeDily->setDataset(tblSklDokR, {{QStringLiteral("KodPol"), QStringLiteral("Kód materiálu")},
                                                {QStringLiteral("Vydej"), QStringLiteral("Výdej")},
                                                {QStringLiteral("JednotkaLookUp"), QStringLiteral("MJ")},
                                                {QStringLiteral("NazevMatLookUp"), QStringLiteral("Název")}});
    (new QVBoxLayout(TabSheet2))->addWidget(SMDBGridStrojeDily);

    SMDBGrid1 = addGrid(TabSheet3, QStringLiteral("SMDBGrid1"));
    // Transfer rows are optional. Without them the page is still there, with a grid that has no
    // dataset.
    if (sources_.transferRows)
        SMDBGrid1->setDataset(*sources_.transferRows,
                              {{QStringLiteral("KodPol"), QStringLiteral("Kód materiálu")},
                               {QStringLiteral("Prevod"), QStringLiteral("Převod")},
                               {QStringLiteral("Umisteni"), QStringLiteral("Umístění")}});
    (new QVBoxLayout(TabSheet3))->addWidget(SMDBGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(PageControl1, 1);

    // Adding the first tab made it current before the signal was connected, so pageChanged has not
    // run for it and the shown page must be noted by hand.
    shownPage_ = PageControl1->currentWidget();
    connect(PageControl1, &QTabWidget::currentChanged, this, &StoreChoiceDialog::pageChanged);
    connect(btnOK, &QPushButton::clicked, this, &StoreChoiceDialog::btnOKClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The double click goes through the button, so it passes the same rights check as OK.
    connect(grdUIS, &QAbstractItemView::doubleClicked, btnOK, &QPushButton::click); // grdUISDblClick
}

void StoreChoiceDialog::btnOKClick() {
    try {
        db::Dataset& list = sources_.stores;
        // An edit in progress is posted before the check, so that the rights are asked for the
        // saved store number. If the post fails, the error is shown and the dialog stays open.
        if (list.state() == db::DatasetState::Edit || list.state() == db::DatasetState::Insert)
            list.post();
        // A refused store leaves the dialog open, so the user can pick another one.
        if (!mayUseStore(sources_.rights, sources_.user, list.value(QStringLiteral("Cislo")))) {
            core::showWarning(kTitle, translations::IDS(formClass_, 2));
            return;
        }
        accept();
    } catch (const Error& e) {
        core::showError(kTitle, e.fullMessage());
    }
}

// TabSheet2Show / TabSheet2Hide / TabSheet3Show
void StoreChoiceDialog::pageChanged(int index) {
    QWidget* page = PageControl1->widget(index);
    // The rows are closed on leaving the page, so the next visit opens them again and reads them
    // afresh.
    if (shownPage_ == TabSheet2 && page != TabSheet2)
        tblSklDokR.close();
    // Noted before the opening is tried: even if that fails, the next change of page knows which
    // page is being left.
    shownPage_ = page;
    try {
        if (page == TabSheet2 && !tblSklDokR.isActive())
            tblSklDokR.open();
        // This dataset belongs to the caller: it is opened if it was closed, but leaving the page
        // does not close it.
        if (page == TabSheet3 && sources_.transferRows && !sources_.transferRows->isActive())
            sources_.transferRows->open();
    } catch (const Error& e) {
        core::showError(kTitle, e.fullMessage());
    }
}

void StoreChoiceDialog::tblSklDokRCalcFields(db::Dataset& row) {
    if (!materials_)
        return;
    // Names and units only help to read the rows: when the central database does not answer, they stay empty.
    try {
        // The material list is opened for the first row that needs it, so the central database is
        // not asked while the user stays on the store page.
        if (!materials_->isActive())
            materials_->open();
        // A material code that is not in the list leaves both fields empty.
        if (!materials_->findKey({row.value(QStringLiteral("KodPol"))}))
            return;
        row.setValue(QStringLiteral("NazevMatLookUp"), materials_->value(QStringLiteral("NazevMat")));
        row.setValue(QStringLiteral("JednotkaLookUp"), materials_->value(QStringLiteral("Jednotka")));
    } catch (const Error&) {
    }
}

} // namespace vtx::fieldclient
