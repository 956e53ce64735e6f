/*
 * Lets the user choose which columns of a grid or dataset are exported, in what order and under
 * what names, and then runs the export. The table widget itself holds the choice: its cells carry
 * tick, field, name and original title, and rows() and setRows() convert between them and a list.
 * Showing the form fills the table from the source, variants stored in files can be laid over it,
 * and Ok checks the names, builds a request and passes it to the writer. After a successful export
 * the choice is stored as the default variant.
 */
#include "vtx/gridkit/TSaveTableGetColumnsForm.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/Menus.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TTableSaverReadVarColumnsForm.h"
#include "vtx/gridkit/TfrmDeleteTemplate.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <optional>

namespace vtx::gridkit {

namespace {

// The tick is kept as this exact text in column 0. The delegate paints a box in its place, so the
// text itself is never seen.
const QString kTick = QStringLiteral(" v");

// A missing item counts as unticked. Cells are empty for a moment while setRows() and
// exchangeRows() are at work.
bool isTicked(const QTableWidget& grid, int row) {
    return grid.item(row, 0) && grid.item(row, 0)->text() == kTick;
}

// The tick as a small sunken box with a black dot, and the names of unticked rows in grey.
class ColumnChoiceDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the parent because a view does not take ownership of its delegate.
    explicit ColumnChoiceDelegate(QTableWidget& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() == 1) {
            // The option arrives const, so the grey goes into a copy. The colour of the name
            // depends on the cell beside it, which is why code that changes ticks also updates the
            // whole viewport.
            QStyleOptionViewItem grey = option;
            if (!isTicked(grid_, index.row()))
                grey.palette.setColor(QPalette::Text, Qt::gray);
            QStyledItemDelegate::paint(painter, grey, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, option.palette.base());
        // Eleven pixels square around the centre: a centre at (50, 20) gives 45 to 55 across and
        // 15 to 25 down.
        const QRect box(option.rect.center() - QPoint(5, 5), QSize(11, 11));
        painter->setPen(Qt::gray);
        painter->drawLine(box.topLeft(), box.topRight());
        painter->drawLine(box.topLeft(), box.bottomLeft());
        painter->setPen(Qt::darkGray);
        painter->drawLine(box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1));
        painter->drawLine(box.topLeft() + QPoint(1, 1), box.bottomLeft() + QPoint(1, -1));
        // The white edges are drawn after the grey ones and overwrite the corners they share,
        // which gives the sunken look.
        painter->setPen(Qt::white);
        painter->drawLine(box.bottomLeft(), box.bottomRight());
        painter->drawLine(box.topRight(), box.bottomRight());
        painter->fillRect(box.adjusted(2, 2, -1, -1), Qt::white);
        if (isTicked(grid_, index.row())) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::black);
            // The white field covers pixels 2 to 9 of the box, so its middle lies at 6.0, while
            // the centre of the box is at 5.5. The half pixel puts the dot in the middle of the
            // white.
            painter->drawEllipse(QRectF(box).center() + QPointF(0.5, 0.5), 2.5, 2.5);
        }
        painter->restore();
    }

private:
    QTableWidget& grid_;
};

QToolButton* speedButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon,
                         const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TSaveTableGetColumnsForm::TSaveTableGetColumnsForm(core::DatasetGrid& grid, const QString& defaultVariantPath,
                                                   const QString& fileName, TableWriter writer,
                                                   QWidget* parent)
    : TSaveTableGetColumnsForm(&grid, nullptr, defaultVariantPath, fileName, std::move(writer), parent) {
}

TSaveTableGetColumnsForm::TSaveTableGetColumnsForm(db::Dataset& dataset, const QString& defaultVariantPath,
                                                   const QString& fileName, TableWriter writer,
                                                   QWidget* parent)
    : TSaveTableGetColumnsForm(nullptr, &dataset, defaultVariantPath, fileName, std::move(writer), parent) {
}

