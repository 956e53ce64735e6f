/*
 * Shows the Pohyby rows taken over from the terminal file, lets the user mend or clear them, and
 * starts the import by hand. The tab owns its Pohyby dataset, while the settings row and the user
 * list belong to the server and are shared with it. Tables are opened when the tab is shown, not
 * when it is built, because the database may be bound later. A row's Error flag colours it in the
 * grid, and its ErrorMemo appears below for the current row.
 */
#include "vtx/appserver/TabQTR.h"

#include "CurrentRowEdit.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/appserver/ImportProgressWindow.h"
#include "vtx/appserver/InstallationCode.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::appserver {

namespace {

// The columns of the terminal file as Pohyby stores them, after the row number.
const char* const kColumns[] = {
    "CISLO",  "DOCID",  "TYPPOH", "DATPOH", "CASPOH", "KODUZV",    "KODFRM",    "CISOBJ",   "KODOBJ",
    "VP1SDH", "VP2SDH", "VP3SDH", "EANKOD", "CISSKK", "MNOZ",      "JEDSKK",    "KODSKL",   "KODLOK",
    "KODBTH", "DATVYR", "VP1SDP", "VP2SDP", "VP3SDP", "KODSKLKAM", "KODLOKKAM", "CISBAL",   "EANBAL",
    "VAHBAL", "CISPOL", "VS1OBJ", "VS2OBJ", "CISRAD", "SKKDATPOH", "SKKCASPOH", "DATUMCAS2"};
const char* const kReadOnlyColumns[] = {"CISLO", "DOCID", "TYPPOH"};

constexpr int kRed = 0x0000FF; // Windows numbers colours blue-green-red
constexpr int kWhite = 0xFFFFFF;

// The AdrKod for which the export test button is shown.
const QString kExportInstallation = QStringLiteral("150841");

} // namespace

