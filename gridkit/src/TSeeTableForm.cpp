/*
 * Shows a table file in a grid and writes changes made there back to it. load() reads the whole
 * file into a dataset in memory, and the navigator buttons and the grid work on that dataset. Its
 * row signals lead to writeBack(), which writes the whole file again, while its position and state
 * signals update the counter in the status panel. The dataset is replaced on each load, so the
 * grid must be moved to the new one before the old one is destroyed.
 */
#include "vtx/gridkit/TSeeTableForm.h"

#include "vtx/db/Dataset.h"
#include "vtx/gridkit/TableExport.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/TbvFormSaver.h"
#include "vtx/platform/Error.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vtx::gridkit {

namespace {

// The alpha byte is zero in both values, which does no harm, since QColor built from a QRgb
// ignores it and is opaque.
constexpr QRgb kEditing = 0x008000;
constexpr QRgb kInserting = 0xff0000;

// A null run stands for reloading the file, which needs the form and not just the dataset.
struct NavigatorButton {
    const char* name;
    const char* hint;
    QStyle::StandardPixmap icon;
    void (*run)(db::Dataset&);
};

const NavigatorButton kButtons[] = {
    {"nbFirst", "First record", QStyle::SP_MediaSkipBackward, [](db::Dataset& d) { d.first(); }},
    {"nbPrior", "Previous record", QStyle::SP_MediaSeekBackward, [](db::Dataset& d) { d.prior(); }},
    {"nbNext", "Next record", QStyle::SP_MediaSeekForward, [](db::Dataset& d) { d.next(); }},
    {"nbLast", "Last record", QStyle::SP_MediaSkipForward, [](db::Dataset& d) { d.last(); }},
    {"nbInsert", "Insert record", QStyle::SP_FileIcon, [](db::Dataset& d) { d.append(); }},
    {"nbDelete", "Delete record", QStyle::SP_TrashIcon, [](db::Dataset& d) { d.remove(); }},
    {"nbEdit", "Edit record", QStyle::SP_FileDialogContentsView, [](db::Dataset& d) { d.edit(); }},
    {"nbPost", "Post", QStyle::SP_DialogApplyButton, [](db::Dataset& d) { d.post(); }},
    {"nbCancel", "Cancel", QStyle::SP_DialogCancelButton, [](db::Dataset& d) { d.cancel(); }},
    {"nbRefresh", "Refresh", QStyle::SP_BrowserReload, nullptr},
};

QList<ExportColumn> columnsOf(const QList<db::FieldDef>& fields) {
    QList<ExportColumn> columns;
    for (const db::FieldDef& f : fields)
        columns << ExportColumn{f.name, f.name};
    return columns;
}

} // namespace

TSeeTableForm::TSeeTableForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SeeTableForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Table viewer"));
    DBNavigator = new QWidget(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    auto* buttons = new QHBoxLayout(DBNavigator);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const NavigatorButton& b : kButtons) {
        auto* button = new QToolButton(DBNavigator);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.hint));
        button->setIcon(style()->standardIcon(b.icon));
        buttons->addWidget(button);
        // Takes run by value and looks table_ up at each click, because a refresh puts another
        // dataset there. Errors are caught here, as Qt does not support exceptions thrown out of a
        // slot.
        connect(button, &QToolButton::clicked, this, [this, run = b.run] {
            if (!table_)
                return;
            try {
                if (run)
                    run(*table_);
                else
                    load();
            } catch (const std::exception& e) {
                showCannotSaveData(errorText(e));
            }
        });
    }
    buttons->addStretch();
    PanelStatus = new QFrame(this);
    PanelStatus->setObjectName(QStringLiteral("PanelStatus"));
    PanelStatus->setFrameShape(QFrame::StyledPanel);
    LabFile = new QLabel(PanelStatus);
    LabData = new QLabel(PanelStatus);
    LabData->setObjectName(QStringLiteral("LabData"));
    auto* status = new QHBoxLayout(PanelStatus);
    status->addWidget(LabFile, 1);
    status->addWidget(LabData);
    Grid = new TbvDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setOwnerClassName(QStringLiteral("TSeeTableForm"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBNavigator);
    layout->addWidget(PanelStatus);
    layout->addWidget(Grid, 1);
    resize(800, 500);
    RestoreFormPosition(this, false);
    TableAfterRefresh();
}

