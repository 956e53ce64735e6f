/*
 * Lists saved variant files (.mem) in a grid and renames or deletes them on disk. NacistVarianty()
 * fills the in-memory table, either with the variants of one base file or with those of its whole
 * folder, and must run first because it stores the path that the popup menu's two actions reuse.
 * Each row carries the full path of its file, and the buttons act on the current row, keeping
 * table and disk in step. A file name reads as form, second part, then an optional variant name,
 * separated by dots.
 */
#include "vtx/gridkit/TfrmDeleteTemplate.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/gridkit/ColumnChoice.h"
#include "vtx/gridkit/Menus.h"
#include "vtx/gridkit/MessageWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>

namespace vtx::gridkit {

namespace {

using db::FieldDef;
using db::FieldType;

const QString kMem = QStringLiteral(".mem");
const QString kAllVariants = QStringLiteral("All my VTX variants");

void warn(const QString& text) {
    core::MessageBoxes::current().show(core::MessageIcon::Warning, QStringLiteral("Warning"), text,
                                       core::MessageButton::Ok);
}

// Only Yes counts as consent; any other result means no.
bool confirmed(const QString& text) {
    return core::MessageBoxes::current().show(core::MessageIcon::Question, QString(), text,
                                              core::MessageButton::Yes | core::MessageButton::No) ==
           core::MessageButton::Yes;
}

QString stem(const QString& file) {
    return file.endsWith(kMem) ? file.chopped(kMem.size()) : file;
}

// The form is the part before the first dot: "Orders.Grid1.Summer.mem" gives "Orders".
QString formOf(const QString& file) {
    return stem(file).section(QLatin1Char('.'), 0, 0);
}

} // namespace

TfrmDeleteTemplate::TfrmDeleteTemplate(QWidget* parent)
    : QDialog(parent),
      memVariant(QList<FieldDef>{{QStringLiteral("Name"), FieldType::ShortString, 255, 0, true, {}, {}},
                                 {QStringLiteral("Path"), FieldType::ShortString, 255, 0, true, {}, {}},
                                 {QStringLiteral("Form"), FieldType::ShortString, 25, 0, false, {}, {}}}),
      variant(new QLabel(this)), DBGrid1(new core::DatasetGrid(this)),
      BitBtn1(new QPushButton(QStringLiteral("Rename"), this)),
      BtnCancel(new QPushButton(QStringLiteral("Delete"), this)),
      BitBtn2(new QPushButton(QStringLiteral("Close"), this)), PopupMenu1(new TbvPopupMenu(this)) {
    setObjectName(QStringLiteral("frmDeleteTemplate"));
    setWindowTitle(QStringLiteral("Rename/Delete variant:"));
    memVariant.setObjectName(QStringLiteral("memVariant"));
    variant->setObjectName(QStringLiteral("variant"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    BitBtn1->setDefault(true);
    // The two actions switch between the listings. The text of Actual stays empty until
    // NacistVarianty() puts the base file name there.
    All = PopupMenu1->addAction(kAllVariants);
    All->setObjectName(QStringLiteral("All"));
    Actual = PopupMenu1->addAction(QString());
    Actual->setObjectName(QStringLiteral("Actual"));

    memVariant.open();
    DBGrid1->setDataset(memVariant, {{QStringLiteral("Form"), QStringLiteral("Form")},
                                     {QStringLiteral("Name"), QStringLiteral("Name")},
                                     {QStringLiteral("Path"), QStringLiteral("Path")}});
    DBGrid1->setReadOnly(true);
    // Positions follow the column list given to setDataset() above: 0 is Form, 1 is Name and 2 is
    // Path. The columns exist only after that call, so their widths are set here.
    for (const auto& [position, width] : {std::pair{1, 150}, std::pair{2, 444}}) {
        core::GridColumn column = DBGrid1->column(position);
        column.width = width;
        column.readOnly = true;
        DBGrid1->setColumn(position, column);
    }
    showFormColumn(false);
    DBGrid1->setPopupMenu(PopupMenu1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BtnCancel);
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(variant);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(680, 360);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmDeleteTemplate::BitBtn1Click);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmDeleteTemplate::BtnCancelClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(All, &QAction::triggered, this, &TfrmDeleteTemplate::AllClick);
    connect(Actual, &QAction::triggered, this, &TfrmDeleteTemplate::ActualClick);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TfrmDeleteTemplate::PopupMenu1Popup);
}

TfrmDeleteTemplate::~TfrmDeleteTemplate() = default;

void TfrmDeleteTemplate::addRow(const QString& name, const QString& path, const QString& form) {
    memVariant.append();
    memVariant.setValue(QStringLiteral("Name"), name);
    memVariant.setValue(QStringLiteral("Path"), path);
    memVariant.setValue(QStringLiteral("Form"), form);
    memVariant.post();
}

// Form is column 0. It is shown only for the whole-folder listing, where rows of different forms
// are mixed.
void TfrmDeleteTemplate::showFormColumn(bool shown) {
    core::GridColumn column = DBGrid1->column(0);
    column.visible = shown;
    DBGrid1->setColumn(0, column);
}

// Rebuilds the list and remembers defaultPath for later switches. The sort order is changed while
// the table is closed and is in place before rows are added: by form and then name for the whole
// folder, by name alone for one base file.
void TfrmDeleteTemplate::NacistVarianty(const QString& defaultPath, bool all) {
    defaultPath_ = defaultPath;
    const QDir folder = QFileInfo(defaultPath).dir();
    memVariant.close();
    memVariant.setIndexFieldNames(all ? QStringList{QStringLiteral("Form"), QStringLiteral("Name")}
                                      : QStringList{QStringLiteral("Name")});
    memVariant.open();
    if (all) {
        // Hidden files must be asked for explicitly, as QDir leaves them out otherwise.
        for (const QString& file : folder.entryList({QLatin1Char('*') + kMem}, QDir::Files | QDir::Hidden)) {
            // Everything from the third part on is the variant name, further dots included:
            // "Orders.Grid1.May.v2.mem" gives "May.v2". With "Orders.Grid1.mem" nothing is left,
            // which marks the default variant.
            const QString name = stem(file).section(QLatin1Char('.'), 2);
            addRow(name.isEmpty() ? DefaultVariantName() : name, folder.filePath(file), formOf(file));
        }
    } else {
        const QString base = stem(QFileInfo(defaultPath).fileName());
        variant->setText(base);
        Actual->setText(base);
        // The default variant is the base file itself, so it gets a row only if that file exists;
        // the named variants are looked up separately.
        if (QFileInfo::exists(defaultPath))
            addRow(DefaultVariantName(), defaultPath, formOf(base));
        for (const QString& name : VariantNames(defaultPath)) {
            const QString path = VariantPath(defaultPath, name);
            addRow(name, path, formOf(QFileInfo(path).fileName()));
        }
    }
    // Puts the cursor on the first row, so that Rename and Delete have a row to act on.
    memVariant.first();
}

// Deletes the current variant, despite the button's name. The file goes first and the row only
// afterwards, so a failed removal leaves the row in the list.
void TfrmDeleteTemplate::BtnCancelClick() {
    if (memVariant.isEmpty())
        return;
    const QString name = memVariant.value(QStringLiteral("Name")).toString();
    if (!confirmed(QStringLiteral("Delete this variant: \"%1\" ?").arg(name)))
        return;
    const QString path = memVariant.value(QStringLiteral("Path")).toString();
    // A file that has already disappeared counts as deleted, and just its row is dropped.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        warn(QStringLiteral("File cannot be deleted!"));
        return;
    }
    memVariant.remove();
}