TabQTR::TabQTR(AppServer& server, QWidget* parent) : QWidget(parent), server_(server) {
    setObjectName(QStringLiteral("tsQTR"));

    cxDBShellComboBox2 = new core::FolderEdit(QStringLiteral("cxDBShellComboBox2"), this);
    cxDBLookupComboBox2 = new QComboBox(this);
    cxDBLookupComboBox2->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    // The combo box's focus events reach this tab only through the filter; see eventFilter.
    cxDBLookupComboBox2->installEventFilter(this);

    JvDBGrid1 = new core::DatasetGrid(this);
    JvDBGrid1->setObjectName(QStringLiteral("JvDBGrid1"));
    JvDBGrid1->beginLayout();
    for (const char* field : kColumns)
        JvDBGrid1->addColumn(QLatin1String(field));
    for (int i = 0; i < JvDBGrid1->columns().size(); ++i) {
        // This is a copy of the column, so the changed readOnly takes effect only through
        // setColumn.
        core::GridColumn column = JvDBGrid1->column(i);
        column.readOnly = std::find_if(std::begin(kReadOnlyColumns), std::end(kReadOnlyColumns),
                                       [&](const char* f) { return column.fieldName == QLatin1String(f); }) !=
                          std::end(kReadOnlyColumns);
        JvDBGrid1->setColumn(i, column);
    }
    JvDBGrid1->endLayout();
    JvDBGrid1->setEditing(true);
    JvDBGrid1->setCellParamsHandler(
        [this](int recNo, const core::GridColumn& column, core::CellParams& params) {
            JvDBGrid1GetCellParams(recNo, column, params);
        });

    pmQTR = new QMenu(this);
    pmQTR->setObjectName(QStringLiteral("pmQTR"));
    Oznaitvtujakobezchybnou1 = pmQTR->addAction(QStringLiteral("Označit větu jako bezchybnou"));
    Oznaitvtujakobezchybnou1->setObjectName(QStringLiteral("Oznaitvtujakobezchybnou1"));
    Smazatve1 = pmQTR->addAction(QStringLiteral("Vymazat vše"));
    Smazatve1->setObjectName(QStringLiteral("Smazatve1"));
    JvDBGrid1->setPopupMenu(pmQTR);

    lblChyba = new QLabel(QStringLiteral("Chyba"), this);
    lblChyba->setObjectName(QStringLiteral("lblChyba"));
    lblChyba->setStyleSheet(QStringLiteral("color: red"));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    JvDBStatusLabel1 = new QLabel(this);
    JvDBStatusLabel1->setObjectName(QStringLiteral("JvDBStatusLabel1"));
    btnTestQTR = new QPushButton(QStringLiteral("Test"), this);
    btnTestQTR->setObjectName(QStringLiteral("btnTestQTR"));
    btnTestExportMobilniSkladnik = new QPushButton(QStringLiteral("Test (export mobilní skladník)"), this);
    btnTestExportMobilniSkladnik->setObjectName(QStringLiteral("btnTestExportMobilniSkladnik"));
    // It stays hidden until tsQTRShow has compared the installation's code.
    btnTestExportMobilniSkladnik->hide();

    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("Cesta k txt"), cxDBShellComboBox2);
    settings->addRow(QStringLiteral("Zpráva o chybách pro"), cxDBLookupComboBox2);
    // An empty place in the layout: the navigator needs the dataset, which is created further
    // down.
    navigatorPlace_ = new QVBoxLayout;
    navigatorPlace_->setContentsMargins(0, 0, 0, 0);
    auto* navigation = new QHBoxLayout;
    navigation->addLayout(navigatorPlace_);
    navigation->addWidget(JvDBStatusLabel1);
    navigation->addStretch(1);
    navigation->addWidget(btnTestExportMobilniSkladnik);
    navigation->addWidget(btnTestQTR);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(JvDBGrid1, 1);
    layout->addLayout(navigation);
    layout->addWidget(lblChyba);
    layout->addWidget(DBMemo1);
    DBMemo1->setMaximumHeight(90);

    connect(cxDBShellComboBox2, &core::FolderEdit::pathEdited, this,
            [this](const QString& path) { editSettingsRow(QStringLiteral("Cesta"), path); });
    // activated fires only when the user picks an entry, not when fillUsers sets the index. The
    // blank first entry carries a null value, so picking it clears the field.
    connect(cxDBLookupComboBox2, &QComboBox::activated, this, [this](int index) {
        editSettingsRow(QStringLiteral("MessageUIS1"), cxDBLookupComboBox2->itemData(index));
    });
    connect(Oznaitvtujakobezchybnou1, &QAction::triggered, this, &TabQTR::Oznaitvtujakobezchybnou1Click);
    connect(Smazatve1, &QAction::triggered, this, &TabQTR::Smazatve1Click);
    connect(btnTestQTR, &QPushButton::clicked, this, &TabQTR::btnTestQTRClick);
    connect(btnTestExportMobilniSkladnik, &QPushButton::clicked, this,
            [this] { ExportMobileMasterData(server_.masterDataExport(MasterDataStart::Button)); });
    tblPohyby_ = std::make_unique<db::Dataset>(db::Catalogue::central().require(QStringLiteral("Pohyby")));
    tblPohyby_->setIndexName(QStringLiteral("byDefault"));
    JvDBGrid1->setDataset(*tblPohyby_);
    using N = core::DatasetNavigator;
    // Inserting and deleting are left out: rows come from the import, and the navigator only
    // moves, edits, posts, cancels and refreshes.
    DBNavigator1 = new N(*tblPohyby_, N::kMoves | N::Edit | N::Post | N::Cancel | N::Refresh, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    navigatorPlace_->addWidget(DBNavigator1);
    // Both signals are needed: one tells of a move to another row, the other of a reloaded row
    // set.
    connect(tblPohyby_.get(), &db::Dataset::currentChanged, this, &TabQTR::showCurrentRow);
    connect(tblPohyby_.get(), &db::Dataset::rowsReset, this, &TabQTR::showCurrentRow);
    // The direct call after this covers a database bound before the tab existed; the signal covers
    // each later binding.
    connect(&server_.DM(), &TDM::bound, this, &TabQTR::bind);
    bind();
    showCurrentRow();
}

