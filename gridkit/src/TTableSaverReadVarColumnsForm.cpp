/*
 * Asks for the name of a variant and turns the choice into a path. The list starts with the
 * default name, followed by the names found for the default path; the same path is kept to build
 * the result from the chosen text.
 */
#include "vtx/gridkit/TTableSaverReadVarColumnsForm.h"

#include "vtx/gridkit/ColumnChoice.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace vtx::gridkit {

TTableSaverReadVarColumnsForm::TTableSaverReadVarColumnsForm(const QString& defaultPath, bool editable,
                                                             QWidget* parent)
    : QDialog(parent), LabVAR(new QLabel(QStringLiteral("Variant:"), this)), EditVar(new QComboBox(this)),
      BitBtn1(new QPushButton(QStringLiteral("OK"), this)),
      BtnCancel(new QPushButton(QStringLiteral("Cancel"), this)), defaultPath_(defaultPath) {
    setObjectName(QStringLiteral("TableSaverReadVarColumnsForm"));
    setWindowTitle(QStringLiteral("Variant:"));
    LabVAR->setObjectName(QStringLiteral("LabVAR"));
    EditVar->setObjectName(QStringLiteral("EditVar"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    EditVar->setEditable(editable);
    // A name typed by the user is taken from the edit line as it stands, so it need not be added
    // to the list.
    EditVar->setInsertPolicy(QComboBox::NoInsert);
    EditVar->setMinimumWidth(260);
    EditVar->addItem(DefaultVariantName());
    EditVar->addItems(VariantNames(defaultPath));
    EditVar->setCurrentIndex(0);
    BitBtn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BtnCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(LabVAR, 0, 0);
    layout->addWidget(EditVar, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TTableSaverReadVarColumnsForm::~TTableSaverReadVarColumnsForm() = default;

// Hides QDialog::result(), which returns the dialog code: through a QDialog pointer the call gives
// that number instead. It does not check for OK, so the caller has to look at what exec() returned
// first.
QString TTableSaverReadVarColumnsForm::result() const {
    return VariantPath(defaultPath_, EditVar->currentText());
}

} // namespace vtx::gridkit
