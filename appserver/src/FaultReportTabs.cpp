/*
 * Builds two settings tabs, each with a folder path, a read-only grid of fault report rows and a
 * test button. Both tabs edit the same settings row of the server: a path typed on either one goes
 * through editSettingsRow into that row, and showSettingsRow then puts it into both path edits.
 * The report type combo is filled from a lookup dataset that lives only while it is needed: it is
 * opened on showing the first tab or focusing the combo, and dropped when that tab hides. Both
 * buttons end in runTest, which posts the settings row before importing and shows a failure in a
 * warning box.
 */
#include "vtx/appserver/FaultReportTabs.h"

#include "CurrentRowEdit.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::appserver {

namespace {

const QString kImportFailed = QStringLiteral("Import neproběhl v pořádku!");

// Each pair is a field name followed by its column heading. The grid keeps working on the caller's
// dataset, so moving in the grid, the navigator and the record label concerns the same current
// row.
core::DatasetGrid* linesGrid(QWidget* page, const char* name, db::Dataset& lines,
                             const QList<std::pair<QString, QString>>& columns) {
    auto* grid = new core::DatasetGrid(page);
    grid->setObjectName(QLatin1String(name));
    grid->setDataset(lines, columns);
    grid->setReadOnly(true);
    return grid;
}

// "n / count" of the dataset's current row.
QLabel* recordLabel(QWidget* page, const char* name, db::Dataset& lines) {
    auto* label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    // The lambda holds the dataset by reference, so the dataset must outlive the label; the label
    // itself is the connection context, which ends both connections when it is destroyed. The row
    // number is counted from zero: recNo 0 of 12 rows gives "1 / 12". A closed or empty dataset
    // gives an empty text.
    const auto update = [label, &lines] {
        label->setText(lines.isActive() && !lines.isEmpty()
                           ? QStringLiteral("%1 / %2").arg(lines.recNo() + 1).arg(lines.recordCount())
                           : QString());
    };
    QObject::connect(&lines, &db::Dataset::currentChanged, label, update);
    QObject::connect(&lines, &db::Dataset::rowsReset, label, update);
    // The signals report later changes only, so the first text needs a direct call.
    update();
    return label;
}

QPushButton* testButton(QWidget* page, const char* name) {
    auto* button = new QPushButton(QStringLiteral("Test"), page);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Adding the input to the layout makes the row its parent in place of the page, so label and input
// move and disappear together. The stretch of 1 gives the input the spare width.
QWidget* captioned(QWidget* page, const QString& caption, QWidget* input) {
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, row));
    layout->addWidget(input, 1);
    return row;
}

} // namespace

