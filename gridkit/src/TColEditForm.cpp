/*
 * A dialog that edits a grid's layout through a TDBGridSaver. The table has one row per column,
 * and the rows' order is the order in which the columns are saved. fillFromGrid() copies the
 * settings into controls and members, the handlers change only those copies, and BitBtnOkClick()
 * checks them, writes them to the saver and restores the grid from the saved layout. Cancelling
 * thus leaves the settings as they were, while the By default button deletes the saved layout at
 * once. The window's placement is kept in the registry whichever way the dialog closes.
 */
#include "vtx/gridkit/TColEditForm.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/SmallDialogs.h"
#include "vtx/gridkit/TDBGridSaver.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/TbvFormSaver.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace vtx::gridkit {

namespace {

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
const QString kPlacementKey = QStringLiteral("\\Software\\Qorv\\KivoVTX\\frmGridEditor");

// These texts are also the cell values, so they must stay the same as those in ChooseAlignment()
// and alignmentOf(). An alignment other than Left or Right is shown as Center, and saved as Center
// on Ok.
QString alignmentText(core::GridAlignment alignment) {
    switch (alignment) {
    case core::GridAlignment::Left:
        return QStringLiteral("Left");
    case core::GridAlignment::Right:
        return QStringLiteral("Right");
    default:
        return QStringLiteral("Center");
    }
}

// The reverse of alignmentText() for its three texts; an unknown text becomes Right, the same
// fallback that ChooseAlignment() uses for its preselection.
core::GridAlignment alignmentOf(const QString& text) {
    if (text == QLatin1String("Left"))
        return core::GridAlignment::Left;
    return text == QLatin1String("Center") ? core::GridAlignment::Center : core::GridAlignment::Right;
}

// The check boxes of the Visible and Read-only cells, the colour swatch and the font name in its font.
class FieldCellsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cells hold plain data, Yes or No, a colour number, or a font under Qt::UserRole, and get
    // their look only here. A new column drawn in a special way needs its case here, or it shows
    // its raw text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect r = option.rect;
        switch (index.column()) {
        case TColEditForm::colVisible:
        case TColEditForm::colReadOnly: {
            painter->fillRect(r, option.palette.base());
            const QPoint c = r.center();
            // The box reaches 6 pixels each way from the centre but keeps a quarter of the cell
            // free on each side. A cell 41 pixels wide starting at 0 has its centre at 20, and its
            // box runs from 14 to 26. In a cell 20 pixels wide the quarter of 5 takes over, and
            // the box runs from 5 to 14.
            const QRect box(QPoint(std::max(r.left() + r.width() / 4, c.x() - 6),
                                   std::max(r.top() + r.height() / 4, c.y() - 6)),
                            QPoint(std::min(r.right() - r.width() / 4, c.x() + 6),
                                   std::min(r.bottom() - r.height() / 4, c.y() + 6)));
            qDrawShadeRect(painter, box, option.palette, true, 1);
            if (index.data().toString() == kYes) {
                // The same painter goes on to other cells, so the hint and the pen are put back
                // afterwards.
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(QPen(option.palette.color(QPalette::Text), 2));
                painter->drawPolyline(
                    QPolygon({QPoint(box.left() + 3, c.y()), QPoint(c.x() - 1, box.bottom() - 3),
                              QPoint(box.right() - 3, box.top() + 3)}));
                painter->restore();
            }
            return;
        }
        case TColEditForm::colColor:
            painter->fillRect(r.adjusted(3, 3, -3, -3), core::colourOf(index.data().toInt()));
            painter->setPen(Qt::black);
            // One pixel less than the fill on the right and bottom, because drawRect() with a
            // one-pixel pen covers one pixel more than the rectangle's width and height.
            painter->drawRect(r.adjusted(3, 3, -4, -4));
            return;
        case TColEditForm::colFont: {
            // The whole font travels under Qt::UserRole, since the cell's text can hold only its
            // name. The name drawn comes from this font too, so changing the font data is enough
            // to update the cell.
            const auto font = index.data(Qt::UserRole).value<core::GridFont>();
            painter->fillRect(r, option.palette.base());
            painter->save();
            painter->setFont(font.toQFont());
            painter->setPen(core::colourOf(font.color));
            painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, font.name);
            painter->restore();
            return;
        }
        default:
            QStyledItemDelegate::paint(painter, option, index);
        }
    }
};

QToolButton* toggle(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

// The range starts at 1, and QSpinBox clamps what it is given. A setting of 0 is therefore shown
// as 1, and Ok writes the 1.
QSpinBox* upDown(QWidget* parent, const char* name, int maximum, int step) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setRange(1, maximum);
    edit->setSingleStep(step);
    return edit;
}