// Qt would delete the grid as a child in the base class destructor, which runs after the members,
// table_ among them, are already destroyed.
TSeeTableForm::~TSeeTableForm() {
    SaveFormPosition(this, false);
    // The grid goes first: it must not outlive the rows it shows.
    delete Grid;
}

bool TSeeTableForm::ShowTableFile(const QString& fileName) {
    try {
        // Set before load(), which takes the path from this field. A file that cannot be read
        // gives false with no message, and the window is not shown by this call.
        fileName_ = fileName;
        load();
        LabFile->setText(fileName);
        show();
        QApplication::processEvents();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Builds the new dataset in a local variable, so that a file that fails to read or fill leaves
// table_ and the grid with the rows they had. A row must not hold more values than there are
// fields, as the values are matched to fields by index.
void TSeeTableForm::load() {
    TableFileContents contents = readTableFile(fileName_);
    auto table = std::make_unique<db::Dataset>(contents.fields);
    table->open();
    for (const QVariantList& row : contents.rows) {
        table->append();
        for (qsizetype i = 0; i < row.size(); ++i)
            table->setValue(contents.fields[i].name, row[i]);
        table->post();
    }
    table->first();
    // A refresh keeps the columns as the user left them.
    if (Grid->columns().isEmpty()) {
        QList<std::pair<QString, QString>> columns;
        for (const db::FieldDef& f : contents.fields)
            columns << std::pair{f.name, f.name};
        // The grid has to leave the old dataset before the move into table_ below destroys it.
        Grid->setDataset(*table, columns);
    } else {
        Grid->setDataset(*table);
    }
    Grid->Loaded();
    fields_ = contents.fields;
    table_ = std::move(table);
    // Connected after the rows are in. Earlier, the filling itself would count as changes by the
    // user and set off writeBack() while table_ is still the old dataset or null. The connections
    // of the old dataset ended with it.
    for (auto signal : {&db::Dataset::rowInserted, &db::Dataset::rowRemoved, &db::Dataset::rowChanged})
        connect(table_.get(), signal, this, &TSeeTableForm::writeBack);
    connect(table_.get(), &db::Dataset::currentChanged, this, &TSeeTableForm::TableAfterRefresh);
    connect(table_.get(), &db::Dataset::stateChanged, this, &TSeeTableForm::TableAfterRefresh);
    TableAfterRefresh();
}

// Hands the writer the definitions read from the file, not ones derived by exportFields(), so that
// field types and flags stay as they were read. Runs from a dataset signal, hence the catch around
// everything.
void TSeeTableForm::writeBack() {
    try {
        QList<ExportField> fields;
        for (const db::FieldDef& f : fields_)
            fields << ExportField{f.name, f};
        const auto writer = createTableFileWriter(fileName_, fields);
        writeDataset(*writer, columnsOf(fields_), *table_, nullptr);
    } catch (const std::exception& e) {
        showCannotSaveData(errorText(e));
    }
}

void TSeeTableForm::TableAfterRefresh() {
    QPalette palette = LabData->palette();
    // Starts from the panel's own text color, so the green or red of an edit goes away once the
    // state changes back.
    palette.setColor(QPalette::WindowText, PanelStatus->palette().color(QPalette::WindowText));
    if (!table_ || !table_->isActive()) {
        LabData->setText(QStringLiteral("0:0"));
    } else {
        const int count = table_->recordCount();
        const db::DatasetState state = table_->state();
        if (state == db::DatasetState::Edit)
            palette.setColor(QPalette::WindowText, QColor(kEditing));
        if (state == db::DatasetState::Insert) {
            palette.setColor(QPalette::WindowText, QColor(kInserting));
            LabData->setText(QStringLiteral("*:%1").arg(count));
        } else {
            const int recNo = table_->recNo();
            // recNo() counts from 0 and the label from 1: record 2 of 10 rows shows "3:10". A
            // negative number shows the place after the last row, "11:10". While a row is being
            // inserted the position is a star.
            LabData->setText(QStringLiteral("%1:%2").arg(recNo < 0 ? count + 1 : recNo + 1).arg(count));
        }
    }
    LabData->setPalette(palette);
}

} // namespace vtx::gridkit