// The other two constructors end here, each passing either a grid or a dataset and null for the
// other. FormShow() and BitBtnOkClick() look at the grid first. The rows are not filled yet: that
// is left to FormShow().
TSaveTableGetColumnsForm::TSaveTableGetColumnsForm(core::DatasetGrid* grid, db::Dataset* dataset,
                                                   const QString& defaultVariantPath, const QString& fileName,
                                                   TableWriter writer, QWidget* parent)
    : QDialog(parent), FormGrid(new QTableWidget(0, 2, this)), PopupMenu(new TbvPopupMenu(this)),
      SpeedButtonUp(speedButton(this, QStringLiteral("SpeedButtonUp"), QStyle::SP_ArrowUp, {})),
      SpeedButtonDown(speedButton(this, QStringLiteral("SpeedButtonDown"), QStyle::SP_ArrowDown, {})),
      BtnOk(new QPushButton(QStringLiteral("Ok"), this)),
      SpeedButtonCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      SpeedButtonRestore(speedButton(this, QStringLiteral("SpeedButtonRestore"), QStyle::SP_DialogOpenButton,
                                     QStringLiteral("load properties"))),
      SpeedButtonSave(speedButton(this, QStringLiteral("SpeedButtonSave"), QStyle::SP_DialogSaveButton,
                                  QStringLiteral("Save properties"))),
      SpeedButtonEdit(new QPushButton(QStringLiteral("Rename/Delete variant"), this)),
      LabVersion(new QLabel(QStringLiteral("table version"), this)), EditVersion(new QSpinBox(this)),
      CheckShowResult(new QCheckBox(QStringLiteral("Show the result table"), this)),
      CheckUseBDEDriver(new QCheckBox(QStringLiteral("Use BDE Driver"), this)),
      StatusBar(new QStatusBar(this)), StatusPanel0(new QLabel(this)), StatusPanel1(new QLabel(this)),
      grid_(grid), dataset_(dataset), defaultPath_(defaultVariantPath), tableName_(fileName),
      writer_(std::move(writer)) {
    setObjectName(QStringLiteral("SaveTableGetColumnsForm"));
    setWindowTitle(QStringLiteral("Save columns:"));
    FormGrid->setObjectName(QStringLiteral("FormGrid"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    SpeedButtonCancel->setObjectName(QStringLiteral("SpeedButtonCancel"));
    SpeedButtonEdit->setObjectName(QStringLiteral("SpeedButtonEdit"));
    LabVersion->setObjectName(QStringLiteral("LabVersion"));
    EditVersion->setObjectName(QStringLiteral("EditVersion"));
    CheckShowResult->setObjectName(QStringLiteral("CheckShowResult"));
    CheckUseBDEDriver->setObjectName(QStringLiteral("CheckUseBDEDriver"));
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    BtnOk->setDefault(true);

    FormGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Title of the column")});
    FormGrid->setColumnWidth(0, 16);
    FormGrid->setColumnWidth(1, 353);
    FormGrid->horizontalHeader()->setStretchLastSection(true);
    FormGrid->verticalHeader()->hide();
    FormGrid->verticalHeader()->setDefaultSectionSize(FormGrid->fontMetrics().height() + 6);
    FormGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double clicks are left out of the edit triggers because a double click on a name toggles its
    // tick.
    FormGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                              QAbstractItemView::SelectedClicked);
    FormGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FormGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FormGrid->setItemDelegate(new ColumnChoiceDelegate(*FormGrid));
    FormGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without tracking, move events would come only with a button held, and the status bar could
    // not follow the mouse. The filter sits on the viewport since that is the widget that receives
    // the mouse events.
    FormGrid->viewport()->setMouseTracking(true);
    FormGrid->viewport()->installEventFilter(this);
    FormGrid->setMinimumWidth(16 + 353 + FormGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    NPlus = PopupMenu->addAction(QStringLiteral("Select all"));
    NPlus->setObjectName(QStringLiteral("NPlus"));
    NMinus = PopupMenu->addAction(QStringLiteral("Select none"));
    NMinus->setObjectName(QStringLiteral("NMinus"));
    PopupMenu->addSeparator();
    Deletediacritics1 = PopupMenu->addAction(QStringLiteral("Delete diacritics"));
    Deletediacritics1->setObjectName(QStringLiteral("Deletediacritics1"));

    // 0 means that no level is requested; BitBtnOkClick() turns it into -1.
    EditVersion->setRange(0, 99);
    CheckShowResult->setChecked(true);
    CheckUseBDEDriver->hide(); // no ASCII-table driver here: text goes through the text writer
    StatusPanel0->setMinimumWidth(16);
    StatusBar->addWidget(StatusPanel0);
    StatusBar->addWidget(StatusPanel1, 1);
    StatusBar->setSizeGripEnabled(false);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(SpeedButtonUp);
    moves->addWidget(SpeedButtonDown);
    moves->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(FormGrid, 1);
    top->addLayout(moves);
    auto* variants = new QHBoxLayout;
    variants->addWidget(SpeedButtonRestore);
    variants->addWidget(SpeedButtonSave);
    variants->addWidget(SpeedButtonEdit);
    variants->addStretch();
    variants->addWidget(LabVersion);
    variants->addWidget(EditVersion);
    auto* actions = new QHBoxLayout;
    actions->addWidget(CheckShowResult);
    actions->addWidget(CheckUseBDEDriver);
    actions->addStretch();
    actions->addWidget(BtnOk);
    actions->addWidget(SpeedButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(top, 1);
    layout->addLayout(variants);
    layout->addLayout(actions);
    layout->addWidget(StatusBar);

    // Ticks react to a single click in the narrow column but to a double click on the name, where
    // single clicks select the row and start editing.
    connect(FormGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0)
            toggle(row);
    });
    connect(FormGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 1)
            toggle(row);
    });
    connect(FormGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(FormGrid->viewport()->mapToGlobal(at)); });
    connect(NPlus, &QAction::triggered, this, [this] { NPlusClick(true); });
    connect(NMinus, &QAction::triggered, this, [this] { NPlusClick(false); });
    connect(Deletediacritics1, &QAction::triggered, this, &TSaveTableGetColumnsForm::Deletediacritics1Click);
    connect(SpeedButtonUp, &QToolButton::clicked, this, &TSaveTableGetColumnsForm::SpeedButtonUpClick);
    connect(SpeedButtonDown, &QToolButton::clicked, this, &TSaveTableGetColumnsForm::SpeedButtonDownClick);
    connect(SpeedButtonRestore, &QToolButton::clicked, this,
            &TSaveTableGetColumnsForm::SpeedButtonRestoreClick);
    connect(SpeedButtonSave, &QToolButton::clicked, this, &TSaveTableGetColumnsForm::SpeedButtonSaveClick);
    connect(SpeedButtonEdit, &QPushButton::clicked, this, &TSaveTableGetColumnsForm::SpeedButtonEditClick);
    connect(SpeedButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOk, &QPushButton::clicked, this, &TSaveTableGetColumnsForm::BitBtnOkClick);
}

