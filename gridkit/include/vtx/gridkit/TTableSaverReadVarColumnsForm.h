#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vtx::gridkit {

// "Variant:": chooses one of a grid's column-choice variants, {By default} first; editable, it also takes
// the name of a new variant.
class TTableSaverReadVarColumnsForm : public QDialog {
    Q_OBJECT
public:
    TTableSaverReadVarColumnsForm(const QString& defaultPath, bool editable, QWidget* parent = nullptr);
    ~TTableSaverReadVarColumnsForm() override;

    // The chosen variant's file.
    QString result() const;

    QLabel* LabVAR;
    QComboBox* EditVar;
    QPushButton* BitBtn1;
    QPushButton* BtnCancel;

private:
    QString defaultPath_;
};

} // namespace vtx::gridkit