// Takes a colour number and gives back a QColor, so callers convert the result with
// windowsColourOf() before they store it. No value means the dialog was cancelled, which differs
// from choosing the current colour again.
std::optional<QColor> chooseColour(QWidget* parent, int current) {
    QColorDialog dialog(core::colourOf(current), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QFont> chooseFont(QWidget* parent, const core::GridFont& current) {
    QFontDialog dialog(current.toQFont(), parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

} // namespace

// The saver is kept by reference and must outlive the dialog. The order of the calls matters:
// build() creates the controls, FormCreate() fills the layout lists whose index fillFromGrid()
// then sets, and restorePlacement() comes last so that a stored size replaces the default one from
// build().
TColEditForm::TColEditForm(TDBGridSaver& saver, QWidget* parent) : QDialog(parent), saver_(saver) {
    setObjectName(QStringLiteral("ColEditForm"));
    bvGrid_ = saver.bvGrid() != nullptr;
    build();
    FormCreate();
    fillFromGrid();
    restorePlacement();
}

TColEditForm::~TColEditForm() {
    savePlacement();
}

// Creates every control and connects it, without texts for most and without values. Many controls
// are never shown, yet they are still needed: fillFromGrid() loads settings into them and
// BitBtnOkClick() writes those settings back, so removing one means removing it from both.
void TColEditForm::build() {
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheetGrid = new QWidget(PageControl);
    TabSheetOptions = new QWidget(PageControl);
    TabSheetColumns = new QWidget(PageControl);
    TabSheetStrippedRows = new QWidget(PageControl);
    PageControl->addTab(TabSheetGrid, {});
    PageControl->addTab(TabSheetOptions, {});
    PageControl->addTab(TabSheetColumns, {});
    PageControl->addTab(TabSheetStrippedRows, {});
    // The page is hidden, but its row count and colour are still loaded and saved with the rest.
    PageControl->setTabVisible(3, false);

    SGFields = new QTableWidget(0, 10, TabSheetGrid);
    SGFields->setObjectName(QStringLiteral("SGFields"));
    SGFields->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Field"), QStringLiteral("Title"), QStringLiteral("Width"),
         QStringLiteral("Visible"), QStringLiteral("Alignment"), QStringLiteral("Read only"),
         QStringLiteral("Title alignment"), QStringLiteral("Color"), QStringLiteral("Font")});
    // The width for the colour column, at index 8, is replaced just below.
    const int widths[] = {20, 91, 199, 52, 41, 72, 68, 91, 2, 102};
    for (int i = 0; i < 10; ++i)
        SGFields->setColumnWidth(i, widths[i]);
    // The colour column is a narrow swatch, but its header is read whole: a header section cannot be as
    // narrow as 2 pixels, and its clipped text read "Colo".
    constexpr int kColorColumn = 8;
    SGFields->setColumnWidth(
        kColorColumn, SGFields->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Color")) +
                          2 * SGFields->style()->pixelMetric(QStyle::PM_HeaderMargin) + 4);
    // The view does not take ownership of a delegate, so the table is made its parent to have it
    // deleted.
    SGFields->setItemDelegate(new FieldCellsDelegate(SGFields));
    SGFields->setSelectionMode(QAbstractItemView::SingleSelection);
    SGFields->verticalHeader()->setSectionsMovable(true);
    // The triggers reach only cells with the editable flag, which appendRow() gives to the title
    // and the width. The other cells change through SGFieldsCellClicked() or not at all.
    SGFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    SGFields->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header has already moved the section when this runs, which changes only the view. The
    // move is undone, with signals blocked so that it does not call this again, and moveRow() then
    // moves the items themselves. Row numbers therefore stay equal to what the user sees, and
    // saving can simply count through the rows.
    connect(SGFields->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        const QSignalBlocker block(SGFields->verticalHeader());
        SGFields->verticalHeader()->moveSection(to, from);
        moveRow(from, to);
    });
    connect(SGFields, &QTableWidget::cellClicked, this, &TColEditForm::SGFieldsCellClicked);
    connect(SGFields, &QTableWidget::itemChanged, this, &TColEditForm::SGFieldsSetEditText);
    // The current row decides whether Delete is available, so its state is worked out again at
    // each change of cell.
    connect(SGFields, &QTableWidget::currentCellChanged, this, [this] { updateDeleteState(); });

    PopupMenu1 = new TbvPopupMenu(this);
    NInsert = PopupMenu1->addAction(QString());
    NDelete = PopupMenu1->addAction(QString());
    BitBtnInsert = new QPushButton(this);
    BitBtnDelete = new QPushButton(this);
    // The hidden buttons hold the real handlers, and the menu actions only click them. A click on
    // a disabled button does nothing, so button and action have to be enabled together, as
    // updateDeleteState() and setInsertEnabled() do.
    BitBtnInsert->hide();
    BitBtnDelete->hide();
    connect(SGFields, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(SGFields->viewport()->mapToGlobal(at)); });
    connect(NInsert, &QAction::triggered, BitBtnInsert, &QPushButton::click);
    connect(NDelete, &QAction::triggered, BitBtnDelete, &QPushButton::click);
    connect(BitBtnInsert, &QPushButton::clicked, this, &TColEditForm::BitBtnInsertClick);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TColEditForm::BitBtnDeleteClick);

    SpeedButtonIncFont = new QToolButton(TabSheetGrid);
    SpeedButtonIncFont->setText(QStringLiteral("A+"));
    SpeedButtonDecFont = new QToolButton(TabSheetGrid);
    SpeedButtonDecFont->setText(QStringLiteral("A-"));
    lFont = new QLabel(TabSheetGrid);
    connect(SpeedButtonIncFont, &QToolButton::clicked, this, &TColEditForm::SpeedButtonIncFontClick);
    connect(SpeedButtonDecFont, &QToolButton::clicked, this, &TColEditForm::SpeedButtonDecFontClick);

    CheckReadOnly = new QCheckBox(this);
    CheckReadOnly->hide();
    LabColCount = new QLabel(TabSheetColumns);
    EditColCount = new QSpinBox(TabSheetColumns);
    EditColCount->setRange(0, 1000);
    Check3dvInner = toggle(TabSheetColumns, "Check3dvInner", QStringLiteral("|▯|"), {});
    Check3dvOuter = toggle(TabSheetColumns, "Check3dvOuter", QStringLiteral("|▮|"), {});
    Check3dHInner = toggle(TabSheetColumns, "Check3dHInner", QStringLiteral("=▯="), {});
    Check3dHOuter = toggle(TabSheetColumns, "Check3dHOuter", QStringLiteral("=▮="), {});
    // Inner and outer of one direction exclude each other; both may be off.
    for (auto [a, b] : {std::pair{Check3dvInner, Check3dvOuter}, std::pair{Check3dHInner, Check3dHOuter}}) {
        // Only switching on has an effect. The resulting toggled(false) of the partner is ignored
        // by its own handler, so the two cannot call each other endlessly.
        connect(a, &QToolButton::toggled, b, [b](bool on) {
            if (on)
                b->setChecked(false);
        });
        connect(b, &QToolButton::toggled, a, [a](bool on) {
            if (on)
                a->setChecked(false);
        });
    }
    CheckHORZLINE = toggle(TabSheetColumns, "CheckHORZLINE", QStringLiteral("═"), {});
    CHECKVertLine = toggle(TabSheetColumns, "CHECKVertLine", QStringLiteral("║"), {});
    CheckTitle = toggle(this, "CheckTitle", {}, {});
    CheckIndicator = toggle(this, "CheckIndicator", {}, {});
    CheckSelectROws = toggle(this, "CheckSelectROws", {}, {});
    CheckMultiSelect = toggle(this, "CheckMultiSelect", {}, {});
    CheckCELLHint = toggle(this, "CheckCELLHint", {}, {});
    CheckAlwaysShowEditor = toggle(this, "CheckAlwaysShowEditor", {}, {});
    CheckAlwaysShowSelection = toggle(this, "CheckAlwaysShowSelection", {}, {});
    CheckTabStop = toggle(this, "CheckTabStop", {}, {});
    CheckRowSizing = toggle(this, "CheckRowSizing", {}, {});
    CheckColSizing = toggle(this, "CheckColSizing", {}, {});
    CheckColmoving = toggle(this, "CheckColmoving", {}, {});
    CheckAutoSizeColumns = toggle(this, "CheckAutoSizeColumns", {}, {});
    for (QToolButton* hidden : {CheckTitle, CheckIndicator, CheckSelectROws, CheckMultiSelect, CheckCELLHint,
                                CheckAlwaysShowEditor, CheckAlwaysShowSelection, CheckTabStop, CheckRowSizing,
                                CheckColSizing, CheckColmoving, CheckAutoSizeColumns})
        hidden->hide();
    EditTitleMinHeight = upDown(this, "EditTitleMinHeight", 1000, 5);
    EditMaxColumnWidth = upDown(this, "EditMaxColumnWidth", 10000, 5);
    EditCellRows = upDown(this, "EditCellRows", 1000, 5);
    EditGridLineWidth = upDown(this, "EditGridLineWidth", 1000, 1);
    EditHintInterval = new QLineEdit(this);
    CheckEnter2Tab = new QCheckBox(this);
    EditCellLayout = new QComboBox(this);
    EditTitleLayout = new QComboBox(this);
    for (QWidget* hidden : std::initializer_list<QWidget*>{EditTitleMinHeight, EditMaxColumnWidth,
                                                           EditCellRows, EditGridLineWidth, EditHintInterval,
                                                           CheckEnter2Tab, EditCellLayout, EditTitleLayout})
        hidden->hide();
    EditFixedColor = new QPushButton(TabSheetColumns);
    CheckGridFixedColor = new QCheckBox(QStringLiteral("+ Fixed columns"), TabSheetColumns);
    connect(EditFixedColor, &QPushButton::clicked, this, &TColEditForm::EditFixedColorClick);
    EditColor = new QPushButton(this);
    EditFont = new QPushButton(this);
    EditTitleFont = new QPushButton(this);
    for (QPushButton* hidden : {EditColor, EditFont, EditTitleFont})
        hidden->hide();
    connect(EditColor, &QPushButton::clicked, this, &TColEditForm::EditColorClick);
    connect(EditFont, &QPushButton::clicked, this, &TColEditForm::EditFontClick);
    connect(EditTitleFont, &QPushButton::clicked, this, &TColEditForm::EditTitleFontClick);
    EditStrippedRows = new QSpinBox(TabSheetStrippedRows);
    EditStrippedColor = new QPushButton(TabSheetStrippedRows);
    connect(EditStrippedColor, &QPushButton::clicked, this, &TColEditForm::EditStrippedColorClick);

    BitBtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BBDefault = new QPushButton(this);
    BitBtnCancel = new QPushButton(this);
    BitBtnOk->setDefault(true);
    connect(BitBtnOk, &QPushButton::clicked, this, &TColEditForm::BitBtnOkClick);
    connect(BBDefault, &QPushButton::clicked, this, &TColEditForm::BBDefaultClick);
    // Rejecting needs no clean-up, because the handlers keep their changes in the dialog until Ok.
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* gridPage = new QGridLayout(TabSheetGrid);
    gridPage->addWidget(SGFields, 0, 0, 1, 4);
    gridPage->addWidget(SpeedButtonIncFont, 1, 0);
    gridPage->addWidget(SpeedButtonDecFont, 1, 1);
    gridPage->addWidget(lFont, 1, 2);
    auto* columnsPage = new QGridLayout(TabSheetColumns);
    columnsPage->addWidget(LabColCount, 0, 0);
    columnsPage->addWidget(EditColCount, 0, 1);
    columnsPage->addWidget(Check3dvInner, 1, 0);
    columnsPage->addWidget(Check3dvOuter, 1, 1);
    columnsPage->addWidget(Check3dHInner, 2, 0);
    columnsPage->addWidget(Check3dHOuter, 2, 1);
    columnsPage->addWidget(CheckHORZLINE, 3, 0);
    columnsPage->addWidget(CHECKVertLine, 3, 1);
    columnsPage->addWidget(EditFixedColor, 4, 0);
    columnsPage->addWidget(CheckGridFixedColor, 4, 1);
    // The empty last row takes the spare height and keeps the controls together at the top.
    columnsPage->setRowStretch(5, 1);
    auto* strippedPage = new QHBoxLayout(TabSheetStrippedRows);
    strippedPage->addWidget(EditStrippedRows);
    strippedPage->addWidget(EditStrippedColor);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BBDefault);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    resize(900, 480);
}