TSaveTableGetColumnsForm::~TSaveTableGetColumnsForm() = default;

// The counterpart of setRows(): the field name lies in the user data of column 0 and the original
// title in that of column 1, while the text of column 1 is the name as edited. Both cells of every
// row must exist.
QList<ColumnChoiceRow> TSaveTableGetColumnsForm::rows() const {
    QList<ColumnChoiceRow> out;
    for (int row = 0; row < FormGrid->rowCount(); ++row)
        out.append({FormGrid->item(row, 0)->data(Qt::UserRole).toString(), isTicked(*FormGrid, row),
                    FormGrid->item(row, 1)->text(), FormGrid->item(row, 1)->data(Qt::UserRole).toString()});
    return out;
}

void TSaveTableGetColumnsForm::setRows(const QList<ColumnChoiceRow>& rows) {
    // Rows that remain keep their old items until setItem() replaces and deletes them, so pointers
    // to items must not be kept across this call.
    FormGrid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        auto* tick = new QTableWidgetItem(rows[row].ticked ? kTick : QString());
        tick->setData(Qt::UserRole, rows[row].field);
        // Leaves out the editable flag, so typing cannot overwrite the tick text. The name cell
        // keeps the default flags and can be edited.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* text = new QTableWidgetItem(rows[row].text);
        text->setData(Qt::UserRole, rows[row].title);
        FormGrid->setItem(row, 0, tick);
        FormGrid->setItem(row, 1, text);
    }
}