TabQTR::~TabQTR() {
    JvDBGrid1->clearDataset(); // the grid outlives the rows by a moment
}

void TabQTR::bind() {
    tblPohyby_->setDatabase(server_.DM().central());
}

void TabQTR::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tsQTRShow();
}

bool TabQTR::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cxDBLookupComboBox2 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        cxDBLookupComboBox2FocusChanged();
    // The event is only watched, so it goes on to the combo box as usual.
    return QWidget::eventFilter(watched, event);
}

void TabQTR::tsQTRShow() {
    // Before a database is bound there is nothing to open; the next show tries again.
    if (!tblPohyby_->database())
        return;
    TDM& dm = server_.DM();
    // Tables already open are left alone, which keeps their current row. They must be open before
    // fillUsers, which lists users only from an active table.
    for (db::Dataset* table : {dm.tblUIS, tblPohyby_.get(), dm.tblPracovnici})
        if (table && !table->isActive())
            table->open();
    btnTestExportMobilniSkladnik->setVisible(server_.AdrKod() == kExportInstallation);
    showSettingsRow();
    fillUsers();
}

void TabQTR::cxDBLookupComboBox2FocusChanged() {
    db::Dataset* users = server_.DM().tblUIS;
    if (!users)
        return;
    // Opens the user table late if it was closed when the tab was shown. With the table open,
    // focus changes do not rebuild the list.
    if (!users->isActive()) {
        users->open();
        fillUsers();
    }
}

void TabQTR::JvDBGrid1GetCellParams(int recNo, const core::GridColumn&, core::CellParams& params) const {
    // Reads the flag of the row being painted by its number, without moving the dataset's current
    // row.
    if (!tblPohyby_->valueAt(recNo, tblPohyby_->fieldIndex(QStringLiteral("Error"))).toBool())
        return;
    params.background = kRed;
    params.font.color = kWhite;
    params.font.bold = params.font.italic = params.font.underline = params.font.strikeOut = false;
}

void TabQTR::Oznaitvtujakobezchybnou1Click() {
    // recNo counts from zero, so a negative number means there is no current row.
    if (!tblPohyby_->isActive() || tblPohyby_->recNo() < 0)
        return;
    try {
        tblPohyby_->edit();
        tblPohyby_->setValue(QStringLiteral("Error"), false);
        tblPohyby_->post();
    } catch (const Error& e) {
        // Leaves edit state and drops the changed flag, so a failed post does not leave the row
        // half edited.
        tblPohyby_->cancel();
        core::showError(kProgramName, e.fullMessage());
    }
}

void TabQTR::Smazatve1Click() {
    db::Database* central = server_.nxDbMain();
    if (!central)
        return;
    try {
        // A pending edit is dropped first, since its row is about to be deleted and could no
        // longer be posted.
        tblPohyby_->cancel();
        // The statement empties the whole table directly in the database, whatever row is current;
        // the open dataset learns of it only through the refresh below.
        central->exec(QStringLiteral("DELETE FROM %1").arg(db::SqlDialect::quote(QStringLiteral("Pohyby"))));
        if (tblPohyby_->isActive())
            tblPohyby_->refresh();
    } catch (const Error& e) {
        core::showError(kProgramName, e.fullMessage());
    }
}

