/*
 * Modal dialog that asks for a control code before the program connects to the backup database
 * server. The constructor hands the stored code to check_, which judges each entry made with OK.
 * The dialog ends as accepted only for a correct code; Cancel, or a verdict of GiveUp, ends it as
 * rejected, so the caller needs just the dialog result.
 */
#include "vtx/appserver/TfrmXLogin.h"

#include "vtx/appserver/ProgramName.h"
#include "vtx/core/MessageBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vtx::appserver {

TfrmXLogin::TfrmXLogin(const QString& storedControlCode, QWidget* parent)
    : QDialog(parent), check_(storedControlCode) {
    setObjectName(QStringLiteral("frmXLogin"));
    setWindowTitle(QStringLiteral("Přihlášení k záložnímu databázovému serveru"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    auto* warning =
        new QLabel(QStringLiteral("Program bude připojen k záložnímu databázovému serveru. Tato situace "
                                  "nastává pouze v případě výpadku hlavního databázového serveru. Pro "
                                  "připojení je třeba zadat kontrolní kód."),
                   this);
    // Without wrapping, the long warning would be laid out on a single line and stretch the
    // dialog.
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: red"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(warning, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Kontrolní kód"), this), 1, 0);
    layout->addWidget(edtPassword, 1, 1, 1, 2);
    layout->addWidget(BitBtn1, 2, 1);
    layout->addWidget(BitBtn2, 2, 2);
    // Must follow the layout calls, since the size hint depends on them. The width is at least 400
    // and the height stays as hinted: 320 x 150 becomes 400 x 150.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmXLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    edtPassword->setFocus();
}

// Any outcome but Accepted shows the error. After GiveUp the dialog then closes, so the user sees
// the reason first; otherwise it stays open for another try with the same check_ object.
void TfrmXLogin::BitBtn1Click() {
    const ControlCodeCheck::Outcome outcome = check_.check(edtPassword->text());
    if (outcome == ControlCodeCheck::Outcome::Accepted) {
        accept();
        return;
    }
    core::showError(kProgramName, QStringLiteral("Neplatný kontrolní kód."));
    edtPassword->setFocus();
    if (outcome == ControlCodeCheck::Outcome::GiveUp)
        reject();
}

} // namespace vtx::appserver