void TSaveTableGetColumnsForm::showEvent(QShowEvent* event) {
    // Rebuilds the rows from the source, so ticks, names and order set before the form is shown do
    // not survive. The rows are there before the base class handles the event.
    FormShow();
    QDialog::showEvent(event);
}

// Starts with everything ticked: the visible columns of a grid under their captions, or all fields
// of a dataset under their own names. It needs no visible form, and exportTable() calls it
// directly for an export without a dialog.
void TSaveTableGetColumnsForm::FormShow() {
    QList<ColumnChoiceRow> choice;
    if (grid_) {
        for (const core::GridColumn& column : grid_->columns())
            if (column.visible)
                choice.append({column.fieldName, true, column.caption, column.caption});
    } else if (dataset_) {
        for (int i = 0; i < dataset_->fieldCount(); ++i) {
            const QString field = dataset_->fieldName(i);
            choice.append({field, true, field, field});
        }
    }
    setRows(choice);
    const QString extension = QFileInfo(tableName_).suffix().toUpper();
    // Only Paradox and dBase tables have a level, and a name without extension counts as Paradox.
    // For "orders.dbf" the field starts at 0, for "orders.db" at 5. For "orders.txt" it also holds
    // 5 but is hidden, and so it does not count.
    const bool hasLevel =
        extension.isEmpty() || extension == QLatin1String("DB") || extension == QLatin1String("DBF");
    EditVersion->setValue(extension == QLatin1String("DBF") ? 0 : 5);
    LabVersion->setVisible(hasLevel);
    EditVersion->setVisible(hasLevel);
    StatusPanel1->setText(QLatin1Char(' ') + tableName_);
    fitHeight();
}

// Makes the form just high enough for all rows, within the screen. With 800 pixels available, a
// frame of 30 and 100 for the other widgets, the form may take 690. Rows 300 high give a form of
// 405; rows 1000 high give 690 with a table of at least 585, which then scrolls.
void TSaveTableGetColumnsForm::fitHeight() {
    int rowsHeight = FormGrid->horizontalHeader()->sizeHint().height() + 2 * FormGrid->frameWidth();
    for (int row = 0; row < FormGrid->rowCount(); ++row)
        rowsHeight += FormGrid->rowHeight(row);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int frame = std::max(frameGeometry().height() - geometry().height(), 30); // caption and border
    // What the layout needs for everything but the table.
    const int others = layout()->sizeHint().height() - FormGrid->sizeHint().height();
    const int most = screen->availableGeometry().height() - frame - 80;
    FormGrid->setMinimumHeight(std::min(rowsHeight, most - others - 5));
    resize(std::max(width(), minimumSizeHint().width()), std::min(rowsHeight + others + 5, most));
}

void TSaveTableGetColumnsForm::toggle(int row) {
    if (row < 0 || row >= FormGrid->rowCount())
        return;
    FormGrid->item(row, 0)->setText(isTicked(*FormGrid, row) ? QString() : kTick);
    FormGrid->viewport()->update();
}

// Both row numbers must be valid. takeItem() hands the item over, so neither is deleted when
// setItem() fills the cell; setting an item over one still in place would destroy that one. The
// current cell goes to b, so the selection follows the moved row and repeated clicks on an arrow
// carry it further.
void TSaveTableGetColumnsForm::exchangeRows(int a, int b) {
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem* first = FormGrid->takeItem(a, column);
        FormGrid->setItem(a, column, FormGrid->takeItem(b, column));
        FormGrid->setItem(b, column, first);
    }
    FormGrid->setCurrentCell(b, FormGrid->currentColumn() < 0 ? 1 : FormGrid->currentColumn());
}