// Sets the texts and hints that build() left out. The tabs are looked up by their page instead of
// a fixed number, so reordering the pages does not mix up the titles.
void TColEditForm::FormCreate() {
    setWindowTitle(QStringLiteral("Grid editor"));
    NDelete->setText(QStringLiteral("Delete"));
    BitBtnDelete->setText(QStringLiteral("Delete"));
    NInsert->setText(QStringLiteral("Insert"));
    BitBtnInsert->setText(QStringLiteral("Insert"));
    SpeedButtonIncFont->setToolTip(QStringLiteral("Increment font"));
    SpeedButtonDecFont->setToolTip(QStringLiteral("Decrement font"));
    BBDefault->setText(QStringLiteral("By default"));
    BitBtnCancel->setText(QStringLiteral("Cancel"));
    PageControl->setTabText(PageControl->indexOf(TabSheetOptions), QStringLiteral("Options"));
    PageControl->setTabText(PageControl->indexOf(TabSheetColumns), QStringLiteral("Columns"));
    PageControl->setTabText(PageControl->indexOf(TabSheetGrid), QStringLiteral("Grid"));
    PageControl->setTabText(PageControl->indexOf(TabSheetStrippedRows), QStringLiteral("Stripped rows"));
    LabColCount->setText(QStringLiteral("Fixed columns"));
    EditGridLineWidth->setToolTip(QStringLiteral("Grid line width"));
    CheckRowSizing->setToolTip(QStringLiteral("Row sizing"));
    CheckColSizing->setToolTip(QStringLiteral("Column sizing"));
    CheckColmoving->setToolTip(QStringLiteral("Columns moving"));
    CheckAutoSizeColumns->setToolTip(QStringLiteral("Auto size columns"));
    CheckEnter2Tab->setText(QStringLiteral("Use ENTER instead TAB"));
    CheckEnter2Tab->setToolTip(QStringLiteral("Use ENTER instead TAB"));
    EditFixedColor->setText(QStringLiteral("Color"));
    EditColor->setText(QStringLiteral("Color"));
    EditFont->setText(QStringLiteral("Font"));
    EditTitleFont->setText(QStringLiteral("Font"));
    CheckAlwaysShowEditor->setToolTip(QStringLiteral("Always show editor"));
    CheckAlwaysShowSelection->setToolTip(QStringLiteral("Always show selection"));
    CheckCELLHint->setToolTip(QStringLiteral("The hint for cells, in which their contents is not located"));
    EditCellLayout->setToolTip(QStringLiteral("Cell layout"));
    EditTitleLayout->setToolTip(QStringLiteral("Title layout"));
    CheckHORZLINE->setToolTip(QStringLiteral("Draw horizontal simple lines"));
    CHECKVertLine->setToolTip(QStringLiteral("Draw vertical simple lines"));
    CheckIndicator->setToolTip(QStringLiteral("Draw indicator"));
    CheckTabStop->setToolTip(QStringLiteral("Tab stop"));
    CheckMultiSelect->setToolTip(QStringLiteral("Selection of several rows"));
    CheckSelectROws->setToolTip(QStringLiteral("Select rows"));
    CheckTitle->setToolTip(QStringLiteral("Draw title"));
    CheckReadOnly->setText(QStringLiteral("Read only"));
    PageControl->setCurrentIndex(0);
    // The index in these lists is the stored value: 0 is Top, 1 Center and 2 Bottom. Changing the
    // order would change the meaning of saved layouts. Center stays in force for a grid whose
    // layout settings are not loaded.
    for (QComboBox* layout : {EditCellLayout, EditTitleLayout}) {
        layout->addItems({QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")});
        layout->setCurrentIndex(1);
    }
}

// Adds one column at the end of the table and fills all ten cells, which the other methods rely on
// when they use item() without a null test. The id is a text: "-1" marks a column added in this
// dialog, other values come from the grid. Setting the items raises itemChanged, so callers hold
// filling_ meanwhile.
void TColEditForm::appendRow(const QString& id, const core::GridColumn& column, int color,
                             const core::GridFont& font) {
    const int row = SGFields->rowCount();
    SGFields->insertRow(row);
    const auto cell = [&](int at, const QString& text, bool editable) {
        auto* item = new QTableWidgetItem(text);
        // Cells that are not editable can still be clicked, which is how the Yes/No and alignment
        // cells are changed.
        item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsEnabled);
        SGFields->setItem(row, at, item);
        return item;
    };
    cell(colId, id, false);
    cell(colField, column.fieldName.trimmed(), false);
    cell(colTitle, column.caption.trimmed(), true);
    // A negative width is shown as 0, the same lower limit that is applied when saving.
    cell(colWidth, QString::number(std::max(column.width, 0)), true);
    cell(colVisible, column.visible ? kYes : kNo, false);
    cell(colAlignment, alignmentText(column.alignment), false);
    cell(colReadOnly, column.readOnly ? kYes : kNo, false);
    cell(colTitleAlignment, alignmentText(column.titleAlignment), false);
    cell(colColor, QString::number(color), false);
    cell(colFont, font.name, false)->setData(Qt::UserRole, QVariant::fromValue(font));
}

// Loads the columns from the grid and the other settings from the saver. It appends rows without
// clearing the table, so it is meant for the empty table that build() leaves. Without a grid the
// table stays empty, but the settings are still loaded.
void TColEditForm::fillFromGrid() {
    const QScopedValueRollback filling(filling_, true);
    core::DatasetGrid* grid = saver_.ThisGrid();
    if (grid) {
        for (int i = 0; i < grid->columns().size(); ++i) {
            // A copy, so filling in the default width changes the table but not the grid. A
            // visible column with width 0 gets its default width, while a hidden one keeps the 0.
            core::GridColumn column = grid->column(i);
            if (column.width <= 0 && column.visible)
                column.width = grid->defaultColumnWidth(i);
            appendRow(QString::number(std::max(column.id, 0)), column, grid->columnColor(i),
                      grid->columnFont(i));
        }
    }
    // A value of -1 disables the control, and a disabled control is not written on Ok. The 0 shown
    // in its place therefore never replaces the -1.
    const int fixedCols = saver_.get(GridKey::FixedCols).toInt();
    EditColCount->setEnabled(fixedCols != -1);
    LabColCount->setEnabled(fixedCols != -1);
    EditColCount->setValue(std::max(fixedCols, 0));
    EditGridLineWidth->setValue(saver_.get(GridKey::GridLineWidth).toInt());
    // BitBtnOkClick() has the same pairs for writing. A setting listed only here would be shown
    // but never saved; one listed only there would be overwritten with the button's initial state.
    const std::pair<QToolButton*, GridKey> options[] = {
        {CheckIndicator, GridKey::Indicator},
        {CheckTabStop, GridKey::TabStop},
        {CheckAlwaysShowEditor, GridKey::AlwaysShowEditor},
        {CheckAlwaysShowSelection, GridKey::AlwaysShowSelection},
        {CheckHORZLINE, GridKey::RowLine},
        {CHECKVertLine, GridKey::ColLines},
        {CheckTitle, GridKey::Title},
        {CheckSelectROws, GridKey::SelectRows},
        {CheckMultiSelect, GridKey::MultiSelect}};
    for (const auto& [button, key] : options)
        button->setChecked(saver_.get(key).toBool());
    // Colours and fonts have no control that holds their value, since the buttons only open
    // choosers. These members are the working copies until Ok.
    editorColor_ = saver_.get(GridKey::Color).toInt();
    editorFixedColor_ = saver_.get(GridKey::FixedColor).toInt();
    EditStrippedRows->setValue(saver_.get(GridKey::StrippedRows).toInt());
    strippedColor_ = saver_.get(GridKey::StrippedColor).toInt();
    editorFont_ = saver_.font().value_or(core::GridFont{});
    titleFont_ = saver_.titleFont().value_or(core::GridFont{});
    CheckReadOnly->setChecked(saver_.get(GridKey::ReadOnly).toBool());
    // When the saver reports the grid as designed read-only, the box is disabled, and Ok then
    // leaves the setting alone.
    CheckReadOnly->setEnabled(!saver_.designedReadOnly());
    CheckGridFixedColor->setChecked(saver_.get(GridKey::IsFixedColor).toBool());

    // These settings exist only for a grid for which bvGrid() gives a value. For another grid the
    // controls are disabled and their settings are neither loaded nor, on Ok, written.
    const QList<QWidget*> bvControls = {
        EditTitleMinHeight, EditMaxColumnWidth,   EditCellRows,     CheckEnter2Tab,
        EditCellLayout,     EditTitleLayout,      CheckRowSizing,   CheckColSizing,
        CheckColmoving,     CheckAutoSizeColumns, EditHintInterval, CheckCELLHint,
        Check3dvInner,      Check3dvOuter,        Check3dHInner,    Check3dHOuter};
    for (QWidget* control : bvControls)
        control->setEnabled(bvGrid_);
    if (bvGrid_) {
        EditTitleMinHeight->setValue(saver_.get(GridKey::TitleMinHeight).toInt());
        EditMaxColumnWidth->setValue(saver_.get(GridKey::MaxColumnWidth).toInt());
        EditCellRows->setValue(saver_.get(GridKey::CellHeights).toInt());
        CheckEnter2Tab->setChecked(saver_.get(GridKey::Enter2Tab).toBool());
        EditCellLayout->setCurrentIndex(saver_.get(GridKey::CellLayout).toInt());
        EditTitleLayout->setCurrentIndex(saver_.get(GridKey::TitleLayout).toInt());
        CheckRowSizing->setChecked(saver_.get(GridKey::RowSizing).toBool());
        CheckColSizing->setChecked(saver_.get(GridKey::ColSizing).toBool());
        CheckColmoving->setChecked(saver_.get(GridKey::ColMoving).toBool());
        CheckAutoSizeColumns->setChecked(saver_.get(GridKey::AutoSizeColumns).toBool());
        EditHintInterval->setText(QString::number(saver_.get(GridKey::HintInterval).toInt()));
        CheckCELLHint->setChecked(saver_.get(GridKey::HintCells).toBool());
        // At most one button of each direction is switched on, as the stored number can equal only
        // one of the two constants. With any other number both stay off.
        Check3dvOuter->setChecked(saver_.get(GridKey::Lines3dV).toInt() == c3dOUTER);
        Check3dvInner->setChecked(saver_.get(GridKey::Lines3dV).toInt() == c3dINNER);
        Check3dHOuter->setChecked(saver_.get(GridKey::Lines3dH).toInt() == c3dOUTER);
        Check3dHInner->setChecked(saver_.get(GridKey::Lines3dH).toInt() == c3dINNER);
    }
    updateDeleteState();
    // The size of the second column's font, or of the only one's.
    if (grid && !grid->columns().isEmpty())
        editorFont_.size = grid->columnFont(grid->columns().size() > 1 ? 1 : 0).size;
    showFontLabel();
}

// Shows the editor font and colour on the table itself, as a preview. The palette's base colour
// also becomes the background of the cells that the delegate fills, so this has to follow each
// change of editorFont_ or editorColor_.
void TColEditForm::showFontLabel() {
    SGFields->setFont(editorFont_.toQFont());
    QPalette colours = SGFields->palette();
    colours.setColor(QPalette::Base, core::colourOf(editorColor_));
    SGFields->setPalette(colours);
    lFont->setText(editorFont_.name + QLatin1Char(' ') + QString::number(editorFont_.size));
}

void TColEditForm::setInsertEnabled(bool enabled) {
    BitBtnInsert->setEnabled(enabled);
    NInsert->setEnabled(enabled);
}

core::GridFont TColEditForm::rowFont(int row) const {
    return SGFields->item(row, colFont)->data(Qt::UserRole).value<core::GridFont>();
}

// Only added columns can be deleted: those from this session, marked "-1", and those the saver
// knows as inserted. For other columns, or with no current row, Delete is disabled; such a column
// can still be hidden with its Visible cell.
void TColEditForm::updateDeleteState() {
    const int row = SGFields->currentRow();
    bool deletable = false;
    if (row >= 0) {
        const QString id = SGFields->item(row, colId)->text();
        deletable = id == QLatin1String("-1") || saver_.IsInsertedColumn(id.toInt());
    }
    BitBtnDelete->setEnabled(deletable);
    NDelete->setEnabled(deletable);
}

void TColEditForm::SGFieldsCellClicked(int row, int column) {
    QTableWidgetItem* item = SGFields->item(row, column);
    if (!item)
        return;
    switch (column) {
    case colVisible:
    case colReadOnly:
        item->setText(item->text() == kYes ? kNo : kYes);
        break;
    case colAlignment:
    case colTitleAlignment:
        // A cancelled dialog returns the text it was given, so the cell keeps its value.
        item->setText(ChooseAlignment(item->text(), this));
        break;
    default:
        break;
    }
}

// Reports a bad width as soon as it is typed but leaves it in the cell; checkCells() is what keeps
// it from being saved. The filling_ test keeps changes made by the code itself from being checked
// here.
void TColEditForm::SGFieldsSetEditText(QTableWidgetItem* item) {
    if (filling_ || item->column() != colWidth)
        return;
    bool ok = false;
    item->text().toInt(&ok);
    if (!ok)
        ShowErrorBox(QStringLiteral("Invalid number"));
}

// Here to is the row's final position, counted after it has been taken out. Moving from 1 to 3 in
// A, B, C, D first leaves A, C, D, and inserting at 3 gives A, C, D, B. Equal or out-of-range
// positions change nothing.
void TColEditForm::moveRow(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= SGFields->rowCount() || to >= SGFields->rowCount())
        return;
    const QScopedValueRollback filling(filling_, true);
    // The items are taken out first because removeRow() deletes those still in the row. Moving the
    // items themselves also keeps the font data and the flags.
    QList<QTableWidgetItem*> items;
    for (int c = 0; c < SGFields->columnCount(); ++c)
        items.append(SGFields->takeItem(from, c));
    SGFields->removeRow(from);
    SGFields->insertRow(to);
    for (int c = 0; c < items.size(); ++c)
        SGFields->setItem(to, c, items[c]);
    SGFields->setCurrentCell(to, colTitle);
}