// The widgets become children of the two pages, which therefore own them; this object keeps plain
// pointers. The grids, navigators and labels refer to datasets held by the server.
FaultReportTabs::FaultReportTabs(AppServer& server, QWidget* tsHolvetra, QWidget* tsDrevina, QObject* parent)
    : QObject(parent), server_(server), tsHolvetra_(tsHolvetra) {
    db::Dataset& CSV = server.CSV();
    cxDBShellComboBox1 = new core::FolderEdit(QStringLiteral("cxDBShellComboBox1"), tsHolvetra);
    cxDBLookupComboBox1 = new QComboBox(tsHolvetra);
    cxDBLookupComboBox1->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    DBGrid1 = linesGrid(tsHolvetra, "DBGrid1", CSV,
                        {{QStringLiteral("EvidCislo"), QStringLiteral("Číslo stroje")},
                         {QStringLiteral("KodModul"), QStringLiteral("Pozice")},
                         {QStringLiteral("Cas"), QStringLiteral("Čas")},
                         {QStringLiteral("Datum"), QStringLiteral("Datum")},
                         {QStringLiteral("TypOpr7"), QStringLiteral("Porucha")}});
    DBNavigator1 = new core::DatasetNavigator(CSV, tsHolvetra);
    lblRecNo1 = recordLabel(tsHolvetra, "lblRecNo1", CSV);
    btnTestHolvetra = testButton(tsHolvetra, "btnTestHolvetra");
    auto* holvetra = new QVBoxLayout(tsHolvetra);
    holvetra->addWidget(captioned(tsHolvetra, QStringLiteral("Cesta k txt"), cxDBShellComboBox1));
    holvetra->addWidget(captioned(tsHolvetra, QStringLiteral("Typ hlášení"), cxDBLookupComboBox1));
    holvetra->addWidget(DBGrid1, 1);
    auto* bottom1 = new QHBoxLayout;
    bottom1->addWidget(DBNavigator1);
    bottom1->addWidget(lblRecNo1, 1);
    bottom1->addWidget(btnTestHolvetra);
    holvetra->addLayout(bottom1);

    db::Dataset& CSVdrevina = server.CSVdrevina();
    cxDBShellComboBox5 = new core::FolderEdit(QStringLiteral("cxDBShellComboBox5"), tsDrevina);
    DBGrid2 = linesGrid(tsDrevina, "DBGrid2", CSVdrevina,
                        {{QStringLiteral("EvidCislo"), QStringLiteral("Číslo stroje")},
                         {QStringLiteral("KodModul"), QStringLiteral("Pozice")},
                         {QStringLiteral("Cas"), QStringLiteral("Čas")},
                         {QStringLiteral("Datum"), QStringLiteral("Datum")},
                         {QStringLiteral("TypOpr7"), QStringLiteral("Porucha")},
                         {QStringLiteral("Zdroj"), QStringLiteral("Zdroj")},
                         {QStringLiteral("TypHlas"), QStringLiteral("Typ hlášení")},
                         {QStringLiteral("RozbTyp1"), QStringLiteral("RozbTyp1")},
                         {QStringLiteral("ZkratkaHlas"), QStringLiteral("Zkratka hlášení")},
                         {QStringLiteral("Popis"), QStringLiteral("Popis hlášení")}});
    // Columns count from zero, so 9 is the tenth pair of the list above, Popis. A change to the
    // order of that list must be followed here and in setColumn. The column is changed in a local
    // copy and takes effect when it is set back.
    core::GridColumn description = DBGrid2->column(9);
    description.visible = false; // the memo below shows it whole
    DBGrid2->setColumn(9, description);
    DBMemo2 = new QPlainTextEdit(tsDrevina);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setReadOnly(true);
    connect(&CSVdrevina, &db::Dataset::currentChanged, DBMemo2, [this, &CSVdrevina] {
        DBMemo2->setPlainText(CSVdrevina.value(QStringLiteral("Popis")).toString());
    });
    DBNavigator2 = new core::DatasetNavigator(CSVdrevina, tsDrevina);
    lblRecNo2 = recordLabel(tsDrevina, "lblRecNo2", CSVdrevina);
    btnTestDrevina = testButton(tsDrevina, "btnTestDrevina");
    auto* drevina = new QVBoxLayout(tsDrevina);
    drevina->addWidget(captioned(tsDrevina, QStringLiteral("Cesta k txt"), cxDBShellComboBox5));
    drevina->addWidget(DBGrid2, 1);
    drevina->addWidget(new QLabel(QStringLiteral("Popis hlášení"), tsDrevina));
    drevina->addWidget(DBMemo2);
    auto* bottom2 = new QHBoxLayout;
    bottom2->addWidget(DBNavigator2);
    bottom2->addWidget(lblRecNo2, 1);
    bottom2->addWidget(btnTestDrevina);
    drevina->addLayout(bottom2);

    // Both edits write the same field, Cesta. Showing the row again afterwards carries the path
    // typed on one tab over to the other.
    for (core::FolderEdit* folder : {cxDBShellComboBox1, cxDBShellComboBox5})
        connect(folder, &core::FolderEdit::pathEdited, this, [this](const QString& path) {
            editSettingsRow(QStringLiteral("Cesta"), path);
            showSettingsRow();
        });
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so selecting an
    // item in code does not write to the row. The value stored is the item's data, the bare type
    // code, and not the longer text on screen.
    connect(cxDBLookupComboBox1, &QComboBox::activated, this, [this](int index) {
        editSettingsRow(QStringLiteral("TypHlas"), cxDBLookupComboBox1->itemData(index));
    });
    // The filters are how this object learns of focus on the combo and of the page being shown or
    // hidden, without subclassing either widget.
    cxDBLookupComboBox1->installEventFilter(this);
    tsHolvetra->installEventFilter(this);
    connect(btnTestHolvetra, &QPushButton::clicked, this, &FaultReportTabs::btnTestHolvetraClick);
    connect(btnTestDrevina, &QPushButton::clicked, this, &FaultReportTabs::btnTestDrevinaClick);
}

FaultReportTabs::~FaultReportTabs() = default;

// The handlers run before the widget itself gets the event. The base call returns false, so the
// event goes on to the widget and its normal handling is kept.
bool FaultReportTabs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tsHolvetra_ && event->type() == QEvent::Show)
        tsHolvetraShow();
    else if (watched == tsHolvetra_ && event->type() == QEvent::Hide)
        tsHolvetraHide();
    else if (watched == cxDBLookupComboBox1 && event->type() == QEvent::FocusIn)
        cxDBLookupComboBox1FocusChanged();
    return QObject::eventFilter(watched, event);
}