void TabQTR::btnTestQTRClick() {
    // Posting here puts the pending edit into the database before the import starts. If the post
    // fails, the run is given up and the row stays open for correction.
    if (tblPohyby_->state() == db::DatasetState::Edit || tblPohyby_->state() == db::DatasetState::Insert) {
        try {
            tblPohyby_->post(); // a row mended in the grid goes with this run
        } catch (const Error& e) {
            core::showError(kProgramName, e.fullMessage());
            return;
        }
    }
    // Held outside the try block so that the import object outlives it, while an error in building
    // it is still caught.
    std::optional<TerminalImport> run;
    try {
        run.emplace(server_.terminalImport());
    } catch (const Error& e) {
        core::showError(kProgramName, e.fullMessage());
        return;
    }
    // The service shows no window; a job started by hand in window mode shows how far it got.
    const bool window = server_.mode() == RunMode::Window;
    if (window) {
        // Created at the first run and reused afterwards; the tab is its parent.
        if (!progress_)
            progress_ = new ImportProgressWindow(this);
        progress_->start();
        // The earlier callback is copied into sink before the new one replaces it. Calling
        // run->progress inside the lambda would call the lambda itself without end. Each step goes
        // to the earlier callback first, then to the window.
        run->progress = [this, sink = run->progress](const QString& step) {
            if (sink)
                sink(step);
            progress_->step(step);
        };
    }
    {
        // The inner block ends the wait cursor before the progress window is finished and the grid
        // is refreshed.
        const core::WaitCursor wait;
        ImportMobileMovements(*run);
    }
    if (window)
        progress_->finish();
    // The import works on the database, so the grid's rows are read again to show its outcome.
    if (tblPohyby_ && tblPohyby_->isActive())
        tblPohyby_->refresh();
}

void TabQTR::showCurrentRow() {
    // The row number is zero-based but shown from one: row 0 of 12 reads "1 / 12". Without a
    // current row both the memo and the label are emptied, so no text of an earlier row remains.
    const bool current = tblPohyby_ && tblPohyby_->isActive() && tblPohyby_->recNo() >= 0;
    DBMemo1->setPlainText(current ? tblPohyby_->value(QStringLiteral("ErrorMemo")).toString() : QString());
    JvDBStatusLabel1->setText(
        current ? QStringLiteral("%1 / %2").arg(tblPohyby_->recNo() + 1).arg(tblPohyby_->recordCount())
                : QString());
}

void TabQTR::showSettingsRow() {
    const db::Dataset* row = server_.tblVtxAppServ();
    if (!row || !row->isActive())
        return;
    cxDBShellComboBox2->setPath(row->value(QStringLiteral("Cesta")).toString());
}

void TabQTR::fillUsers() {
    const db::Dataset* row = server_.tblVtxAppServ();
    db::Dataset* users = server_.DM().tblUIS;
    // Stays null when the settings row is not open, and the blank entry is then the one selected.
    const QVariant chosen = row && row->isActive() ? row->value(QStringLiteral("MessageUIS1")) : QVariant();
    // Keeps editSettingsRow from storing anything while the list is rebuilt.
    loading_ = true;
    cxDBLookupComboBox2->clear();
    cxDBLookupComboBox2->addItem(QString(), QVariant());
    if (users && users->isActive()) {
        // The loop moves the current row of a dataset shared with the server, so its place is
        // remembered here and restored afterwards.
        const std::optional<qint64> kept = users->bookmark();
        for (users->first(); !users->eof(); users->next()) {
            const QVariant code = users->value(QStringLiteral("KODUIS"));
            cxDBLookupComboBox2->addItem(
                QStringLiteral("%1  %2").arg(code.toString(),
                                             users->value(QStringLiteral("CELEJMENO")).toString()),
                code);
            // The null check matters because a null converts to 0 and would match a user with code
            // 0. The entry just added is the last one: if the third user matches, the blank entry
            // makes the count 4 and the index 3.
            if (!chosen.isNull() && code.toInt() == chosen.toInt())
                cxDBLookupComboBox2->setCurrentIndex(cxDBLookupComboBox2->count() - 1);
        }
        if (kept)
            users->gotoBookmark(*kept);
    }
    loading_ = false;
}

// Both settings controls store their value through here, each under its own field name of the
// server's settings row.
void TabQTR::editSettingsRow(const QString& field, const QVariant& value) {
    if (!loading_)
        editCurrentRow(server_.tblVtxAppServ(), field, value);
}

} // namespace vtx::appserver