// Adds a row for a field of the dataset; the grid itself gets no column until Ok. All fields are
// offered, so a field that already has a column can be chosen again. Nothing happens without a
// grid, without a dataset or when no field is picked.
void TColEditForm::BitBtnInsertClick() {
    core::DatasetGrid* grid = saver_.ThisGrid();
    if (!grid || !grid->dataset())
        return;
    QStringList fields;
    for (int i = 0; i < grid->dataset()->fieldCount(); ++i)
        fields << grid->dataset()->fieldName(i);
    TNewFieldForm form(fields, this);
    if (form.exec() != QDialog::Accepted || form.EditField->currentText().isEmpty())
        return;
    const QScopedValueRollback filling(filling_, true);
    core::GridColumn column;
    column.fieldName = form.EditField->currentText();
    // The field's name serves as the first title, since checkCells() refuses a column without one.
    column.caption = column.fieldName;
    column.width = 50;
    // Starting with the editor colour and font makes the new row follow later changes of them,
    // like the other rows that still have those values.
    appendRow(QStringLiteral("-1"), column, editorColor_, editorFont_);
    SGFields->setCurrentCell(SGFields->rowCount() - 1, colTitle);
}

void TColEditForm::BitBtnDeleteClick() {
    if (!BitBtnDelete->isEnabled() || SGFields->currentRow() < 0)
        return;
    SGFields->removeRow(SGFields->currentRow());
    // The row that is current after the removal may be one that cannot be deleted.
    updateDeleteState();
}

