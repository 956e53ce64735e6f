/*
 * Two small modal dialogs, one to pick a field and one to pick an alignment, with a shared row of
 * buttons. Both restore their position at the end of construction and save it on destruction, so a
 * cancelled dialog is remembered too. The caller of the field dialog reads the choice from its
 * combo box, while ChooseAlignment() runs its dialog and returns the text.
 */
#include "vtx/gridkit/SmallDialogs.h"

#include "vtx/gridkit/TbvFormSaver.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vtx::gridkit {

namespace {

// Both buttons must already be children of the dialog: window() is taken here as the receiver, and
// the casts rely on it being a QDialog.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, ok->window(),
                     [ok] { static_cast<QDialog*>(ok->window())->accept(); });
    QObject::connect(cancel, &QPushButton::clicked, cancel->window(),
                     [cancel] { static_cast<QDialog*>(cancel->window())->reject(); });
    return row;
}

// The position in this list is also the button's id in EditAlignment, so the order ties the texts
// to the choices.
const QStringList kAlignments = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};

} // namespace

TNewFieldForm::TNewFieldForm(const QStringList& fields, QWidget* parent)
    : QDialog(parent), LabelChoiceField(new QLabel(QStringLiteral("choose the field:"), this)),
      EditField(new QComboBox(this)), BitBtnOk(new QPushButton(QStringLiteral("Yes"), this)),
      BitBtnCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("NewFieldForm"));
    setWindowTitle(QStringLiteral("New column"));
    EditField->addItems(fields);
    // Nothing is chosen beforehand, so an empty text tells the caller that no field was picked.
    EditField->setCurrentIndex(-1);
    EditField->setMaxVisibleItems(16);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelChoiceField);
    layout->addWidget(EditField);
    layout->addLayout(buttonRow(BitBtnOk, BitBtnCancel));
    RestoreFormPosition(this, false);
}

TNewFieldForm::~TNewFieldForm() {
    SaveFormPosition(this, false);
}

TAlignmentForm::TAlignmentForm(QWidget* parent)
    : QDialog(parent), EditAlignment(new QButtonGroup(this)),
      BitBtnOk(new QPushButton(QStringLiteral("Yes"), this)),
      BtnCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("AlignmentForm"));
    setWindowTitle(QStringLiteral("Alignment"));
    auto* box = new QGroupBox(this);
    auto* items = new QVBoxLayout(box);
    for (int i = 0; i < kAlignments.size(); ++i) {
        auto* item = new QRadioButton(kAlignments[i], box);
        EditAlignment->addButton(item, i);
        items->addWidget(item);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttonRow(BitBtnOk, BtnCancel));
    RestoreFormPosition(this, false);
}

TAlignmentForm::~TAlignmentForm() {
    SaveFormPosition(this, false);
}

// Cancelling returns the text that was passed in, so callers can assign the result without a test.
// A text other than Left or Center preselects Right.
QString ChooseAlignment(const QString& current, QWidget* parent) {
    TAlignmentForm form(parent);
    const int item = current == kAlignments[0] ? 0 : current == kAlignments[1] ? 1 : 2;
    form.EditAlignment->button(item)->setChecked(true);
    if (form.exec() != QDialog::Accepted || form.EditAlignment->checkedId() < 0)
        return current;
    return kAlignments[form.EditAlignment->checkedId()];
}

} // namespace vtx::gridkit
