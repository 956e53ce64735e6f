#pragma once

#include "vtx/appserver/ControlCode.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vtx::appserver {

// Asks for the control code before the program connects to a backup database server. Accepted with the
// right code; rejected by Cancel or by the third wrong code.
class TfrmXLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXLogin(const QString& storedControlCode, QWidget* parent = nullptr);

    QLineEdit* edtPassword;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel

    void BitBtn1Click();

private:
    ControlCodeCheck check_;
};

} // namespace vtx::appserver