void TColEditForm::EditFixedColorClick() {
    if (const std::optional<QColor> colour = chooseColour(this, editorFixedColor_))
        editorFixedColor_ = core::windowsColourOf(*colour);
    CheckGridFixedColor->setChecked(true);
}

// Columns that had the old editor colour take the new one, while those with a colour of their own
// keep it. With rows coloured 5, 5 and 9 and an editor colour of 5, choosing 7 gives 7, 7 and 9.
void TColEditForm::EditColorClick() {
    const std::optional<QColor> colour = chooseColour(this, editorColor_);
    if (!colour)
        return;
    const int old = editorColor_;
    editorColor_ = core::windowsColourOf(*colour);
    for (int row = 0; row < SGFields->rowCount(); ++row) {
        bool ok = false;
        // The comparison stands first because toInt() sets ok. Without the test of ok, a text that
        // is not a number would give 0 and match an old colour of 0.
        if (SGFields->item(row, colColor)->text().toInt(&ok) == old && ok)
            SGFields->item(row, colColor)->setText(QString::number(editorColor_));
    }
    showFontLabel();
}

// Works like EditColorClick(): only rows whose whole font equals the old editor font are changed.
// A row that differs in size alone counts as having its own font and is left as it is.
void TColEditForm::EditFontClick() {
    const std::optional<QFont> chosen = chooseFont(this, editorFont_);
    if (!chosen)
        return;
    // The old font must be copied before takeFrom() changes editorFont_, or no row could be
    // recognised as following it.
    const core::GridFont old = editorFont_;
    editorFont_.takeFrom(*chosen);
    for (int row = 0; row < SGFields->rowCount(); ++row)
        if (rowFont(row) == old)
            SGFields->item(row, colFont)->setData(Qt::UserRole, QVariant::fromValue(editorFont_));
    showFontLabel();
}