void TSaveTableGetColumnsForm::SpeedButtonUpClick() {
    const int row = FormGrid->currentRow();
    // currentRow() is -1 without a selection, which this test excludes together with the top row.
    if (row > 0)
        exchangeRows(row, row - 1);
}

void TSaveTableGetColumnsForm::SpeedButtonDownClick() {
    const int row = FormGrid->currentRow();
    if (row >= 0 && row < FormGrid->rowCount() - 1)
        exchangeRows(row, row + 1);
}

void TSaveTableGetColumnsForm::NPlusClick(bool ticked) {
    for (int row = 0; row < FormGrid->rowCount(); ++row)
        FormGrid->item(row, 0)->setText(ticked ? kTick : QString());
    FormGrid->viewport()->update();
}

// Changes the names of unticked rows as well. The field name and the original title in the user
// data stay untouched, so the link to the dataset is kept.
void TSaveTableGetColumnsForm::Deletediacritics1Click() {
    for (int row = 0; row < FormGrid->rowCount(); ++row)
        FormGrid->item(row, 1)->setText(RemoveDiacritics(FormGrid->item(row, 1)->text()));
}

// The variant is laid over the present rows, not over a fresh list from the source, and the table
// is then rebuilt from the result.
void TSaveTableGetColumnsForm::readVariant(const QString& path) {
    QList<ColumnChoiceRow> choice = rows();
    ApplyColumnVariant(path, choice);
    setRows(choice);
}

void TSaveTableGetColumnsForm::SpeedButtonRestoreClick() {
    TTableSaverReadVarColumnsForm chooser(defaultPath_, false, this);
    // A cancelled chooser still reads a variant, the default one.
    readVariant(chooser.exec() == QDialog::Accepted ? chooser.result() : defaultPath_);
}

void TSaveTableGetColumnsForm::SpeedButtonSaveClick() {
    TTableSaverReadVarColumnsForm chooser(defaultPath_, true, this);
    QString path = defaultPath_;
    // Cancelling or leaving the name empty stores nothing, and the default variant is read in
    // below.
    if (chooser.exec() == QDialog::Accepted && !chooser.EditVar->currentText().isEmpty()) {
        const QString name = chooser.EditVar->currentText();
        // The default variant's name is let through without the check that other names have to
        // pass.
        if (name != DefaultVariantName() && !IsVariantNameAllowed(name)) {
            ShowErrorBox(VariantNameRefusedText());
            return;
        }
        path = chooser.result();
        if (!SaveColumnVariant(path, rows()))
            ShowErrorBox(QStringLiteral("Cannot write the file") + QStringLiteral(": ") + path);
    }
    // After saving, the table is filled from the file, so it shows what a later load will bring.
    readVariant(path);
}

void TSaveTableGetColumnsForm::SpeedButtonEditClick() {
    TfrmDeleteTemplate variants(this);
    variants.NacistVarianty(defaultPath_, false);
    variants.exec();
}

// Looks at ticked rows only and compares names without outer spaces and without regard to case:
// "Total" and " TOTAL" collide. It stops at the first refusal and makes that cell current, so the
// user lands where the name has to be changed.
bool TSaveTableGetColumnsForm::namesAreUsable() {
    // A table takes no field without a name, nor two fields of one name.
    QSet<QString> names;
    for (int row = 0; row < FormGrid->rowCount(); ++row) {
        if (!isTicked(*FormGrid, row))
            continue;
        const QString name = FormGrid->item(row, 1)->text().trimmed();
        QString refusal;
        if (name.isEmpty())
            refusal = QStringLiteral("Every exported column needs a name.");
        else if (names.contains(name.toUpper()))
            refusal =
                QStringLiteral("Two exported columns are named %1: each needs a name of its own.").arg(name);
        if (!refusal.isEmpty()) {
            ShowErrorBox(refusal);
            FormGrid->setCurrentCell(row, 1);
            return false;
        }
        names.insert(name.toUpper());
    }
    return true;
}