// Renames the current variant by replacing the name part of its file name. Cancelling, an empty
// name or an unchanged one ends it without a message.
void TfrmDeleteTemplate::BitBtn1Click() {
    if (memVariant.isEmpty())
        return;
    const QString name = memVariant.value(QStringLiteral("Name")).toString();
    if (name.isEmpty())
        return;
    bool ok = false;
    const QString newName =
        QInputDialog::getText(this, name, QStringLiteral("Rename variant to"), QLineEdit::Normal, name, &ok);
    if (!ok || newName.isEmpty() || newName == name)
        return;
    if (!IsVariantNameAllowed(newName)) {
        ShowErrorBox(VariantNameRefusedText());
        return;
    }
    const QString path = memVariant.value(QStringLiteral("Path")).toString();
    // The tail is what gets cut from the old path. For "Summer" it is ".Summer.mem", 11
    // characters, so "Orders.Grid1.Summer.mem" renamed to "Winter" becomes
    // "Orders.Grid1.Winter.mem". The default variant has no name in its file, so only ".mem" is
    // cut and the new name is inserted.
    const QString tail = name == DefaultVariantName() ? kMem : QLatin1Char('.') + name + kMem;
    const QString newPath = path.chopped(tail.size()) + QLatin1Char('.') + newName + kMem;
    // Checked beforehand because rename() on POSIX systems silently replaces an existing target.
    if (QFileInfo::exists(newPath)) {
        warn(QStringLiteral("This file name already exists!"));
        return;
    }
    if (!confirmed(QStringLiteral("Rename this variant to: \"%1\" ?").arg(newName)))
        return;
    // The row is changed before the file; if the rename then fails, both fields are set back to
    // their old values.
    memVariant.edit();
    memVariant.setValue(QStringLiteral("Name"), newName);
    memVariant.setValue(QStringLiteral("Path"), newPath);
    memVariant.post();
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(newPath).constData()) != 0) {
        // Taken at once, since the table calls below may overwrite errno.
        const int error = errno;
        memVariant.edit();
        memVariant.setValue(QStringLiteral("Name"), name);
        memVariant.setValue(QStringLiteral("Path"), path);
        memVariant.post();
        warn(QStringLiteral("File cannot be renamed!\n\r") + QString::number(error));
    }
}

// The label is set here because NacistVarianty() writes it only when listing a single base file.
void TfrmDeleteTemplate::AllClick() {
    NacistVarianty(defaultPath_, true);
    variant->setText(kAllVariants);
    showFormColumn(true);
}

void TfrmDeleteTemplate::ActualClick() {
    NacistVarianty(defaultPath_, false);
    showFormColumn(false);
}

void TfrmDeleteTemplate::PopupMenu1Popup() {
    const bool listsAll = variant->text().contains(QLatin1String("All"));
    All->setVisible(!listsAll);
    Actual->setVisible(listsAll);
}

} // namespace vtx::gridkit