void TColEditForm::EditTitleFontClick() {
    if (const std::optional<QFont> chosen = chooseFont(this, titleFont_))
        titleFont_.takeFrom(*chosen);
}

void TColEditForm::EditStrippedColorClick() {
    if (const std::optional<QColor> colour = chooseColour(this, strippedColor_))
        strippedColor_ = core::windowsColourOf(*colour);
}

// Moves each font by one step on its own, so different sizes keep their distance until one reaches
// a limit. Fonts that were equal stay equal, which EditFontClick() depends on to find the rows
// that follow the editor font.
void TColEditForm::changeFontSizes(int step) {
    const auto change = [step](core::GridFont& font) {
        // Steps up stop at 14 and steps down at 8, but a size outside that range is not pulled in.
        // A font of 16 stays at 16 when increased and goes to 15 when decreased; one of 6 can only
        // grow.
        if ((step > 0 && font.size < 14) || (step < 0 && font.size > 8))
            font.size += step;
    };
    change(editorFont_);
    change(titleFont_);
    for (int row = 0; row < SGFields->rowCount(); ++row) {
        core::GridFont font = rowFont(row);
        change(font);
        SGFields->item(row, colFont)->setData(Qt::UserRole, QVariant::fromValue(font));
    }
    showFontLabel();
}