// False means that nothing was accepted and the form stays as it is: a name was refused, or the
// writer is missing or failed. exportTable() relies on this to show the form after an export
// without a dialog.
bool TSaveTableGetColumnsForm::BitBtnOkClick() {
    if (!namesAreUsable())
        return false;
    const bool dBase = QFileInfo(tableName_).suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0;
    TableExportRequest request;
    request.fileName = tableName_;
    request.dataset = grid_ ? grid_->dataset() : dataset_.data();
    request.showResult = CheckShowResult->isChecked();
    request.useBdeDriver = false;
    // isHidden() tells whether the field itself was hidden by FormShow(). isVisible() would be
    // false for every child of a form that is not shown, and an export without a dialog would lose
    // its level.
    request.tableLevel = !EditVersion->isHidden() && EditVersion->value() > 0 ? EditVersion->value() : -1;
    for (int row = 0; row < FormGrid->rowCount(); ++row) {
        if (!isTicked(*FormGrid, row))
            continue;
        // The changed name also goes into the variant stored after the export, since rows() reads
        // the same cells.
        if (dBase) // the row shows the name the file gets
            FormGrid->item(row, 1)->setText(DBaseFieldName(FormGrid->item(row, 1)->text()));
        // Columns are appended from top to bottom, so the order of the rows is the order in the
        // request.
        request.columns.append(
            {FormGrid->item(row, 0)->data(Qt::UserRole).toString(), FormGrid->item(row, 1)->text()});
    }
    // Optional because the guard needs a dataset to refer to. It lasts until the method returns,
    // so controls bound to the dataset do not follow the writer from row to row.
    std::optional<db::ControlsDisabled> quiet;
    if (request.dataset)
        quiet.emplace(*request.dataset);
    if (!writer_ || !writer_(request, this))
        return false;
    SaveColumnVariant(defaultPath_, rows()); // the next export may start from it; a failure costs nothing
    accept();
    return true;
}

// Only watches: the base class result is returned in every case, so the table still gets its
// clicks for selecting, ticking and editing.
bool TSaveTableGetColumnsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FormGrid->viewport())
        return QDialog::eventFilter(watched, event);
    // The pointer may be used only in the three mouse cases below; for other event types it does
    // not point to a mouse event.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseMove:
        FormGridMouseMove(mouse->position().toPoint());
        break;
    case QEvent::MouseButtonPress:
        // rowAt() gives -1 below the last row, so a press there starts no drag, just as one with
        // another button.
        draggedRow_ =
            mouse->button() == Qt::LeftButton ? FormGrid->rowAt(mouse->position().toPoint().y()) : -1;
        break;
    case QEvent::MouseButtonRelease:
        // A row dragged onto another moves there, the rows between shifting by one.
        if (const int target = FormGrid->rowAt(mouse->position().toPoint().y());
            draggedRow_ >= 0 && target >= 0 && target != draggedRow_) {
            // Moves one neighbour at a time: from row 1 to row 4 it exchanges 1 and 2, 2 and 3,
            // then 3 and 4, so the former rows 2 to 4 each go up by one. A single exchange of 1
            // and 4 would leave the order between them wrong.
            for (int row = draggedRow_; row != target; row += target > row ? 1 : -1)
                exchangeRows(row, target > row ? row + 1 : row - 1);
        }
        // Cleared on every release, so that a later release without a press of its own moves
        // nothing.
        draggedRow_ = -1;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TSaveTableGetColumnsForm::FormGridMouseMove(const QPoint& at) {
    const QModelIndex cell = FormGrid->indexAt(at);
    if (!cell.isValid()) {
        StatusPanel1->setText(QLatin1Char(' ') + tableName_);
        return;
    }
    // Both texts come from the user data, so a renamed column still tells its field and its
    // original title here.
    StatusPanel1->setText(
        cell.column() == 0
            ? QStringLiteral("Field : ") + FormGrid->item(cell.row(), 0)->data(Qt::UserRole).toString()
            : QStringLiteral("Column : ") + FormGrid->item(cell.row(), 1)->data(Qt::UserRole).toString());
}

} // namespace vtx::gridkit