// Without a settings row the controls keep what they show. Both path edits take the same value,
// and the combo is rebuilt because its selection also comes from this row.
void FaultReportTabs::showSettingsRow() {
    const db::Dataset* row = server_.tblVtxAppServ();
    if (!row)
        return;
    const QString cesta = row->value(QStringLiteral("Cesta")).toString();
    cxDBShellComboBox1->setPath(cesta);
    cxDBShellComboBox5->setPath(cesta);
    fillReportTypes();
}

void FaultReportTabs::tsHolvetraShow() {
    cxDBLookupComboBox1FocusChanged();
}

// Runs on each focus of the combo and on each showing of the page, but loads only when the lookup
// is closed; with an open lookup the list stays as it is. Without a main database nothing is
// created, and a later focus tries again.
void FaultReportTabs::cxDBLookupComboBox1FocusChanged() {
    if (!server_.nxDbMain())
        return;
    if (!TypHlas_)
        TypHlas_ = std::make_unique<db::Dataset>(*server_.nxDbMain(),
                                                 db::Catalogue::central().require(QStringLiteral("TypHlas")));
    if (!TypHlas_->isActive()) {
        TypHlas_->setIndexName(QStringLiteral("byTyp"));
        TypHlas_->open();
        fillReportTypes();
    }
}

// Destroying the lookup means the next showing creates and reads it anew. The refill then leaves
// the combo with just the row's current code, if there is one.
void FaultReportTabs::tsHolvetraHide() {
    TypHlas_.reset();
    fillReportTypes();
}

// Rebuilds the combo from the lookup and selects the row's code. With the lookup open, a type "7"
// is listed as "7 - " and its name, with "7" as data.
void FaultReportTabs::fillReportTypes() {
    const db::Dataset* row = server_.tblVtxAppServ();
    const QString current = row ? row->value(QStringLiteral("TypHlas")).toString() : QString();
    // While this is set, editSettingsRow ignores calls, so filling the combo cannot edit the
    // settings row. It must be cleared on the way out, or later edits by the user would be dropped
    // too.
    loading_ = true;
    cxDBLookupComboBox1->clear();
    if (TypHlas_ && TypHlas_->isActive())
        for (TypHlas_->first(); !TypHlas_->eof(); TypHlas_->next()) {
            const QString typ = TypHlas_->value(QStringLiteral("Typ")).toString();
            cxDBLookupComboBox1->addItem(
                typ + QStringLiteral(" - ") + TypHlas_->value(QStringLiteral("Nazev")).toString(), typ);
        }
    int index = cxDBLookupComboBox1->findData(current);
    // A code that the list lacks is added as its own item so that it stays visible. With the
    // lookup closed and the code "7", the list is empty, "7" is added and index becomes 1 - 1 = 0.
    // An empty code adds nothing, and an index of -1 leaves the combo without a selection.
    if (index < 0 && !current.isEmpty()) {
        cxDBLookupComboBox1->addItem(current, current);
        index = cxDBLookupComboBox1->count() - 1;
    }
    cxDBLookupComboBox1->setCurrentIndex(index);
    loading_ = false;
}

void FaultReportTabs::editSettingsRow(const QString& field, const QVariant& value) {
    if (!loading_)
        editCurrentRow(server_.tblVtxAppServ(), field, value);
}

void FaultReportTabs::btnTestHolvetraClick() {
    runTest(false);
}

void FaultReportTabs::btnTestDrevinaClick() {
    runTest(true);
}

// The flag picks the import: true for the Drevina tab, false for the Holvetra tab. A failure
// reaches the user in the same way whether the import returns it in its list or throws it.
void FaultReportTabs::runTest(bool hydra) {
    QStringList failures;
    try {
        // Posting is inside the try block, so a row that cannot be posted is reported like a
        // failed import and the import does not start.
        server_.postSettingsRow();
        // The cursor object ends with the try block, before the warning box opens.
        core::WaitCursor wait;
        const FaultReportImport run = server_.faultReportImport(hydra);
        failures = hydra ? ImportHydraFaultReports(run) : ImportReaderFaultReports(run);
    } catch (const std::exception& e) {
        // The list is assigned only when an import returns, so after an exception it is still
        // empty and this text becomes the first entry, the one shown below.
        failures << errorText(e);
    }
    if (failures.isEmpty())
        return;
    const db::Dataset* row = server_.tblVtxAppServ();
    core::showWarning(kTestFailureCaption,
                      testFailureText(kImportFailed,
                                      row ? row->value(QStringLiteral("Cesta")).toString() : QString(),
                                      failures.first()));
}

} // namespace vtx::appserver