void TColEditForm::SpeedButtonIncFontClick() {
    changeFontSizes(+1);
}

void TColEditForm::SpeedButtonDecFontClick() {
    changeFontSizes(-1);
}

// Stops at the first bad cell, shows a message and puts the cursor there. It runs before anything
// is written, so a refused Ok leaves the saver's settings untouched.
bool TColEditForm::checkCells() {
    // Returns false in every case, so that a check can report and leave in one statement.
    const auto refuse = [this](int row, int column, const QString& text) {
        ShowErrorBox(text);
        PageControl->setCurrentWidget(TabSheetGrid);
        SGFields->setCurrentCell(row, column);
        return false;
    };
    for (int row = 0; row < SGFields->rowCount(); ++row) {
        bool ok = false;
        SGFields->item(row, colWidth)->text().toInt(&ok);
        if (!ok)
            return refuse(row, colWidth, QStringLiteral("Invalid number"));
        // A layout line without a title ends the restore there: every later column would lose its layout.
        if (SGFields->item(row, colTitle)->text().trimmed().isEmpty())
            return refuse(row, colTitle, QStringLiteral("The column needs a title"));
    }
    bool ok = true;
    // For a grid without these settings the interval was never loaded, so its empty text must not
    // block Ok.
    if (bvGrid_)
        EditHintInterval->text().toInt(&ok);
    if (!ok) {
        ShowErrorBox(QStringLiteral("Invalid number"));
        EditHintInterval->setFocus();
        EditHintInterval->selectAll();
    }
    return ok;
}

// Writes everything to the saver, saves the layout, and then rebuilds the grid from it. The steps
// depend on each other: settings and column lines go in before SaveLayoutFile(), and
// RestoreLayout() runs only once the old inserted columns are gone.
void TColEditForm::BitBtnOkClick() {
    if (!checkCells())
        return;
    TDBGridSaver& s = saver_;
    // A disabled control stands for a setting of -1, which must stay as it is.
    if (EditColCount->isEnabled())
        s.set(GridKey::FixedCols, EditColCount->value());
    s.set(GridKey::GridLineWidth, EditGridLineWidth->value());
    const std::pair<GridKey, QToolButton*> options[] = {
        {GridKey::Indicator, CheckIndicator},
        {GridKey::TabStop, CheckTabStop},
        {GridKey::AlwaysShowEditor, CheckAlwaysShowEditor},
        {GridKey::AlwaysShowSelection, CheckAlwaysShowSelection},
        {GridKey::RowLine, CheckHORZLINE},
        {GridKey::ColLines, CHECKVertLine},
        {GridKey::MultiSelect, CheckMultiSelect},
        {GridKey::Title, CheckTitle},
        {GridKey::SelectRows, CheckSelectROws}};
    for (const auto& [key, button] : options)
        s.set(key, button->isChecked());
    s.set(GridKey::Color, CheckGridFixedColor->isChecked() ? core::colour::clBtnFace : editorColor_);
    s.set(GridKey::FixedColor, editorFixedColor_);
    s.setFont(editorFont_);
    s.set(GridKey::IsFixedColor, CheckGridFixedColor->isChecked());
    s.setTitleFont(titleFont_);
    s.set(GridKey::StrippedRows, EditStrippedRows->value());
    s.set(GridKey::StrippedColor, strippedColor_);
    if (bvGrid_) {
        s.set(GridKey::TitleMinHeight, EditTitleMinHeight->value());
        s.set(GridKey::MaxColumnWidth, EditMaxColumnWidth->value());
        s.set(GridKey::CellHeights, EditCellRows->value());
        s.set(GridKey::Enter2Tab, CheckEnter2Tab->isChecked());
        s.set(GridKey::CellLayout, EditCellLayout->currentIndex());
        s.set(GridKey::TitleLayout, EditTitleLayout->currentIndex());
        s.set(GridKey::HintCells, CheckCELLHint->isChecked());
        // Inner is written as 2, outer as 1 and neither as 0. These numbers have to agree with
        // c3dINNER and c3dOUTER, which fillFromGrid() compares with when the dialog is opened
        // again.
        s.set(GridKey::Lines3dV, Check3dvInner->isChecked() ? 2 : Check3dvOuter->isChecked() ? 1 : 0);
        s.set(GridKey::Lines3dH, Check3dHInner->isChecked() ? 2 : Check3dHOuter->isChecked() ? 1 : 0);
        s.set(GridKey::RowSizing, CheckRowSizing->isChecked());
        s.set(GridKey::ColSizing, CheckColSizing->isChecked());
        s.set(GridKey::ColMoving, CheckColmoving->isChecked());
        s.set(GridKey::AutoSizeColumns, CheckAutoSizeColumns->isChecked());
        s.set(GridKey::HintInterval, EditHintInterval->text().toInt());
    }
    if (CheckReadOnly->isEnabled())
        s.set(GridKey::ReadOnly, CheckReadOnly->isChecked());
    // The row number goes along with each line, so the order on screen becomes the order of the
    // columns.
    for (int row = 0; row < SGFields->rowCount(); ++row) {
        const auto text = [&](int column) { return SGFields->item(row, column)->text(); };
        ColumnLine line;
        const int id = text(colId).toInt();
        // A column added in this dialog has the id -1, which is written as 0 with inserted set. A
        // column inserted earlier keeps its own id and is recognised through the saver.
        line.id = std::max(0, id);
        line.inserted = text(colId) == QLatin1String("-1") || s.IsInsertedColumn(id);
        line.font = rowFont(row);
        line.color = text(colColor).toInt();
        line.titleAlignment = alignmentOf(text(colTitleAlignment));
        line.readOnly = text(colReadOnly) == kYes;
        line.alignment = alignmentOf(text(colAlignment));
        line.visible = text(colVisible) != kNo;
        // checkCells() lets negative numbers through, since it tests only that the text is a whole
        // number; here -5 becomes 0.
        line.width = std::max(0, text(colWidth).toInt());
        line.title = text(colTitle);
        line.field = text(colField);
        s.WriteColumnLine(row, line, editorColor_);
    }
    s.SaveLayoutFile(SGFields->rowCount());
    if (core::DatasetGrid* grid = s.ThisGrid()) {
        // Goes from the last column to the first, so that removing one does not shift those still
        // to be looked at. The inserted columns go because their lines are now in the saved
        // layout.
        for (int i = int(grid->columns().size()) - 1; i >= 0; --i)
            if (s.IsInsertedColumn(grid->column(i).id))
                grid->removeColumn(i);
    }
    // Cleared only after the loop above has asked which columns were inserted, and before
    // RestoreLayout() works from the new layout.
    s.insertedColumns().clear();
    s.RestoreLayout();
    accept();
}

// Deletes the saved layout but leaves the dialog open with its values, and the grid as it is.
// Pressing Ok afterwards writes a layout again from what the table shows.
void TColEditForm::BBDefaultClick() {
    saver_.DeleteLayout();
    ShowInfoBox(
        QStringLiteral("The modifications of  properties will function only after reloading of the form"),
        QStringLiteral("!"));
}

void TColEditForm::restorePlacement() {
    const RegistryKey key(kPlacementKey);
    // A value that cannot be read counts as missing, so a damaged entry does not stop the dialog
    // from opening.
    const auto number = [&key](const char* name) {
        try {
            return key.readInteger(QLatin1String(name));
        } catch (const Error&) {
            return std::optional<int>();
        }
    };
    const auto left = number("Left"), top = number("Top"), width = number("Width"), height = number("Height");
    // Position and size are each used only as a complete pair. With no stored height, for example,
    // the dialog keeps the 900 by 480 from build() but still moves to its stored position.
    if (left && top)
        move(*left, *top);
    if (width && height)
        resize(*width, *height);
}

// Called from the destructor, where an exception that got out would end the program. Opening the
// key is therefore inside the try block as well.
void TColEditForm::savePlacement() {
    try {
        RegistryKey key(kPlacementKey);
        key.writeInteger(QStringLiteral("Left"), x());
        key.writeInteger(QStringLiteral("Top"), y());
        key.writeInteger(QStringLiteral("Width"), width());
        key.writeInteger(QStringLiteral("Height"), height());
        key.writeString(QStringLiteral("AutoDropDown"), QStringLiteral("True"));
        key.flush();
    } catch (const Error&) {
        // The placement is a convenience; closing goes on without it.
    }
}

} // namespace vtx::gridkit
